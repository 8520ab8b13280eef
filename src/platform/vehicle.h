// The vehicle kit: cars on ray-cast wheels, driven by four inputs, and the camera that follows
// them.
#pragma once

#include <vector>

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct VehicleRecord;

// One wheel: an object of the car placed at the wheel's centre with the suspension at rest. The
// controller turns and rolls it as the wheel does.
struct CarWheel {
  Ref<SceneObject> object;
  bool front = false;  // front wheels steer; rear wheels take the handbrake
  AW_RECORD(CarWheel)
};

// Makes the Rigidbody of its object (the chassis) a car. It drives while it is enabled and the
// body is dynamic; disabled or kinematic, the car is parked and out of the simulation. The inputs
// are read at each physics step and stay until set again.
class VehicleController : public Behaviour {
  AW_TYPE(VehicleController, Behaviour)
 public:
  std::vector<CarWheel> wheels;

  float steerInput() const { return steer_; }
  float throttleInput() const { return throttle_; }
  float brakeInput() const { return brake_; }
  float handbrakeInput() const { return handbrake_; }
  // Steer −1..1 (positive right), throttle −1..1 (negative drives backwards), brake and handbrake
  // 0..1; values outside are clamped.
  void setSteerInput(float v);
  void setThrottleInput(float v);
  void setBrakeInput(float v);
  void setHandbrakeInput(float v);

  // Metres per second along the car's forward axis (local z); negative while rolling backwards.
  float forwardSpeed() const;
  // Stands the car upright where it is, still, with its suspension at rest.
  void reset();

 private:
  friend class PhysicsWorld;
  float steer_ = 0, throttle_ = 0, brake_ = 0, handbrake_ = 0;
  VehicleRecord* record_ = nullptr;
};

// Follows a car from behind and above and looks ahead along it. Retarget it at any time.
class CarCamera : public Behaviour {
  AW_TYPE(CarCamera, Behaviour)
 public:
  Ref<SceneObject> target;  // none: the camera stands where it is

  void SetTarget(SceneObject* newTarget) { target = newTarget; }
};

}  // namespace aw
