// A fighter's punching rhythm.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class HandToHandCombat : public Behaviour {
  AW_TYPE(HandToHandCombat, Behaviour)
 public:
  float Hand2Hand_AttackRange = 0;   // carried; a fist fighter stops at 0.7
  float Hand2Hand_Attack_Speed = 3;  // seconds before each punch
};

inline void HandToHandCombat::reflect(Reflect<HandToHandCombat>& r) {
  AW_FIELDS(Hand2Hand_AttackRange, Hand2Hand_Attack_Speed);
  r.range("Hand2Hand_AttackRange", Range::between(0, 100)).range("Hand2Hand_Attack_Speed", Range::aboveUpTo(0, 3600));
}

}  // namespace aw
