/*
 * Eases a rig towards a seat offset from its target: FollowCamera turns the offset with the target
 * and then looks at it, while ThirdPersonCamera keeps the offset on the world's axes and its own
 * rotation unchanged.
 */
#include <cmath>

#include "platform/camera_rig.h"
#include "platform/time.h"

namespace aw {

void FollowCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  const Transform& to = t->transform();
  closeIn(to.position() + to.rotation() * offset);
  Vec3 look = to.position() + lookOffset;
  if ((look - transform().position()).length() > 1e-4f) transform().lookAt(look);
}

// Exponential closing: the same path whatever the frame rate; a frozen game holds the rig.
void FollowCamera::closeIn(Vec3 seat) {
  // A followSpeed of 5 over 0.1 s closes 1 - exp(-0.5), about 39% of the gap; 0 or less jumps to
  // the seat.
  float share = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * Time::deltaTime());
  transform().setPosition(Vec3::lerp(transform().position(), seat, share));
}

void ThirdPersonCamera::lateUpdate() {
  if (SceneObject* t = target.get()) closeIn(t->transform().position() + offset);
}

void FollowCamera::reflect(Reflect<FollowCamera>& r) {
  AW_FIELDS(target, offset, lookOffset, followSpeed);
  AW_OPS(SetTarget);
}

void ThirdPersonCamera::reflect(Reflect<ThirdPersonCamera>&) {}

}  // namespace aw
