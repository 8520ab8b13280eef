/*
 * Finds the fighter on its own object and, on request, switches it to melee attacks with the last
 * owned weapon in hand.
 */
#include "enemies/MeleeWeapons.h"

#include "enemies/EquipWeapons.h"
#include "enemies/HitCheck.h"

namespace aw {

void MeleeWeapons::awake() { eai = getComponent<EnemyAI_Alternate>(); }

void MeleeWeapons::EquipMeleeWeapon() {
  if (eai) equipOwned(*eai, EnemyAI_Alternate::ATTACK_TYPE::MeleeWeapon, AvailableMeleeWeapon, Current_Equipped_Weapon);
}

void MeleeWeapons::reflect(Reflect<MeleeWeapons>& r) {
  AW_FIELDS(AvailableMeleeWeapon);
  AW_OPS(EquipMeleeWeapon);
}

}  // namespace aw
