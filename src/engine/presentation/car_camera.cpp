#include <cmath>

#include "platform/time.h"
#include "platform/vehicle.h"

namespace aw {

void CarCamera::lateUpdate() {
  SceneObject* t = target.get();
  if (!t) return;
  const Transform& car = t->transform();
  // The car's heading on the ground, so that the camera neither pitches nor rolls with it; a car
  // standing on its nose keeps the heading the camera already has.
  Vec3 heading = car.forward();
  heading.y = 0;
  if (heading.sqrLength() < 1e-4f) {
    heading = car.position() - transform().position();
    heading.y = 0;
  }
  heading = heading.sqrLength() > 1e-8f ? heading.normalized() : Vec3::forward();
  Vec3 seat = car.position() - heading * distance + Vec3::up() * height;
  // Exponential closing: the same path whatever the frame rate; a frozen game holds the camera.
  float share = followSpeed <= 0 ? 1.0f : 1.0f - std::exp(-followSpeed * Time::deltaTime());
  transform().setPosition(Vec3::lerp(transform().position(), seat, share));
  Vec3 look = car.position() + heading * lookAhead + Vec3::up() * lookHeight;
  if ((look - transform().position()).length() > 1e-4f) transform().lookAt(look);
}

void CarCamera::reflect(Reflect<CarCamera>& r) {
  AW_FIELDS(target, distance, height, lookAhead, lookHeight, followSpeed);
  AW_OPS(SetTarget);
}

}  // namespace aw
