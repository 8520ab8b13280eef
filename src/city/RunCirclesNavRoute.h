// A waypoint runner: walks its character along a fixed list of waypoints with the character's
// steering controller, looping the route or running it once to its end or to a stop waypoint.
// The fighter's state machine switches it off on detection and back on when it returns to
// watching; every enabling restarts the route at its first waypoint.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class CharacterSteering;
class NavMeshAgent;

class RunCirclesNavRoute : public Behaviour {
  AW_TYPE(RunCirclesNavRoute, Behaviour)
 public:
  static constexpr float kStoppingDistance = 1;
  static constexpr float kArrivalLockSeconds = 2;

  bool destroy = false;
  float speed = 0;
  bool repeatWaypoints = true;
  bool allowStop = false;
  std::vector<Ref<SceneObject>> waypoint;
  int previousWaypoint = 0;
  int currentWaypoint = 0;
  int stopWaypoint = 0;
  bool triggerHit = false;
  Ref<NavMeshAgent> nma;
  Ref<CharacterSteering> aicc;
  float nmaStoppingDistance = 0;

  void isStop(bool no) { allowStop = no; }
  // An index outside the route is ignored.
  void SetStopPoint(int no);
  Routine ResetTriggerHit();

  void validate() override;
  void onEnable() override;
  void start() override;
  void fixedUpdate() override;

 private:
  // Back to waypoint 0 at the route's speed.
  void restart();
  // Steers for the waypoint of that index; none outside the route.
  void headFor(int index);
  void arrive();

  RoutineHandle lock_;
};

}  // namespace aw
