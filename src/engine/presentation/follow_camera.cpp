#include <cmath>

#include "platform/camera_rig.h"
#include "platform/character.h"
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
  // A followSpeed of 5 over 0.1 s closes 1 - exp(-0.5), about 39% of the gap; 0 or less jumps to
  // the seat.
  float share = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * Time::deltaTime());
  transform().setPosition(Vec3::lerp(transform().position(), seat, share));
}

void ThirdPersonCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  if (turnSpeed > 0) swingBehind(*t);
  Vec3 at = t->transform().position();
  closeIn(at + swung_ * offset);
  transform().setPosition(clearOfWalls(at + lookOffset, transform().position(), *t));
}

namespace {
// Degrees about the vertical from +z, of a direction that is not vertical.
float headingOf(Vec3 v) { return std::atan2(v.x, v.z) * math::kRadToDeg; }
bool level(Vec3 v) { return v.x * v.x + v.z * v.z > 1e-6f; }
// The wall cast is a sphere about as wide as the camera's near plane, so that the plane stays out
// of the wall too; smaller than the player's capsule, so that it never starts inside a wall he
// stands against.
constexpr float kWallClearance = 0.3f;
}  // namespace

// A player walking keeps the stick's directions where they are on the screen; one standing (or a
// target that does not walk) gets the camera behind him.
void ThirdPersonCamera::swingBehind(const SceneObject& player) {
  auto* walker = player.getComponent<ThirdPersonController>();
  if (walker && walker->speed() > 0) return;
  Vec3 faces = player.transform().forward(), looks = transform().forward();
  if (!level(faces) || !level(looks)) return;
  float from = headingOf(looks);
  float step = math::moveTowardsAngle(from, headingOf(faces), turnSpeed * Time::deltaTime()) - from;
  if (step == 0) return;
  // Renormalised: many small turns would otherwise drift from unit length.
  Quat turn = Quat::angleAxis(step, Vec3::up());
  transform().setRotation((turn * transform().rotation()).normalized());
  swung_ = (turn * swung_).normalized();
}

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

void ThirdPersonCamera::reflect(Reflect<ThirdPersonCamera>& r) { AW_FIELDS(wallLayers, turnSpeed); }

}  // namespace aw
