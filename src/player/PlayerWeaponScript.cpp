/*
 * Connects a weapon to its surroundings: start() finds the game manager by object name and the
 * sound source on the weapon's own object. Neither reference is in the reflected field list, since
 * start() fills both.
 */
#include "player/PlayerWeaponScript.h"

#include "mission/GameManager.h"
#include "platform/rendering.h"
#include "platform/sound.h"

namespace aw {

void PlayerWeaponScript::start() {
  gm = Scene::findComponentOn<GameManager>("GameManager");
  audiosource = getComponent<AudioSource>();
}

void PlayerWeaponScript::Fire() {}
void PlayerWeaponScript::ThrowBladeAttack(float) {}

void PlayerWeaponScript::reflect(Reflect<PlayerWeaponScript>& r) {
  AW_FIELDS(enemyTags, damage, fireSound, maxRounds, roundLeft, muzzleFlash, hitMark, projectileWeapon_template,
            fireRaycastOrigin, ThrowAnim_ID, WeaponShootAnim_ID, weaponSprite, UIButtonSprite, isAvailable, ShowBlood);
  AW_OPS(Fire, ThrowBladeAttack);
}

}  // namespace aw
