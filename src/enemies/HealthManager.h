// The hit points of a fighter: the state machine lowers `health`, the overhead bar follows it.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class HealthManager : public Behaviour {
  AW_TYPE(HealthManager, Behaviour)
 public:
  int maxHealth = 0;
  int health = 0;

  void start() override;
};

}  // namespace aw
