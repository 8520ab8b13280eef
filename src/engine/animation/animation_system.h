// Advances every live animator once per frame, in the order they became live.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <vector>

#include "engine/engine_system.h"
#include "platform/animation.h"

namespace aw {

class AnimationSystem : public EngineSystem {
 public:
  void add(Animator& animator);
  void remove(Animator& animator);
  void animate(float dt) override;

 private:
  void compact();

  std::vector<Animator*> animators_;  // null where one left during a frame
  bool holes_ = false;
};

}  // namespace aw
