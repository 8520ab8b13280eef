// Keeps the minimap camera over its target: the target's x and z, the camera's own height. The
// rotation is left alone; boarding and leaving a vehicle set it as they re-parent the camera.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class miniCameraScript : public Behaviour {
  AW_TYPE(miniCameraScript, Behaviour)
 public:
  Ref<SceneObject> MiniMapTarget;  // the player, or the car or raft he drives
  Ref<SceneObject> transform_;     // the camera's own object, taken when first enabled

  // Where the scene hung the camera, as it awoke: leaving a vehicle hangs it back there.
  struct Home {
    Ref<SceneObject> parent;
    Vec3 position;
    Quat rotation;
  };
  const Home& home() const { return home_; }

  void awake() override;
  void lateUpdate() override;

 private:
  Home home_;
};

}  // namespace aw
