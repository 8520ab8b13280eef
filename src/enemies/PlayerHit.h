// Fighters' blows and shots reach the player through the controller kit on the struck object.
#pragma once

#include "platform/scene.h"

namespace aw {

class ThirdPersonController;

// The controller on a struck object, or null with a warning (once per weapon and object) when
// the object carries none, as a "Player"-tagged disguise may not.
ThirdPersonController* struckPlayer(const Component& weapon, SceneObject& struck, Ref<SceneObject>& warned);
// Deals the damage and traces the hit, answering whether it landed. A player with no health left
// (dead, or dying before his next update marks him dead) takes no more, and a blow takes him down
// to 0, never below.
bool hurtPlayer(ThirdPersonController& player, int damage, const Component& weapon);
// The player has no health left: fighters stop attacking him.
bool playerDown(const ThirdPersonController& player);

}  // namespace aw
