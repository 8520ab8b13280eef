/*
 * Runs a fighter's gunfire. Fire starts the FireWeapon routine, which shoots, casts a sphere from
 * the muzzle, counts landed hits against the gun's remainingBurst and sleeps between shots; burst_
 * holds the routine so that Fire can tell whether one is running and holdFire can stop it.
 * Projectiles are launched separately by Instantiate_Projectile and play no part in that count.
 */
#include "enemies/RangedWeapons.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/EquipWeapons.h"
#include "enemies/PlayerHit.h"
#include "enemies/WeaponScript.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/rendering.h"

namespace aw {

namespace {
constexpr float kShotRadius = 0.2f;
constexpr float kShotLength = 100;
constexpr float kBurstPause = 3;
constexpr float kProjectileSpeed = 20;
}  // namespace

// The fighter is expected on this same object; without it EquipRangedWeapon does nothing and Fire
// skips the check for a downed player.
void RangedWeapons::awake() { eai = getComponent<EnemyAI_Alternate>(); }

void RangedWeapons::EquipRangedWeapon() {
  if (eai)
    equipOwned(*eai, EnemyAI_Alternate::ATTACK_TYPE::RangedWeapon, AvailableRangedWeapons, Current_Equipped_Weapon);
}

void RangedWeapons::FireButton() {
  if (Animator* a = getComponent<Animator>()) a->setTrigger("Fire");
}

// One burst at a time: a fire trigger pressed again while a burst still runs (the fighter left
// range and came back) joins it instead of doubling the rate of fire.
void RangedWeapons::Fire() {
  if (eai && eai->playerIsDown()) return;
  if (!isRunning(burst_)) burst_ = startRoutine("FireWeapon");
}

Routine RangedWeapons::FireWeapon() {
  for (;;) {
    // Read afresh each round, since the weapon in hand may change while the routine sleeps; with
    // none left the burst ends.
    WeaponScript* gun = Current_Equipped_Weapon.get();
    if (!gun) co_return;
    gun->Fire();
    if (Transform* muzzle = RayCast_Pos ? &RayCast_Pos->transform() : nullptr;
        muzzle && Physics::sphereCast(muzzle->position(), kShotRadius, muzzle->forward(), hit, kShotLength)) {
      SceneObject& struck = hit.collider->object();
      bool listed = std::find(enemyTags.begin(), enemyTags.end(), struck.tag()) != enemyTags.end();
      if (listed && struck.compareTag("Player")) {
        ThirdPersonController* player = struckPlayer(*this, struck, warned_);
        // Only a blow that lands uses up the burst. With remainingBurst at 3, two misses among the
        // shots stretch it to five.
        if (player && hurtPlayer(*player, gun->damage, *gun)) --gun->remainingBurst;
      }
    }
    if (gun->remainingBurst <= 0) {
      // The routine still counts as running during this pause, so Fire cannot start another burst
      // until it is over.
      co_await waitSeconds(kBurstPause);
      isFiring = false;
      // The gun is looked up again after the pause, and the refill goes to whichever one is in
      // hand by then.
      if (WeaponScript* held = Current_Equipped_Weapon.get()) held->remainingBurst = held->attack_Per_Busts;
      co_return;
    }
    co_await waitSeconds(gun->fireRate);
  }
}

void RangedWeapons::Instantiate_Projectile() {
  WeaponScript* gun = Current_Equipped_Weapon.get();
  if (!gun || !gun->projectile_template || !RayCast_Pos) return;
  Transform& muzzle = RayCast_Pos->transform();
  SceneObject* copy = Scene::instantiate(*gun->projectile_template, muzzle.position(), muzzle.rotation());
  // The copy takes the muzzle's rotation, so its own forward is the firing direction.
  if (Rigidbody* body = copy ? copy->getComponent<Rigidbody>() : nullptr)
    body->setVelocity(copy->transform().forward() * kProjectileSpeed);
}

Routine RangedWeapons::ResetBurstLimit() {
  co_await waitSeconds(kBurstPause);
  if (WeaponScript* gun = Current_Equipped_Weapon.get()) gun->attack_Per_Busts = 1;
  if (lookingAtEnemy) lastTarget = nullptr;
  lookingAtEnemy = false;
}

void RangedWeapons::holdFire() {
  // A stopped routine never reaches its own reset of isFiring, so the flag is cleared here.
  stopRoutine(burst_);
  isFiring = false;
}

void RangedWeapons::startResetBurstLimit() { startRoutine("ResetBurstLimit"); }

void RangedWeapons::reflect(Reflect<RangedWeapons>& r) {
  AW_FIELDS(AvailableRangedWeapons, RayCast_Pos, weaponAimLineRenderer, captiveTags, enemyTags);
  AW_OPS(EquipRangedWeapon, FireButton, Fire, Instantiate_Projectile);
  AW_ROUTINES(FireWeapon, ResetBurstLimit);
  // Animation events call operations; this one starts the routine of the same name.
  r.op("ResetBurstLimit", &RangedWeapons::startResetBurstLimit);
}

}  // namespace aw
