#include "engine/animation/animation_system.h"

namespace aw {

void AnimationSystem::add(Animator& a) {
  a.systemSlot_ = static_cast<int>(animators_.size());
  animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
  if (a.systemSlot_ < 0) return;
  animators_[static_cast<std::size_t>(a.systemSlot_)] = nullptr;
  a.systemSlot_ = -1;
  holes_ = true;
}

void AnimationSystem::compact() {
  if (!holes_) return;
  holes_ = false;
  std::erase(animators_, nullptr);
  for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemSlot_ = static_cast<int>(i);
}

void AnimationSystem::animate(float dt) {
  compact();
  // Frozen while game time stands still; parameters and requests wait for it.
  if (dt <= 0) return;
  // Animators made live during the pass wait for the next frame.
  std::size_t n = animators_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (Animator* a = animators_[i]) a->step(dt);
  compact();
}

}  // namespace aw
