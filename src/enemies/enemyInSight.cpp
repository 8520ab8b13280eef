/*
 * Turns trigger events around the player into three effects: fighters are switched on or off, the
 * player's sight list is edited, and pedestrians are requested from or returned to the pool. Both
 * handlers leave the components of patrolling fighters alone. start looks up the pool once, and
 * without it pedestrian events are ignored.
 */
#include "enemies/enemyInSight.h"

#include <algorithm>
#include <string>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PedestrianPool.h"
#include "enemies/PlayerDetected.h"
#include "enemies/SightList.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/trace.h"

namespace aw {

void enemyInSight::start() {
  pm = Scene::findComponentOn<PedestrianPool>("PedestrianManager");
  checkSceneData();
}

// Only logs. The handlers test playerscript and pm themselves, so the bubble runs on with whatever
// is set.
void enemyInSight::checkSceneData() const {
  auto warn = [this](const std::string& text) { Log::warning("enemyInSight on " + object().path() + ": " + text); };
  if (!playerscript) warn("playerscript is not set; no enemy is listed in sight");
  if (object().compareTag("Player"))
    warn("the bubble's object is tagged \"Player\"; vision volumes would take the bubble for the player");
  if (!hasTrigger(object())) warn("no trigger collider on the object; nothing ever enters it");
}

void enemyInSight::onTriggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (o.compareTag("Enemy")) {
    EnemyAI_Alternate* ai = o.getComponent<EnemyAI_Alternate>();
    if (!ai) {
      Log::warning("enemyInSight on " + object().path() + ": " + o.path() +
                   " is tagged \"Enemy\" but has no EnemyAI_Alternate; it is neither woken nor listed");
      return;
    }
    if (!ai->patrol()) setAwake(o, true);
    // Dead fighters are not listed. The search keeps a second enter event for the same fighter, as
    // from another of its colliders, from listing it twice.
    if (playerscript && !ai->isDead) {
      std::vector<Ref<SceneObject>>& list = playerscript->sightList();
      if (std::find(list.begin(), list.end(), &o) == list.end()) list.push_back(&o);
    }
  }
  if (o.compareTag("PedestrianNode") && pm) pm->Shoot(o);
}

void enemyInSight::onTriggerExit(Collider& other) {
  SceneObject& o = other.object();
  if (o.compareTag("Enemy")) {
    EnemyAI_Alternate* ai = o.getComponent<EnemyAI_Alternate>();
    // A fighter that has detected the player stays awake outside the bubble, so it can go on
    // acting.
    if (ai && !ai->playerDetected && !ai->patrol()) setAwake(o, false);
    // Unconditional, so a fighter that died or stays awake leaves the list too.
    if (playerscript) std::erase(playerscript->sightList(), &o);
  }
  if (o.compareTag("Pedestrian") && pm) pm->Return(o);
}

// Components the fighter lacks are skipped. A kinematic body ignores forces and gravity, so a
// sleeping fighter is not pushed about while its steering is off.
void enemyInSight::setAwake(SceneObject& fighter, bool awake) {
  Component* parts[] = {fighter.getComponent<Animator>(), fighter.getComponent<NavMeshAgent>(),
                        fighter.getComponent<Locomotion>(), fighter.getComponent<CharacterSteering>(),
                        fighter.getComponent<EnemyAI_Alternate>()};
  for (Component* part : parts)
    if (part) part->setEnabled(awake);
  if (Rigidbody* body = fighter.getComponent<Rigidbody>()) body->setKinematic(!awake);
  Trace::event("bubble", {{"object", fighter.path()}, {"awake", awake}});
}

void enemyInSight::reflect(Reflect<enemyInSight>& r) { AW_FIELDS(playerscript); }

}  // namespace aw
