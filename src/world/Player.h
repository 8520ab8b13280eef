// A small stand-alone mover: the "Horizontal" axis turns it about its vertical axis, the
// "Vertical" axis moves it along its own forward axis.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Player : public Behaviour {
  AW_TYPE(Player, Behaviour)
 public:
  float movementSpeed = 10;  // units per second at full stick
  float turningSpeed = 60;   // degrees per second at full stick

  void update() override;
};

}  // namespace aw
