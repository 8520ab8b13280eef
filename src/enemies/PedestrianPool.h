// The city's pool of pedestrians as the player's activity bubble drives it. The pool lives in a
// folder above this one, on the object named "PedestrianManager"; until a scene has one, the
// bubble's pedestrian hooks do nothing.
#pragma once

#include "platform/scene.h"

namespace aw {

class PedestrianPool : public Behaviour {
 public:
  // Places a free pooled pedestrian at the node; with none free, nobody.
  virtual void Shoot(SceneObject& node) = 0;
  // Takes back a pedestrian the bubble has left: switched off, its ParentNode and
  // currentTargetNode cleared.
  virtual void Return(SceneObject& pedestrian) = 0;
};

}  // namespace aw
