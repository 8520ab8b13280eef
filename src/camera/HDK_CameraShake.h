// Jitters its camera randomly around a fixed local position for two seconds after each Shake,
// fading out linearly whatever the strength.
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace aw {

class HDK_CameraShake : public Behaviour {
  AW_TYPE(HDK_CameraShake, Behaviour)
 public:
  float shakeStrength = 0;  // of the last Shake; also the decay rate
  float shake = 0;          // jitter radius now, 0 when still
  Vec3 originalPosition;    // the camera's rest local position
  Ref<Camera> cam;

  void Shake(float value);

  void start() override;
  void lateUpdate() override;
};

}  // namespace aw
