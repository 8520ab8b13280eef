// A mission file that reaches up into the player's folder: mission/ is below player/, so its
// include root holds no player/.
// clang-format off
#include "mission/GameManager.h"
#include "player/PlayerScript.h"
// clang-format on
