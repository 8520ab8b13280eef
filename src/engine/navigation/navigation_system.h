// The navigation service: builds the scene's navigation mesh when it loads and moves the agents
// of a Detour crowd inside each physics step, before the simulation. Detour stays behind Impl.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/engine_system.h"
#include "platform/navigation.h"

namespace aw {

class NavigationSystem : public EngineSystem {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  void sceneLoaded() override;
  // The scene's mesh as bytes to bake into the executable, with its key; none without a mesh.
  std::optional<std::pair<std::uint64_t, std::string>> bake() const;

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
