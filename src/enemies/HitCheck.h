// A fighter's fist or melee weapon: a trigger volume that hurts the player once per damage
// window while the fighter fights with this kind of attack.
#pragma once

#include <string>
#include <vector>

#include "enemies/Damage.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;
class EnemyAI_Alternate;

class HitCheck : public Behaviour {
  AW_TYPE(HitCheck, Behaviour)
 public:
  AW_ENUM(AttackType, 0, Hand2Hand, MeleeWeapon)

  AttackType Attack_Type = AttackType::Hand2Hand;
  float Weapon_ReHit_Time = 0;                     // seconds before each swing
  float Weapon_Attack_Range = 0;                   // the fighter's stopping distance with this weapon in hand
  std::vector<std::string> MeleeWeapon_Animation;  // the two swings' animator triggers
  bool hasWeapon = false;
  Ref<EnemyAI_Alternate> eai;
  std::vector<std::string> HitObjectTags;
  int damage = 0;
  Damage dmg;

  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;

 private:
  void strike(SceneObject& struck);

  Ref<SceneObject> warned_;  // the last struck object reported for lacking a controller
};

}  // namespace aw
