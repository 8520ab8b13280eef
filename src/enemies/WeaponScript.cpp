/*
 * Plays the sound and flash of one shot, leaving aim, damage and burst counting to the caller;
 * without a clip or audio source the flash is still switched on.
 */
#include "enemies/WeaponScript.h"

#include "platform/sound.h"

namespace aw {

void WeaponScript::Fire() {
  if (AudioSource* source = getComponent<AudioSource>(); source && fireSound) source->playOneShot(fireSound);
  setActive(muzzleFlash, true);
}

void WeaponScript::reflect(Reflect<WeaponScript>& r) {
  AW_FIELDS(damage, Weapon_Attack_Range, attack_Per_Busts, remainingBurst, fireRate, hasWeapon, projectile_template,
            fireSound, muzzleFlash);
  AW_OPS(Fire);
}

}  // namespace aw
