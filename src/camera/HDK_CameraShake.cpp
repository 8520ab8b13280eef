#include "camera/HDK_CameraShake.h"

#include <cmath>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/time.h"

namespace aw {

void HDK_CameraShake::start() {
  cam = getComponent<Camera>();
  if (!cam) Log::warning("HDK_CameraShake on " + object().path() + " has no Camera on its object; it does nothing");
}

void HDK_CameraShake::Shake(float value) {
  shakeStrength = value;
  shake = value;
}

// The decay uses the strength's size: a negative strength would otherwise grow the jitter for ever.
void HDK_CameraShake::lateUpdate() {
  Camera* c = cam.get();
  if (!c) return;
  Transform& t = c->transform();
  t.setLocalPosition(originalPosition + Random::insideUnitSphere() * shake);
  shake = math::moveTowards(shake, 0, Time::deltaTime() * std::fabs(shakeStrength) * 0.5f);
  if (shake == 0) t.setLocalPosition(originalPosition);
}

void HDK_CameraShake::reflect(Reflect<HDK_CameraShake>& r) {
  AW_FIELDS(originalPosition);
  AW_OPS(Shake);
}

}  // namespace aw
