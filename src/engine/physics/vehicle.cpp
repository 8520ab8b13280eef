// Cars on Bullet's raycast vehicle: the controller's fields and inputs, the wheels' rays, and the
// vehicle's place in the world beside its chassis body.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/physics/physics_internal.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/trace.h"

namespace aw {

namespace {

PhysicsWorld& physics() { return Engine::current().system<PhysicsWorld>(); }

struct Problem {
  std::string field;  // empty: the object lacks something
  std::string message;
};

// What keeps the controller from making a car, naming the field; none when it can drive.
std::optional<Problem> problemOf(const VehicleController& c) {
  if (!c.getComponent<Rigidbody>()) return Problem{"", "needs a Rigidbody on the same object (the chassis)"};
  if (c.wheels.size() < 2)
    return Problem{"wheels", "needs at least 2 wheels, found " + std::to_string(c.wheels.size())};
  for (std::size_t i = 0; i < c.wheels.size(); ++i) {
    auto field = [i] { return "wheels[" + std::to_string(i) + "].object"; };
    const SceneObject* wheel = c.wheels[i].object.get();
    if (!wheel) return Problem{field(), "is missing"};
    // The controller moves its wheels every step: the car itself, or a solid part of its body,
    // would be moved under the simulation.
    if (wheel == &c.object()) return Problem{field(), "is the car itself"};
    if (const Collider* col = wheel->getComponent<Collider>(); col && !col->isTrigger())
      return Problem{field(), "carries a solid collider (" + wheel->name() + "); a wheel is a ray"};
  }
  // Every figure lies within the world's bounds, as colliders' sizes do (NaN fails every
  // comparison); the wheels' lengths are above 0.
  struct Figure {
    const char* field;
    float value;
    bool length;
  };
  const Figure figures[] = {{"engineForce", c.engineForce, false},
                            {"maxSpeed", c.maxSpeed, false},
                            {"maxReverseSpeed", c.maxReverseSpeed, false},
                            {"brakeForce", c.brakeForce, false},
                            {"handbrakeForce", c.handbrakeForce, false},
                            {"rollingResistance", c.rollingResistance, false},
                            {"maxSteerAngle", c.maxSteerAngle, false},
                            {"wheelRadius", c.wheelRadius, true},
                            {"suspensionRestLength", c.suspensionRestLength, true},
                            {"suspensionStiffness", c.suspensionStiffness, false},
                            {"suspensionDamping", c.suspensionDamping, false},
                            {"frictionSlip", c.frictionSlip, false},
                            {"handbrakeFrictionSlip", c.handbrakeFrictionSlip, false},
                            {"rollInfluence", c.rollInfluence, false}};
  for (const Figure& f : figures)
    if (!((f.length ? f.value > 0 : f.value >= 0) && math::withinWorld(f.value)))
      return Problem{f.field, std::string(f.length ? "must be above 0 and at most" : "must be from 0 to") +
                                  " 100000 (the world's bounds), found " + shortNumber(f.value)};
  return std::nullopt;
}

// Bad content is an error of its file; a car that goes bad while it runs (a wheel destroyed)
// stops being driven, with a warning.
void report(const VehicleController& c, const Problem& p, bool running) {
  if (!p.field.empty())
    (running ? Log::fieldWarning : Log::fieldError)(c, p.field, p.message);
  else
    (running ? Log::warning : Log::error)("VehicleController on " + c.object().path() + ": " + p.message);
}

bool sameWheels(const std::vector<CarWheel>& a, const std::vector<CarWheel>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const CarWheel& x, const CarWheel& y) {
    return x.object.get() == y.object.get() && x.front == y.front;
  });
}

// The engine's pull fades with speed, to nothing at the top speed of the direction driven.
float drive(const VehicleController& c, float speed) {
  float t = c.throttleInput();
  float top = t >= 0 ? c.maxSpeed : c.maxReverseSpeed;
  float along = t >= 0 ? speed : -speed;
  float fade = top > 0 ? std::clamp(1 - along / top, 0.0f, 1.0f) : 0.0f;
  return t * c.engineForce * fade;
}

// Standing, or a band of 5 m/s (negative backwards): what a player tells apart.
int bandOf(float speed) {
  float s = std::fabs(speed);
  if (s < 0.5f) return 0;
  int band = 1 + static_cast<int>(s / 5);
  return speed < 0 ? -band : band;
}

// A band changes only once the speed is clearly past its edge, so a car holding its speed near
// an edge does not flicker between two.
int nextBand(int band, float speed) {
  constexpr float kMargin = 0.25f;
  if (bandOf(speed - kMargin) == band || bandOf(speed + kMargin) == band) return band;
  return bandOf(speed);
}

}  // namespace

// ------------------------------------------------------------------------------------------
// The wheels' rays

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  btScalar fraction;
  btVector3 normal;
  const ColliderRecord* hit = impl->wheelRay(from, to, *chassis, fraction, normal);
  if (!hit) return nullptr;
  result.m_hitPointInWorld = from.lerp(to, fraction);
  result.m_hitNormalInWorld = normal;
  result.m_distFraction = fraction;
  return hit->body ? hit->body->body.get() : &btTypedConstraint::getFixedBody();
}

// ------------------------------------------------------------------------------------------
// Keeping vehicles in step

void PhysicsWorld::Impl::takeOut(VehicleRecord& v) {
  if (!v.vehicle) return;
  world.removeAction(v.vehicle.get());
  v.vehicle.reset();
  v.built.clear();
  v.speedBand = 0;                // the trace follows driven cars: driven again, a car starts from standing
  if (v.body && v.body->inWorld)  // it may sleep again, as bodies do
    v.body->body->forceActivationState(v.body->rigidbody->isKinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
}

// Before each step: a car drives while its controller is enabled on a dynamic body in the world;
// otherwise its vehicle is out of the world, where a kinematic chassis (no mass) would make the
// suspension's force infinite. Its wheels and handling follow the controller's fields.
void PhysicsWorld::Impl::updateVehicles() {
  const auto dt = static_cast<btScalar>(Clock::kFixedStep);
  for (auto& rec : vehicles) {
    VehicleRecord& v = *rec;
    VehicleController& c = *v.controller;
    std::optional<Problem> problem = problemOf(c);
    if (problem && !std::exchange(v.reported, true)) report(c, *problem, true);
    if (!problem) v.reported = false;
    BodyRecord* b = v.body;
    bool drives = !problem && b && b->inWorld && !b->rigidbody->isKinematic();
    if (!drives || !sameWheels(v.built, c.wheels)) takeOut(v);
    if (!drives) continue;
    btRigidBody& chassis = *b->body;
    if (!v.vehicle) {
      v.raycaster.impl = this;
      v.raycaster.chassis = b;
      btRaycastVehicle::btVehicleTuning tuning;
      v.vehicle = std::make_unique<btRaycastVehicle>(tuning, &chassis, &v.raycaster);
      v.vehicle->setCoordinateSystem(0, 1, 2);  // x right, y up, z forward
      for (const CarWheel& w : c.wheels) {
        btVector3 zero(0, 0, 0);
        v.vehicle->addWheel(zero, btVector3(0, -1, 0), btVector3(-1, 0, 0), c.suspensionRestLength, c.wheelRadius,
                            tuning, w.front);
      }
      // Bullet poses a wheel from its suspension's length before its first ray sets it: left
      // unset, a new car's wheels would take whatever was in memory for one step.
      v.vehicle->resetSuspension();
      v.built = c.wheels;
      world.addAction(v.vehicle.get());
    }
    chassis.forceActivationState(DISABLE_DEACTIVATION);  // the inputs reach it even when it stands

    // The wheels hang from points of the chassis's frame, its centre of mass; the objects are
    // placed at the wheels' centres with the suspension at rest, which is a rest length below.
    const Transform& car = c.transform();
    btTransform comFromObject = b->principal.inverse();
    float speed = c.forwardSpeed();
    float steer = c.steerInput() * c.maxSteerAngle * SIMD_RADS_PER_DEG;
    float push = c.brakeInput() > 0 ? 0 : drive(c, speed);
    bool coasting = c.throttleInput() == 0 && c.brakeInput() == 0;
    auto count = [&](bool front) {
      return static_cast<float>(
          std::count_if(v.built.begin(), v.built.end(), [&](auto& w) { return w.front == front; }));
    };
    float fronts = count(true), rears = count(false), all = fronts + rears;
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
      const CarWheel& w = v.built[static_cast<std::size_t>(i)];
      btWheelInfo& info = v.vehicle->getWheelInfo(i);
      const auto& rest = c.restPose(*w.object, car);
      info.m_chassisConnectionPointCS = comFromObject * toBt(rest.position + Vec3::up() * c.suspensionRestLength);
      info.m_wheelDirectionCS = comFromObject.getBasis() * btVector3(0, -1, 0);
      info.m_wheelAxleCS = comFromObject.getBasis() * btVector3(-1, 0, 0);
      info.m_suspensionRestLength1 = c.suspensionRestLength;
      info.m_maxSuspensionTravelCm = c.suspensionRestLength * 100;
      info.m_wheelsRadius = c.wheelRadius;
      info.m_suspensionStiffness = c.suspensionStiffness;
      info.m_wheelsDampingCompression = c.suspensionDamping;
      info.m_wheelsDampingRelaxation = c.suspensionDamping;
      info.m_maxSuspensionForce = b->rigidbody->mass() * 100;  // never the limit on a car that drives
      info.m_rollInfluence = c.rollInfluence;
      // Bullet takes brakes as impulses per step; a wheel with engine force is never braked.
      float brake = c.brakeInput() * c.brakeForce / all;
      if (coasting) brake = c.rollingResistance / all;
      if (w.front) {
        info.m_steering = steer;
        info.m_engineForce = push / fronts;
        info.m_frictionSlip = c.frictionSlip;
      } else {
        info.m_steering = 0;
        info.m_engineForce = 0;
        brake = std::max(brake, c.handbrakeInput() * c.handbrakeForce / rears);
        info.m_frictionSlip = c.frictionSlip + (c.handbrakeFrictionSlip - c.frictionSlip) * c.handbrakeInput();
      }
      info.m_brake = brake * dt;
    }
  }
}

// After each step, as the bodies write their poses: the wheel objects take the wheels' poses, steered and rolled, and a
// change of the car's speed band is traced.
void PhysicsWorld::Impl::vehiclesStepped() {
  for (auto& rec : vehicles) {
    VehicleRecord& v = *rec;
    if (!v.vehicle) continue;
    VehicleController& c = *v.controller;
    const Transform& car = c.transform();
    for (int i = 0; i < v.vehicle->getNumWheels(); ++i) {
      SceneObject* wheel = v.built[static_cast<std::size_t>(i)].object.get();
      if (!wheel) continue;
      // Posed as the step found it: on the chassis where it now stands, its roll from the step before.
      const btTransform& pose = v.vehicle->getWheelTransformWS(i);
      // At rest, unsteered and unrolled, the wheel's frame is the car's.
      wheel->transform().setPositionAndRotation(fromBt(pose.getOrigin()),
                                                fromBt(pose.getRotation()) * c.restPose(*wheel, car).rotation);
    }
    float speed = c.forwardSpeed();
    int band = nextBand(v.speedBand, speed);
    if (band == std::exchange(v.speedBand, band)) continue;
    double tenths = std::round(speed * 10) / 10.0 + 0.0;  // + 0.0: a speed of -0.01 reads 0, not -0
    Trace::event("vehicle_speed", {{"object", c.object().path()}, {"band", band}, {"speed", tenths}});
  }
}

// ------------------------------------------------------------------------------------------
// The system's records

void PhysicsWorld::add(VehicleController& c) {
  Impl& w = *impl_;
  auto rec = std::make_unique<VehicleRecord>();
  rec->controller = &c;
  if (Rigidbody* rb = c.getComponent<Rigidbody>(); rb && rb->record_) rec->body = rb->record_;
  c.record_ = rec.get();
  w.vehicles.push_back(std::move(rec));
}

void PhysicsWorld::remove(VehicleController& c) {
  Impl& w = *impl_;
  VehicleRecord* r = c.record_;
  w.takeOut(*r);
  c.record_ = nullptr;
  std::erase_if(w.vehicles, [&](const std::unique_ptr<VehicleRecord>& p) { return p.get() == r; });
}

// ------------------------------------------------------------------------------------------
// The controller

void VehicleController::validate() {
  if (std::optional<Problem> p = problemOf(*this)) {
    report(*this, *p, false);
    reported_ = true;
  }
}

void VehicleController::onEnable() {
  if (std::optional<Problem> p = problemOf(*this)) {
    if (!std::exchange(reported_, true)) report(*this, *p, false);
    return;
  }
  physics().add(*this);
}

void VehicleController::onDisable() {
  if (record_) physics().remove(*this);
}

void VehicleController::setSteerInput(float v) { steer_ = std::clamp(v, -1.0f, 1.0f); }
void VehicleController::setThrottleInput(float v) { throttle_ = std::clamp(v, -1.0f, 1.0f); }
void VehicleController::setBrakeInput(float v) { brake_ = std::clamp(v, 0.0f, 1.0f); }
void VehicleController::setHandbrakeInput(float v) { handbrake_ = std::clamp(v, 0.0f, 1.0f); }

float VehicleController::forwardSpeed() const {
  const Rigidbody* rb = getComponent<Rigidbody>();
  return rb ? Vec3::dot(rb->velocity(), rb->rotation() * Vec3::forward()) : 0.0f;
}

const VehicleController::WheelRest& VehicleController::restPose(SceneObject& wheel, const Transform& car) {
  for (const WheelRest& r : rests_)
    if (r.object.get() == &wheel) return r;
  std::erase_if(rests_, [](const WheelRest& r) { return !r.object; });
  Quat inverse = car.rotation().inverse();
  const Transform& t = wheel.transform();
  rests_.push_back({&wheel, inverse * (t.position() - car.position()), inverse * t.rotation()});
  return rests_.back();
}

void VehicleController::reset() {
  Transform& t = transform();
  // Upright on its heading; a car on its nose or tail takes the heading its roof points to.
  Vec3 heading = t.forward();
  if (std::fabs(heading.y) > 0.99f) heading = t.up() * (heading.y > 0 ? -1.0f : 1.0f);
  heading.y = 0;
  t.setRotation(heading.sqrLength() > 1e-6f ? Quat::lookRotation(heading.normalized()) : Quat{});
  if (Rigidbody* rb = getComponent<Rigidbody>()) {
    rb->setVelocity({});
    rb->setAngularVelocity({});
  }
  if (record_ && record_->vehicle) record_->vehicle->resetSuspension();
}

void CarWheel::reflect(Reflect<CarWheel>& r) { AW_FIELDS(object, front); }

void VehicleController::reflect(Reflect<VehicleController>& r) {
  AW_FIELDS(wheels, engineForce, maxSpeed, maxReverseSpeed, brakeForce, handbrakeForce, rollingResistance,
            maxSteerAngle, wheelRadius, suspensionRestLength, suspensionStiffness, suspensionDamping, frictionSlip,
            handbrakeFrictionSlip, rollInfluence);
  for (const char* figure : {"engineForce", "maxSpeed", "maxReverseSpeed", "brakeForce", "handbrakeForce",
                             "rollingResistance", "maxSteerAngle", "suspensionStiffness", "suspensionDamping",
                             "frictionSlip", "handbrakeFrictionSlip", "rollInfluence"})
    r.range(figure, Range::between(0, math::kWorldLimit));
  for (const char* length : {"wheelRadius", "suspensionRestLength"})
    r.range(length, Range::aboveUpTo(0, math::kWorldLimit));
}

}  // namespace aw
