// Advances the active tweens once per frame, in the animate phase (after update and the due
// routines), in the order they became active.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <vector>

#include "engine/engine_system.h"
#include "platform/tween.h"

namespace aw {

class TweenSystem : public EngineSystem {
 public:
  void add(Tween& tween) { tweens_.emplace_back(&tween); }
  void remove(const Tween& tween);
  void animate(float gameSeconds) override;

 private:
  std::vector<Ref<Tween>> tweens_;
};

}  // namespace aw
