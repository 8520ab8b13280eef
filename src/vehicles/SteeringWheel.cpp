/*
 * Turns pointer drags around an on-screen wheel into a steering angle. A press stores the
 * pointer's angle, each drag adds the change since then within the limit, and after release the
 * wheel runs back to zero. GetClampedValue gives the result as -1 to 1.
 */
#include "vehicles/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/maths.h"
#include "platform/time.h"

namespace aw {

namespace {
constexpr float kDeadZonePixels = 20;
}  // namespace

// A negative maximum counts as zero, which holds the wheel still and makes GetClampedValue return
// 0.
float SteeringWheel::limit() const { return std::max(maximumSteeringAngle, 0.0f); }

float SteeringWheel::GetClampedValue() const { return limit() > 0 ? wheelAngle / limit() : 0.0f; }

// Measured from straight up, 0 to 180 degrees on either side: level with the centre gives 90 both
// left and right.
float SteeringWheel::pointerAngle(Vec2 pointer) const {
  Vec2 d = pointer - centerPoint;
  float length = d.length();
  if (length == 0) return 0;
  return std::acos(std::clamp(d.y / length, -1.0f, 1.0f)) * math::kRadToDeg;
}

void SteeringWheel::start() {
  rectT = componentOf<RectTransform>(UI_Element);
  if (UI_Element.get() != &object())
    Log::warning("SteeringWheel on " + object().path() +
                 ": the wheel's pointer events reach it on its own object, "
                 "so UI_Element should be that object");
  if (!rectT) return;
  auto corners = rectT->screenCorners();
  // The midpoint of two opposite corners, taken once, so moving the wheel later does not shift it.
  centerPoint = (corners[0] + corners[2]) * 0.5f;
}

void SteeringWheel::PressEvent(Vec2 pointer) {
  wheelBeingHeld = true;
  wheelPrevAngle = pointerAngle(pointer);
}

void SteeringWheel::DragEvent(Vec2 pointer) {
  float a = pointerAngle(pointer);
  // Close to the centre a tiny move swings the angle widely, so it is not added. The previous
  // angle is still updated below, which prevents a jump on leaving this zone.
  if (Vec2::distance(pointer, centerPoint) > kDeadZonePixels) {
    float turn = a - wheelPrevAngle;
    // Clockwise is positive: going from 30 to 50 on the right adds 20, and so does 50 to 30 on the
    // left.
    wheelAngle += pointer.x > centerPoint.x ? turn : -turn;
  }
  wheelAngle = std::clamp(wheelAngle, -limit(), limit());
  wheelPrevAngle = a;
}

void SteeringWheel::ReleaseEvent(Vec2 pointer) {
  DragEvent(pointer);
  wheelBeingHeld = false;
}

void SteeringWheel::update() {
  if (!wheelBeingHeld && std::fabs(wheelAngle) > 1e-6f) {
    // A speed of 20 over 0.02 s gives 4 degrees; a step larger than the remaining angle ends at
    // zero instead of overshooting.
    float step = wheelReleasedSpeed * Time::deltaTime() * 10;
    if (std::fabs(step) > std::fabs(wheelAngle))
      wheelAngle = 0;
    else
      wheelAngle += wheelAngle > 0 ? -step : step;
  }
  if (rectT) rectT->transform().setLocalEulerAngles({0, 0, -wheelAngle});
}

void SteeringWheel::reflect(Reflect<SteeringWheel>& r) {
  AW_FIELDS(UI_Element, maximumSteeringAngle, wheelReleasedSpeed);
}

}  // namespace aw
