/*
 * Keeps a pedestrian walking over the node graph. Each tagged volume it enters yields a random
 * neighbour, which goes to the steering as the next target. The pool chooses a first target
 * through Select_Target_Node, but that only fills currentTargetNode; here the steering is first
 * told where to go when a node volume is entered.
 */
#include "city/PedestrianBehaviour.h"

#include "city/Nodes.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace aw {

void PedestrianBehaviour::Select_Target_Node() {
  currentTargetNode = ParentNode ? Nodes::randomNeighbour(*ParentNode, *this) : nullptr;
}

void PedestrianBehaviour::start() {
  if (NavMeshAgent* agent = nma.get()) {
    // The pool has already set its own placing speed when this runs on the first outing, so this
    // value replaces it once; later outings keep the pool's.
    agent->speed = speed;
    nmaStoppingDistance = agent->stoppingDistance;
    agent->stoppingDistance = kStoppingDistance;
  } else {
    Log::fieldWarning(*this, "nma", "not set; the pedestrian cannot walk");
  }
  if (!aicc) Log::fieldWarning(*this, "aicc", "not set; the pedestrian is never sent on");
  // Static against static never reports: without a body the node volumes are never met.
  if (!getComponent<Rigidbody>())
    Log::warning("PedestrianBehaviour on " + object().path() +
                 ": no Rigidbody (a kinematic one); the node volumes never report to it");
}

void PedestrianBehaviour::onTriggerEnter(Collider& other) {
  SceneObject& node = other.object();
  if (!node.compareTag("PedestrianNode")) return;
  currentTargetNode = Nodes::randomNeighbour(node, *this);
  // At a dead end currentTargetNode becomes null while the steering keeps the target it had.
  if (aicc && currentTargetNode) aicc->setTarget(currentTargetNode.get());
}

void PedestrianBehaviour::reflect(Reflect<PedestrianBehaviour>& r) {
  AW_FIELDS(ParentNode, currentTargetNode, speed, nma, aicc, nmaStoppingDistance, allowMovement);
  AW_OPS(Select_Target_Node);
  r.range("speed", Range::between(0, 100)).range("nmaStoppingDistance", Range::between(0, math::kWorldLimit));
}

}  // namespace aw
