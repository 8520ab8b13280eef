// The melee weapons a fighter owns and the one in hand.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class EnemyAI_Alternate;
class HitCheck;

class MeleeWeapons : public Behaviour {
  AW_TYPE(MeleeWeapons, Behaviour)
 public:
  Ref<EnemyAI_Alternate> eai;
  std::vector<Ref<HitCheck>> AvailableMeleeWeapon;
  Ref<HitCheck> Current_Equipped_Weapon;

  void awake() override;
  // Shows every owned weapon; the last owned one is the weapon in hand.
  void EquipMeleeWeapon();
};

}  // namespace aw
