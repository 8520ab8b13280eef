#include "player/NinjaBlades.h"

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PlayerHit.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/trace.h"
#include "player/TriggerVolume.h"

namespace aw {

namespace {
constexpr int kUnawareDamage = 200;
constexpr int kPlayerDamage = 20;
}  // namespace

void NinjaBlades::awake() { releasedAt_ = transform().position(); }

void NinjaBlades::start() {
  std::string where = "NinjaBlades on " + object().path() + ": ";
  if (!getComponent<Rigidbody>()) Log::warning(where + "no Rigidbody on the object; a throw cannot send it off");
  if (!hasTriggerCollider(object())) Log::warning(where + "no trigger collider on the object; it strikes nothing");
}

void NinjaBlades::onTriggerEnter(Collider& other) {
  SceneObject& target = other.object();
  if (target.compareTag("Enemy")) {
    // A dead fighter stops the blade too, unhurt.
    EnemyAI_Alternate* fighter = target.getComponent<EnemyAI_Alternate>();
    int damage = fighter && !fighter->isDead ? (fighter->playerDetected ? damageAmnt : kUnawareDamage) : 0;
    strike(target.path(), damage);
    if (damage > 0) fighter->GetHit(damage, true);
  } else if (target.compareTag("Player")) {
    ThirdPersonController* player = struckPlayer(*this, target, warned_);
    strike(target.path(), player ? kPlayerDamage : 0);
    if (player) hurtPlayer(*player, kPlayerDamage, *this);
  } else if (target.layer() == Layers::nameToLayer("IgnoreWallClipping")) {
    strike(target.path(), 0);
  }
}

void NinjaBlades::fixedUpdate() {
  // Out of reach it falls spent, striking nothing.
  if (Vec3::distance(transform().position(), releasedAt_) > kThrowReach) strike(std::string(), 0);
}

// The blade lives on until the end of the frame; spent, it hears no more of what it meets.
void NinjaBlades::strike(const std::string& target, int damage) {
  Trace::event("blade", {{"blade", object().path()}, {"target", target}, {"damage", damage}});
  setEnabled(false);
  Scene::destroy(object());
}

void NinjaBlades::reflect(Reflect<NinjaBlades>& r) { AW_FIELDS(damageAmnt); }

}  // namespace aw
