/*
 * Makes the player's behaviours known to the global type registry through a single function. Ten
 * component types go in together with one addAll call, while the two animator state behaviours go
 * through a separate function that takes each one's name as a string.
 */
#include "player/PlayerTypes.h"

#include "platform/animation.h"
#include "platform/reflection.h"
#include "player/AttackZone.h"
#include "player/GenericExplosion.h"
#include "player/MeleeAttack_StateScript.h"
#include "player/MoneyScript.h"
#include "player/NinjaBlades.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerItemManager.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"
#include "player/RangeThrowAttack_StateScript.h"
#include "player/vCharacterStandalone.h"
#include "player/vHealthItem.h"

namespace aw {

void registerPlayerTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<PlayerAttackCheck, PlayerWeaponScript, NinjaBlades, SpecialAttackZoneScript, PlayerScript, vHealthItem,
             MoneyScript, vCharacterStandalone, GenericExplosion, PlayerItemManager>();
  // The string repeats the class name by hand, so renaming the class does not change it.
  registerStateBehaviour<MeleeAttack_StateScript>("MeleeAttack_StateScript");
  registerStateBehaviour<RangeThrowAttack_StateScript>("RangeThrowAttack_StateScript");
}

}  // namespace aw
