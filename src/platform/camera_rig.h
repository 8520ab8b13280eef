// Camera rigs: a follow camera that keeps its object behind a target object and looks at it, and
// the player's third-person camera. Each is switched off by disabling it: it then stays put.
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

// Each frame, after the animators, moves its object toward a point held in the target's frame and
// turns it to look at the target. Retarget it at any time; it glides over to the new target.
class FollowCamera : public Behaviour {
  AW_TYPE(FollowCamera, Behaviour)
 public:
  Ref<SceneObject> target;   // none: the rig stands where it is
  Vec3 offset{0, 2, -5};     // where the rig sits, in the target's frame (rotation, not scale)
  Vec3 lookOffset{0, 1, 0};  // the point looked at, above the target's origin in world axes
  float followSpeed = 5;     // how fast it closes in, per game second; 0 or less: at once

  void SetTarget(SceneObject* newTarget) { target = newTarget; }
  void lateUpdate() override;

 protected:
  // Glides toward `seat` at followSpeed.
  void closeIn(Vec3 seat);
};

// The player's on-foot camera: it follows the player at `offset`, held in world axes at the heading
// its scene data gives it, so that the stick's directions stay put on the screen while he walks.
// With a `turnSpeed` it swings round behind him whenever he stands still, seat and heading
// together. A wall between the player and the camera pulls the camera in to the player's side of
// it. Disabled while the player rides something that brings its own camera.
class ThirdPersonCamera : public FollowCamera {
  AW_TYPE(ThirdPersonCamera, FollowCamera)
 public:
  // The layers whose colliders pull the camera in ("IgnoreWallClipping" never does); `lookOffset`
  // is the point on the player the pull is measured from.
  LayerMask wallLayers{Layers::kDefaultQueryMask};
  // Degrees per game second it swings round behind a player standing still; 0 or less: never.
  float turnSpeed = 0;

  ThirdPersonCamera() { offset = {0, 4, -7}; }
  void lateUpdate() override;

 private:
  // Turns the camera about the vertical toward the heading the player faces.
  void swingBehind(const SceneObject& player);
  // Where the camera stands when it wants to be at `seat`: short of the first wall met on the way
  // there from `pivot`, the player's own colliders and trigger volumes aside.
  Vec3 clearOfWalls(Vec3 pivot, Vec3 seat, const SceneObject& player) const;

  Quat swung_;  // how far it has swung from its scene heading
};

}  // namespace aw
