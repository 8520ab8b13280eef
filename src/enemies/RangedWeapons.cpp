#include "enemies/RangedWeapons.h"

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/WeaponScript.h"
#include "platform/rendering.h"

namespace aw {

void RangedWeapons::awake() {}
void RangedWeapons::start() {}
void RangedWeapons::EquipRangedWeapon() {}
void RangedWeapons::FireButton() {}
void RangedWeapons::Fire() {}
void RangedWeapons::Instantiate_Projectile() {}
void RangedWeapons::SetAnimatorFireBoolFalse() {}
Routine RangedWeapons::FireWeapon() { co_return; }
Routine RangedWeapons::ResetBurstLimit() { co_return; }

void RangedWeapons::reflect(Reflect<RangedWeapons>& r) {
  AW_FIELDS(AvailableRangedWeapons, RayCast_Pos, weaponAimLineRenderer, captiveTags, enemyTags);
  AW_OPS(EquipRangedWeapon, FireButton, Fire, Instantiate_Projectile, SetAnimatorFireBoolFalse);
  AW_ROUTINES(FireWeapon, ResetBurstLimit);
}

}  // namespace aw
