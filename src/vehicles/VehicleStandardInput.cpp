/*
 * Feeds the vehicle controller on each fixed step with steering, throttle, brake and handbrake.
 * One signed pedal axis is split into forward and reverse, and their meaning depends on the car's
 * speed or on the Control keys. Steering comes from the on-screen wheel or the horizontal axis, as
 * UIController::isSteering says.
 */
#include "vehicles/VehicleStandardInput.h"

#include <algorithm>

#include "mission/UIController.h"
#include "platform/vehicle.h"
#include "vehicles/SteeringWheel.h"

namespace aw {

namespace {
constexpr float kRollingSpeed = 0.1f;  // m/s: slower counts as standing
constexpr float kPedal = 0.1f;         // a pedal pressed further than this counts

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void VehicleStandardInput::onEnable() {
  if (!target) target = getComponent<VehicleController>();
}

// A key press shows in one frame, which may have no fixed step, so m_doReset holds it until
// fixedUpdate uses it.
void VehicleStandardInput::update() {
  if (target && Input::getKeyDown(resetVehicleKey)) m_doReset = true;
}

void VehicleStandardInput::fixedUpdate() {
  VehicleController* car = target.get();
  if (!car) return;
  float pedal = Input::axis(throttleAndBrakeAxis);
  float forward = clamp01(pedal);
  float reverse = clamp01(-pedal);
  float handbrake = clamp01(Input::axis(handbrakeAxis));

  float steer = 0;
  if (!UIController::isSteering)
    steer = Input::axis("Horizontal");
  else if (auto* wheel = componentOf<SteeringWheel>(steering))
    steer = wheel->GetClampedValue();

  float throttle = 0, brake = 0;
  if (continuousForwardAndReverse) {
    float v = car->forwardSpeed();
    // A pedal of -0.6 brakes with 0.6 at 5 m/s, but at 0.05 m/s gives throttle -0.6 and drives
    // backwards.
    if (v > kRollingSpeed) {
      throttle = forward;
      brake = reverse;
    } else if (reverse > kPedal) {
      throttle = -reverse;
    } else if (forward > kPedal) {
      // Still rolling backwards: forward brakes first.
      if (v < -kRollingSpeed)
        brake = forward;
      else
        throttle = forward;
    }
  } else if (Input::getKey(KeyCode::LeftControl) || Input::getKey(KeyCode::RightControl)) {
    // With Control held, only the reverse half counts and nothing brakes.
    throttle = -reverse;
  } else {
    throttle = forward;
    brake = reverse;
  }

  car->setSteerInput(steer);
  car->setThrottleInput(throttle);
  car->setBrakeInput(brake);
  car->setHandbrakeInput(handbrake);
  if (m_doReset) {
    car->reset();
    m_doReset = false;
  }
}

void VehicleStandardInput::reflect(Reflect<VehicleStandardInput>& r) {
  AW_FIELDS(target, steering, continuousForwardAndReverse, throttleAndBrakeAxis, handbrakeAxis, resetVehicleKey);
}

}  // namespace aw
