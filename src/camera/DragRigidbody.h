// A pointer-drag tool for physics bodies: pressing the pointer on a non-kinematic body (a ray from
// the main camera through the pointer, within 100 units, on `InteractiveLayers`) pulls the pressed
// point after the pointer through a spring, at the distance where it was pressed, until release.
// While it drags it keeps the scene's camera shaking with `ShakeProperties`, one shake at a time.
#pragma once

#include "camera/CameraShake.h"
#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class DragRigidbody : public Behaviour {
  AW_TYPE(DragRigidbody, Behaviour)
 public:
  LayerMask InteractiveLayers{Layers::kDefaultQueryMask};
  CameraShake::Properties ShakeProperties;
  Ref<CameraShake> cameraShake;  // the scene's, found when first enabled

  void start() override;
  void update() override;
  void onDisable() override;
  // Asks for a shake and holds off further requests for the shake's duration.
  Routine ShakeCamera();

 private:
  void beginDrag();
  void endDrag();

  Ref<Rigidbody> body_;
  Ref<SpringJoint> joint_;
  float distance_ = 0;  // along the pointer's ray, where the body was pressed
  float bodyDrag_ = 0, bodyAngularDrag_ = 0;
  bool shakeRequested_ = false;
};

}  // namespace aw
