/*
 * Drives a character along a list of waypoints. fixedUpdate notices an arrival, arrive chooses the
 * next index, and headFor passes that waypoint to the steering controller. The triggerHit flag
 * lets one arrival through and then blocks others until the ResetTriggerHit routine clears it.
 * Enabling and starting both go through restart, so a run begins at waypoint 0 whatever the
 * indices held before.
 */
#include "city/RunCirclesNavRoute.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/trace.h"

namespace aw {

void RunCirclesNavRoute::onEnable() {
  // A lock left by an earlier run (its routine ended when the object went off) would keep
  // this run from ever arriving.
  stopRoutine(lock_);
  triggerHit = false;
  if (NavMeshAgent* agent = nma.get()) {
    nmaStoppingDistance = agent->stoppingDistance;
    agent->stoppingDistance = kStoppingDistance;
  }
  restart();
}

void RunCirclesNavRoute::validate() {
  // An empty route is left out here because start warns about it.
  if (!waypoint.empty() && (stopWaypoint < 0 || stopWaypoint >= static_cast<int>(waypoint.size())))
    Log::fieldWarning(*this, "stopWaypoint",
                      std::to_string(stopWaypoint) + " is outside the route of " + std::to_string(waypoint.size()) +
                          " waypoints; a stop there never comes");
}

void RunCirclesNavRoute::start() {
  destroy = false;
  restart();
  if (waypoint.empty()) Log::fieldWarning(*this, "waypoint", "empty; the runner stands");
  if (!nma) Log::fieldWarning(*this, "nma", "not set; the runner never arrives");
  if (!aicc) Log::fieldWarning(*this, "aicc", "not set; the runner never moves");
}

void RunCirclesNavRoute::restart() {
  previousWaypoint = 0;
  currentWaypoint = 0;
  if (nma) nma->speed = speed;
  headFor(0);
}

void RunCirclesNavRoute::SetStopPoint(int no) {
  if (no < 0 || no >= static_cast<int>(waypoint.size())) {
    Log::fieldWarning(*this, "stopWaypoint",
                      std::to_string(no) + " is outside the route of " + std::to_string(waypoint.size()) +
                          " waypoints; kept " + std::to_string(stopWaypoint));
    return;
  }
  stopWaypoint = no;
}

void RunCirclesNavRoute::headFor(int index) {
  // An index outside the route and an unset slot both give null, which clears the steering's
  // target.
  SceneObject* target = index >= 0 && index < static_cast<int>(waypoint.size())
                            ? waypoint[static_cast<std::size_t>(index)].get()
                            : nullptr;
  if (aicc) aicc->setTarget(target);
}

void RunCirclesNavRoute::fixedUpdate() {
  const NavMeshAgent* agent = nma.get();
  // The steering sets the destination in the navigation step, after this one: until then the
  // agent reads 0 left to walk, which is no arrival.
  if (!agent || !agent->hasDestination() || agent->remainingDistance() > agent->stoppingDistance) return;
  // While the lock holds, being in range is ignored rather than remembered. If the next waypoint
  // is reached after half a second, the arrival counts on the first step after the two-second lock
  // ends.
  if (triggerHit || waypoint.empty()) return;
  triggerHit = true;
  arrive();
}

void RunCirclesNavRoute::arrive() {
  const int last = static_cast<int>(waypoint.size()) - 1;
  const int reached = currentWaypoint;
  int next = -1;  // the end of a one-way route
  lock_ = startRoutine(ResetTriggerHit());
  if (repeatWaypoints) {
    // With three waypoints last is 2: arriving at 2 gives previous 2 and next 0. The min keeps
    // previousWaypoint inside the route should currentWaypoint lie past its end.
    previousWaypoint = std::min(currentWaypoint, last);
    next = currentWaypoint = currentWaypoint < last ? currentWaypoint + 1 : 0;
  } else if (currentWaypoint >= last) {
    // next stays -1 here, so headFor clears the target and the runner has nowhere left to go.
    setEnabled(false);
    if (Rigidbody* body = getComponent<Rigidbody>()) body->setKinematic(true);
  } else {
    previousWaypoint = currentWaypoint;
    if (allowStop) {
      // The runner goes straight to the stop, skipping the waypoints between: with stopWaypoint 3,
      // arriving at 0 heads for 3. Being disabled, it handles no arrival there. A looping route
      // never gets to this branch.
      next = stopWaypoint;  // walks there and stays
      setEnabled(false);
    } else {
      next = ++currentWaypoint;
    }
  }
  headFor(next);
  Trace::event("runner", {{"object", object().path()}, {"reached", reached}, {"next", next}});
}

Routine RunCirclesNavRoute::ResetTriggerHit() {
  co_await waitSeconds(kArrivalLockSeconds);
  triggerHit = false;
}

void RunCirclesNavRoute::reflect(Reflect<RunCirclesNavRoute>& r) {
  AW_FIELDS(destroy, speed, repeatWaypoints, allowStop, waypoint, previousWaypoint, currentWaypoint, stopWaypoint,
            triggerHit, nma, aicc, nmaStoppingDistance);
  r.range("speed", Range::between(0, 100)).range("nmaStoppingDistance", Range::between(0, math::kWorldLimit));
  AW_OPS(isStop, SetStopPoint);
  AW_ROUTINES(ResetTriggerHit);
}

}  // namespace aw
