#include "player/PlayerWeaponScript.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyAI_Alternate.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "platform/widgets.h"
#include "player/GenericExplosion.h"
#include "player/NinjaBlades.h"

namespace aw {

namespace {
constexpr float kBladeSpeed = 20;
constexpr float kGravity = 9.8f;
constexpr float kShortOfTarget = 1.5f;

// A 45-degree lob over flat ground lands at v^2 / g, aimed short of the target. A target nearer
// than that gets no push (the root would be negative): the explosive drops at the release point.
// A target beyond the throw's reach gets the lob of the reach: the explosive lands short of it.
float lobSpeed(float distance) {
  return std::sqrt(std::max(0.0f, (std::min(distance, kThrowReach) - kShortOfTarget) * kGravity));
}
}  // namespace

// Taken on awaking: the controller may fire or throw in the frame the weapon is switched on.
void PlayerWeaponScript::awake() {
  gm = Scene::findComponentOn<GameManager>("GameManager");
  audiosource = getComponent<AudioSource>();
}

void PlayerWeaponScript::start() {
  std::string where = "PlayerWeaponScript on " + object().path() + ": ";
  if (!fireRaycastOrigin) Log::warning(where + "fireRaycastOrigin is empty; it can neither shoot nor throw");
  if (ThrowAnim_ID != 0 && !projectileWeapon_template)
    Log::warning(where + "a throwable (ThrowAnim_ID " + std::to_string(ThrowAnim_ID) +
                 ") with an empty projectileWeapon_template; its throws release nothing");
}

void PlayerWeaponScript::showRounds(Ref<Text> UIController::*counter) const {
  UIController* ui = gm ? gm->uicontroller.get() : nullptr;
  if (Text* text = ui ? (ui->*counter).get() : nullptr) text->setText(std::to_string(roundLeft));
}

void PlayerWeaponScript::Fire() {
  if (roundLeft < 1) {
    roundLeft = 0;
    showRounds(&UIController::gunAmmo_Count_UI);
    return;
  }
  if (audiosource && fireSound) audiosource->playOneShot(fireSound);
  setActive(muzzleFlash, true);
  hit = RaycastHit{};
  SceneObject* struck = nullptr;
  if (Transform* muzzle = origin();
      muzzle && Physics::raycast(muzzle->position(), muzzle->forward(), hit, Physics::kInfinity, shotLayers.bits))
    struck = &hit.collider->object();
  // Only a listed "Enemy" takes the shot; anything else the ray meets just stops it.
  bool listed = struck && std::find(enemyTags.begin(), enemyTags.end(), struck->tag()) != enemyTags.end();
  EnemyAI_Alternate* fighter =
      listed && struck->compareTag("Enemy") ? struck->getComponent<EnemyAI_Alternate>() : nullptr;
  --roundLeft;
  Trace::event("shot", {{"weapon", object().path()},
                        {"target", struck ? struck->path() : std::string()},
                        {"damage", fighter ? damage : 0},
                        {"roundLeft", roundLeft}});
  if (fighter) fighter->GetHit(damage, ShowBlood);
  showRounds(&UIController::gunAmmo_Count_UI);
}

void PlayerWeaponScript::ThrowBladeAttack(float distance) {
  // A throw needs a round left: the throw state may ask for a release more than once.
  Transform* release = origin();
  if (roundLeft < 1 || !projectileWeapon_template || !release) return;
  SceneObject* copy = Scene::instantiate(*projectileWeapon_template, release->position(), release->rotation());
  if (!copy) return;
  Rigidbody* body = copy->getComponent<Rigidbody>();
  float speed = 0;
  if (copy->getComponent<NinjaBlades>()) {
    speed = kBladeSpeed;
    if (body) body->setVelocity(copy->transform().forward() * speed);
  } else if (GenericExplosion* explosive = copy->getComponent<GenericExplosion>();
             explosive && explosive->itemType != GenericExplosion::ItemType::SmokeBomb) {
    // Pitched 45 degrees up from the release point's aim. The speed is a change of velocity, so
    // the lob lands on target whatever the body's mass.
    speed = lobSpeed(distance);
    Vec3 up45 = release->rotation() * Quat::euler(-45, 0, 0) * Vec3::forward();
    if (body) body->addForce(up45 * speed, ForceMode::VelocityChange);
  }
  --roundLeft;
  Trace::event("throw", {{"weapon", object().path()},
                         {"projectile", copy->path()},
                         {"distance", distance},
                         {"speed", speed},
                         {"roundLeft", roundLeft}});
  showRounds(&UIController::throw_Count_UI);
}

void PlayerWeaponScript::reflect(Reflect<PlayerWeaponScript>& r) {
  AW_FIELDS(enemyTags, damage, fireSound, maxRounds, roundLeft, muzzleFlash, hitMark, projectileWeapon_template,
            fireRaycastOrigin, ThrowAnim_ID, WeaponShootAnim_ID, weaponSprite, UIButtonSprite, isAvailable, ShowBlood,
            shotLayers);
  AW_OPS(Fire, ThrowBladeAttack);
}

}  // namespace aw
