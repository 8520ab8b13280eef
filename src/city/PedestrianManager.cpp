/*
 * Copies a fixed number of random templates at start, all switched off, then lends them to nodes
 * and takes them back. Being switched off is the only mark of a free pedestrian, apart from the
 * check that it is not dead, so setActive both shows it and books it. Shoot therefore prepares a
 * pedestrian completely before switching it on, and Return switches it off before clearing its
 * nodes.
 */
#include "city/PedestrianManager.h"

#include "city/PedestrianBehaviour.h"
#include "enemies/EnemyAI_Alternate.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/trace.h"

namespace aw {

void PedestrianManager::start() {
  if (noOfPeds > 0 && pedsToPool.empty()) {
    Log::fieldWarning(*this, "pedsToPool", "empty; the pool stays empty and nobody is placed");
    return;
  }
  for (int i = 0; i < noOfPeds; ++i) {
    // Each draw is independent: with 3 templates and 10 pedestrians, one template may come up many
    // times and another not at all.
    const Template* pick = pedsToPool[static_cast<std::size_t>(Random::range(0, static_cast<int>(pedsToPool.size())))];
    SceneObject* copy = Scene::instantiate(*pick, &transform());
    if (!copy) continue;
    copy->setActive(false);
    pooledObjects.push_back(copy);
  }
}

SceneObject* PedestrianManager::GetPooledObject() {
  std::vector<SceneObject*> free;
  for (const Ref<SceneObject>& ped : pooledObjects) {
    SceneObject* o = ped.get();
    // A copy that no longer exists reads as null and is passed over, so the list may hold gaps.
    if (!o || o->activeInHierarchy()) continue;
    const EnemyAI_Alternate* ai = o->getComponent<EnemyAI_Alternate>();
    // One without an EnemyAI_Alternate has no death to check and counts as alive.
    if (!ai || !ai->isDead) free.push_back(o);
  }
  if (free.empty()) return nullptr;
  return free[static_cast<std::size_t>(Random::range(0, static_cast<int>(free.size())))];
}

void PedestrianManager::Shoot(SceneObject& node) {
  SceneObject* ped = GetPooledObject();
  if (!ped) return;
  ped->transform().setPosition(node.transform().position());
  if (PedestrianBehaviour* walk = ped->getComponent<PedestrianBehaviour>()) {
    walk->ParentNode = &node;
    walk->Select_Target_Node();
  }
  if (NavMeshAgent* agent = ped->getComponent<NavMeshAgent>()) {
    agent->speed = kPlacedSpeed;
    agent->stoppingDistance = PedestrianBehaviour::kStoppingDistance;
  }
  ped->setActive(true);
  Trace::event("pedestrian", {{"object", ped->path()}, {"node", node.path()}, {"placed", true}});
}

void PedestrianManager::Return(SceneObject& pedestrian) {
  pedestrian.setActive(false);
  if (PedestrianBehaviour* walk = pedestrian.getComponent<PedestrianBehaviour>()) {
    walk->ParentNode = nullptr;
    walk->currentTargetNode = nullptr;
  }
  Trace::event("pedestrian", {{"object", pedestrian.path()}, {"node", ""}, {"placed", false}});
}

void PedestrianManager::reflect(Reflect<PedestrianManager>& r) {
  AW_FIELDS(pedsToPool, noOfPeds, pooledObjects);
  AW_OPS(AddExtraPed);
  r.range("noOfPeds", Range::between(0, kMaxPoolSize));
}

}  // namespace aw
