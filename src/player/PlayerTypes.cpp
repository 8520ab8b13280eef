#include "player/PlayerTypes.h"

#include "platform/reflection.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"
#include "player/SpecialAttackZoneScript.h"
#include "player/vHealthItem.h"

namespace aw {

void registerPlayerTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<PlayerAttackCheck, PlayerWeaponScript, SpecialAttackZoneScript, PlayerScript, vHealthItem>();
}

}  // namespace aw
