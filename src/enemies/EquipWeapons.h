// Equipping works alike for a fighter's melee weapons and its guns.
#pragma once

#include <vector>

#include "enemies/EnemyAI_Alternate.h"
#include "platform/navigation.h"

namespace aw {

// Shows every owned weapon of the list; the last owned one goes in hand and its range becomes
// the fighter's stopping distance. With none owned, the weapon in hand and the distance stay.
template <class Weapon>
void equipOwned(EnemyAI_Alternate& eai, EnemyAI_Alternate::ATTACK_TYPE type, const std::vector<Ref<Weapon>>& list,
                Ref<Weapon>& inHand) {
  eai.Current_Attack_Type = type;
  for (const Ref<Weapon>& weapon : list) {
    if (!weapon || !weapon->hasWeapon) continue;
    inHand = weapon;
    weapon->object().setActive(true);
    if (eai.nma) eai.nma->stoppingDistance = weapon->Weapon_Attack_Range;
  }
}

}  // namespace aw
