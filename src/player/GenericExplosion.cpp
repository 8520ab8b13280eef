/*
 * Runs a timed blast: a fuse routine waits, spawns the effect, then switches the sphere collider
 * on for 0.1 seconds before the object destroys itself. Whatever the sphere meets in that time
 * arrives through the trigger callback, which filters by tag, passes over what it has already
 * caught and applies the effect that suits the item type. The two halves are linked by exploding_,
 * and start() has to cache the transform and the sphere before the routine uses them.
 */
#include "player/GenericExplosion.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PropHealth.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/trace.h"

namespace aw {

void GenericExplosion::start() {
  _transform = &transform();
  sphere_ = getComponent<SphereCollider>();
  if (!sphere_)
    Log::warning("GenericExplosion on " + object().path() + ": no SphereCollider; the blast reaches no one");
  else if (!sphere_->isTrigger())
    Log::warning("GenericExplosion on " + object().path() +
                 ": its SphereCollider is not a trigger; the blast reaches no one");
  // Only the blast reaches anyone: the sphere stays off until then, whatever the template says.
  if (sphere_) sphere_->setEnabled(false);
  startRoutine("Detonate", detonateDelay);
}

Routine GenericExplosion::Detonate(float delay) {
  co_await waitSeconds(delay);
  Vec3 at = _transform->position();
  Trace::event("blast", {{"object", object().path()},
                         {"type", enumTable<ItemType>().memberName(static_cast<int>(itemType))},
                         {"x", at.x},
                         {"y", at.y},
                         {"z", at.z}});
  if (ExplosionParticle) Scene::instantiate(*ExplosionParticle, at, Quat());
  // Raised before the sphere is enabled, so that no entry brought about by the enabling is turned
  // away.
  exploding_ = true;
  if (SphereCollider* s = sphere_.get()) s->setEnabled(true);
  co_await waitSeconds(0.1);
  Scene::destroy(object());
}

void GenericExplosion::onTriggerEnter(Collider& other) {
  if (!exploding_) return;  // the explosive's other volumes are not the blast
  SceneObject& target = other.object();
  if (std::find(HitObjectTags.begin(), HitObjectTags.end(), target.tag()) == HitObjectTags.end()) return;
  if (std::find(caught_.begin(), caught_.end(), &target) != caught_.end()) return;
  // False for SmokeBomb and Moltov, so under those types a prop is passed over without being
  // recorded.
  bool hurts = itemType == ItemType::Grenade || itemType == ItemType::C4;
  if (EnemyAI_Alternate* enemy = target.getComponent<EnemyAI_Alternate>()) {
    if (enemy->isDead) return;
    caught_.push_back(&target);
    if (hurts)
      enemy->GetHit(damage, true);
    else if (itemType == ItemType::SmokeBomb)
      enemy->startRoutine("ResetDetection");
  } else if (PropHealth* prop = target.getComponent<PropHealth>(); prop && hurts) {
    caught_.push_back(&target);
    prop->GetDamage();
  }
}

void GenericExplosion::reflect(Reflect<GenericExplosion>& r) {
  AW_FIELDS(itemType, ExplosionParticle, damage, detonateDelay, HitObjectTags);
  AW_ROUTINES(Detonate);
}

}  // namespace aw
