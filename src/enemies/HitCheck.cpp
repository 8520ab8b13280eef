#include "enemies/HitCheck.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PlayerHit.h"
#include "platform/character.h"
#include "platform/physics.h"

namespace aw {

void HitCheck::onTriggerEnter(Collider& other) { strike(other.object()); }

// The rig has no moving bones: a fist already resting against the player when the window opens
// lands its blow as if it had swung in. The window closes on the blow, so one lands per window.
void HitCheck::onTriggerStay(Collider& other) { strike(other.object()); }

void HitCheck::strike(SceneObject& struck) {
  EnemyAI_Alternate* fighter = eai.get();
  if (!fighter || !fighter->hitting) return;
  if (std::find(HitObjectTags.begin(), HitObjectTags.end(), struck.tag()) == HitObjectTags.end()) return;
  using Type = EnemyAI_Alternate::ATTACK_TYPE;
  if (fighter->Current_Attack_Type == Type::RangedWeapon) return;
  AttackType mode = fighter->Current_Attack_Type == Type::HandToHand ? AttackType::Hand2Hand : AttackType::MeleeWeapon;
  if (Attack_Type != mode) return;
  ThirdPersonController* player = struckPlayer(*this, struck, warned_);
  if (player && hurtPlayer(*player, damage, *this)) fighter->hitting = false;
}

void HitCheck::reflect(Reflect<HitCheck>& r) {
  AW_FIELDS(Attack_Type, Weapon_ReHit_Time, Weapon_Attack_Range, MeleeWeapon_Animation, hasWeapon, eai, HitObjectTags,
            damage, dmg);
}

}  // namespace aw
