#include "enemies/MeleeWeapons.h"

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HitCheck.h"

namespace aw {

void MeleeWeapons::awake() {}
void MeleeWeapons::EquipMeleeWeapon() {}

void MeleeWeapons::reflect(Reflect<MeleeWeapons>& r) {
  AW_FIELDS(AvailableMeleeWeapon);
  AW_OPS(EquipMeleeWeapon);
}

}  // namespace aw
