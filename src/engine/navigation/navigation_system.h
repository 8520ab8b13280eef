// The navigation service: builds the scene's navigation mesh when it loads and moves the agents
// of a Detour crowd inside each physics step, before the simulation. Detour stays behind Impl.
#pragma once

#include <memory>

#include "engine/engine_system.h"
#include "platform/navigation.h"

namespace aw {

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  void sceneLoaded() override;

  struct Impl;

 private:
  friend class NavMeshAgent;
  friend class CharacterSteering;
  void add(NavMeshAgent& a);
  void remove(NavMeshAgent& a);
  void add(CharacterSteering& s);
  void remove(CharacterSteering& s);
  void step(float dt);

  std::unique_ptr<Impl> impl_;
};

}  // namespace aw
