#include "enemies/HitCheck.h"

#include "enemies/EnemyAI_Alternate.h"
#include "platform/physics.h"

namespace aw {

void HitCheck::onTriggerEnter(Collider&) {}

void HitCheck::reflect(Reflect<HitCheck>& r) {
  AW_FIELDS(Attack_Type, Weapon_ReHit_Time, Weapon_Attack_Range, MeleeWeapon_Animation, hasWeapon, eai, HitObjectTags,
            damage, dmg);
}

}  // namespace aw
