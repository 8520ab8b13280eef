// Navigation: the scene's navigation mesh, agents that walk it, the steering controller that
// walks a character toward a target object, and the locomotion readout it drives.
// See docs/physics-and-navigation.md.
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct AgentRecord;
class NavigationSystem;

// Scene data for the navigation mesh built when the scene loads, from its enabled static,
// non-trigger colliders. A scene without one has no mesh.
class NavMeshSettings : public Component {
  AW_TYPE(NavMeshSettings, Component)
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float agentMaxClimb = 0.4f;  // highest step walked up
  float agentMaxSlope = 45;    // degrees
  float cellSize = 0.25f;      // horizontal resolution
  float cellHeight = 0.1f;
  int maxAgents = 256;

 private:
  void onEnable() override;  // makes sure the mesh is built when the scene loads
};

// Walks its object over the navigation mesh. The crowd owns the agent's position: moving the
// object by hand re-seats the agent where the object now stands.
class NavMeshAgent : public Component {
  AW_TYPE(NavMeshAgent, Component)
 public:
  float speed = 3.5f;
  float angularSpeed = 120;  // degrees per second the object turns toward its motion
  float acceleration = 8;
  float stoppingDistance = 0;  // stands once the remaining distance is within this
  float radius = 0.5f;
  float height = 2;

  // Asks for a path to the nearest point of the mesh; false when there is none near it or the
  // agent is not on the mesh. A destination within a small distance of the one already being
  // walked to keeps the current path.
  bool setDestination(Vec3 point);
  Vec3 destination() const;
  bool hasDestination() const;
  void resetPath();
  // Along the path, from where the agent stands to the destination (straight-line while the
  // path is still being found); 0 with no destination.
  float remainingDistance() const;
  Vec3 velocity() const;
  bool isOnNavMesh() const;

 private:
  friend class NavigationSystem;
  void onEnable() override;
  void onDisable() override;
  AgentRecord* record_ = nullptr;
};

// The locomotion part of a non-player character: the speed and heading it moves at, for the
// animator to read. The steering controller drives it.
class Locomotion : public Component {
 public:
  float speed() const { return enabled() ? velocity_.length() : 0; }
  Vec3 velocity() const { return enabled() ? velocity_ : Vec3{}; }
  void move(Vec3 velocity) { velocity_ = velocity; }

 private:
  Vec3 velocity_;
};

// While enabled, walks its object along its agent's path toward the target object, re-aiming as
// the target moves, and stands within the agent's stopping distance or with no target.
// Disabling it stops the agent. Needs a NavMeshAgent on the same object.
class CharacterSteering : public Component {
  AW_TYPE(CharacterSteering, Component)
 public:
  Ref<SceneObject> target;
  void setTarget(SceneObject* t) { target = t; }
  // Standing: no target, or within the stopping distance of it.
  bool standing() const { return standing_; }

 private:
  friend class NavigationSystem;
  void onEnable() override;
  void onDisable() override;
  bool standing_ = true;
};

}  // namespace aw
