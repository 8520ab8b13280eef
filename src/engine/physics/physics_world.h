// The physics service: keeps a Bullet world in step with the scene's colliders and bodies, runs
// the fixed step and delivers trigger, collision and pointer moments. Bullet stays behind Impl.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <functional>
#include <memory>
#include <vector>

#include "engine/engine_system.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace aw {

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // Runs inside each physics step before the simulation (navigation moves its agents here).
  void addPreStep(std::function<void(float)> f) { preSteps_.push_back(std::move(f)); }

  // The velocity an agent walks its dynamic body at. Unlike Rigidbody::setVelocity it wakes the
  // body only when the walk moves it across the ground: a character left standing may sleep.
  void walk(Rigidbody& body, Vec3 velocity);

  void sceneLoaded() override;
  void physicsStep(float dt) override;
  void input() override;

  // A ray walked through the broadphase trees alone, as rays went before the static index: what
  // the index must answer alike, hit for hit.
  bool raycastThroughBroadphase(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class SpringJoint;
  friend class VehicleController;
  void add(Collider& c);
  void remove(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void add(SpringJoint& j);
  void remove(SpringJoint& j);
  void add(VehicleController& v);
  void remove(VehicleController& v);

  std::unique_ptr<Impl> impl_;
  std::vector<std::function<void(float)>> preSteps_;
  Ref<SceneObject> pressed_;  // the object the pointer went down on
};

}  // namespace aw
