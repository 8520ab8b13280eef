#include <cmath>

#include "platform/camera_rig.h"
#include "platform/time.h"

namespace aw {

void FollowCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  const Transform& to = t->transform();
  Vec3 seat = to.position() + to.rotation() * offset;
  // Exponential closing: the same path whatever the frame rate; a frozen game holds the rig.
  float share = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * Time::deltaTime());
  transform().setPosition(Vec3::lerp(transform().position(), seat, share));
  Vec3 look = to.position() + lookOffset;
  if ((look - transform().position()).length() > 1e-4f) transform().lookAt(look);
}

void FollowCamera::reflect(Reflect<FollowCamera>& r) {
  AW_FIELDS(target, offset, lookOffset, followSpeed);
  AW_OPS(SetTarget);
}

void ThirdPersonCamera::reflect(Reflect<ThirdPersonCamera>&) {}

}  // namespace aw
