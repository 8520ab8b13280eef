#include <cmath>

#include "platform/camera_rig.h"
#include "platform/physics.h"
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
  float share = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * Time::deltaTime());
  transform().setPosition(Vec3::lerp(transform().position(), seat, share));
}

void ThirdPersonCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  Vec3 at = t->transform().position();
  closeIn(at + offset);
  transform().setPosition(clearOfWalls(at + lookOffset, transform().position(), *t));
}

namespace {
// The cast is a sphere about as wide as the camera's near plane, so that the plane stays out of
// the wall too; smaller than the player's capsule, so that it never starts inside a wall he
// stands against.
constexpr float kWallClearance = 0.3f;
}  // namespace

Vec3 ThirdPersonCamera::clearOfWalls(Vec3 pivot, Vec3 seat, const SceneObject& player) const {
  Vec3 away = seat - pivot;
  float length = away.length();
  if (length < 1e-4f) return seat;
  Vec3 dir = away / length;
  RaycastHit hit;
  CastFilter filter{.ignoreTriggers = true, .ignore = &player};
  if (!Physics::capsuleCast(pivot, pivot, kWallClearance, dir, hit, length,
                            wallLayers.bits & ~(1 << Layers::kIgnoreWallClipping), filter))
    return seat;
  return pivot + dir * hit.distance;
}

void FollowCamera::reflect(Reflect<FollowCamera>& r) {
  AW_FIELDS(target, offset, lookOffset, followSpeed);
  AW_OPS(SetTarget);
}

void ThirdPersonCamera::reflect(Reflect<ThirdPersonCamera>& r) { AW_FIELDS(wallLayers); }

}  // namespace aw
