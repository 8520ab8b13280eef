// Plays the tween panel of its own object: a closed panel opens, an open one closes. Buttons and
// action lists call it; the main menu plays its items with it, each after its own delay.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class PlayUIAnim : public Behaviour {
  AW_TYPE(PlayUIAnim, Behaviour)
 public:
  float delay = 0;  // seconds the main menu waits before playing it

  void PlayAnim();
};

}  // namespace aw
