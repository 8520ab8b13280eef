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
// controller turns and rolls it as the wheel does; it carries no solid collider (the wheel is a
// ray).
struct CarWheel {
  Ref<SceneObject> object;
  bool front = false;  // front wheels steer and drive; rear wheels take the handbrake
  AW_RECORD(CarWheel)
};

// Makes the Rigidbody of its object (the chassis) a car. It drives while it is enabled and the
// body is dynamic; disabled or kinematic, the car is parked and out of the simulation. The inputs
// are read at each physics step and stay until set again.
class VehicleController : public Behaviour {
  AW_TYPE(VehicleController, Behaviour)
 public:
  std::vector<CarWheel> wheels;

  // Handling; the defaults make a small city car of about 1000 kg (docs/physics-and-navigation.md).
  float engineForce = 5000;            // newtons at full throttle from standstill, over the front wheels
  float maxSpeed = 18;                 // m/s where the engine's pull has faded to nothing
  float maxReverseSpeed = 6;           // the same, backwards
  float brakeForce = 12000;            // newtons at full brake, over all wheels
  float handbrakeForce = 8000;         // newtons at full handbrake, over the rear wheels
  float rollingResistance = 250;       // newtons that slow a coasting car
  float maxSteerAngle = 32;            // degrees of the front wheels at full steer
  float wheelRadius = 0.32f;           // metres
  float suspensionRestLength = 0.25f;  // metres from the mount to the wheel's centre, unloaded
  float suspensionStiffness = 35;      // spring force per metre of compression, per kg of the car
  float suspensionDamping = 4;         // damper force per m/s, per kg of the car
  float frictionSlip = 1.2f;           // grip: the largest tyre force over the wheel's load
  float handbrakeFrictionSlip = 0.5f;  // the rear wheels' grip at full handbrake
  float rollInfluence = 0.1f;          // 0: cornering forces act at the centre of mass, no roll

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
  void validate() override;
  void onEnable() override;
  void onDisable() override;

  bool reported_ = false;  // its scene data's fault was logged
  float steer_ = 0, throttle_ = 0, brake_ = 0, handbrake_ = 0;
  VehicleRecord* record_ = nullptr;
  // Each wheel object's pose with the suspension at rest, in the car's frame, as first found: the
  // controller moves the objects, and a car parked and driven again must not take the moved pose.
  struct WheelRest {
    Ref<SceneObject> object;
    Vec3 position;
    Quat rotation;
  };
  std::vector<WheelRest> rests_;
  const WheelRest& restPose(SceneObject& wheel, const Transform& car);
};

// Follows a car from behind and above and looks ahead along it. Retarget it at any time.
class CarCamera : public Behaviour {
  AW_TYPE(CarCamera, Behaviour)
 public:
  Ref<SceneObject> target;  // none: the camera stands where it is
  float distance = 6;       // metres behind the target, along its heading
  float height = 2.5f;      // metres above the target
  float lookAhead = 5;      // metres ahead of the target the camera looks at
  float lookHeight = 1;     // metres above the target the looked-at point lies
  float followSpeed = 4;    // how fast it closes in, per game second; 0 or less: at once

  void SetTarget(SceneObject* newTarget) { target = newTarget; }
  void lateUpdate() override;
};

}  // namespace aw
