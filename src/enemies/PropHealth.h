// A breakable prop: the player's melee blows take 25 points each with a hit effect and a sound;
// the blow that finds it spent breaks it, plays its rotation tween and fires AfterDestroyed.
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct AudioClip;

class PropHealth : public Behaviour {
  AW_TYPE(PropHealth, Behaviour)
 public:
  using TriggerEvents = ActionList;

  float propHealth = 0;
  bool isDestroyed = false;
  const AudioClip* hitSound = nullptr;
  const Template* hitParticle = nullptr;
  Vec3 particleOffset;
  TriggerEvents AfterDestroyed;

  void start() override;
  // One melee blow.
  void GetDamage();

 private:
  // Points authored above 1: such a prop always breaks once a blow has brought it to 1 or below.
  bool breakable_ = false;
};

}  // namespace aw
