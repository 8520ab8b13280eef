// A thrown blade: a projectile with a body and a trigger volume that flies straight and is
// destroyed by the first fighter, player or wall-clipping volume it strikes, or falls spent once
// it has flown the throw's reach.
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;

// How far a throwable carries: a blade falls spent past it, an explosive is lobbed no farther. A
// little beyond a fighter's front vision (10.3 ahead): a throw can open a fight unseen, but not
// from across a yard.
inline constexpr float kThrowReach = 12;

class NinjaBlades : public Behaviour {
  AW_TYPE(NinjaBlades, Behaviour)
 public:
  int damageAmnt = 0;  // on a fighter that has noticed the player; an unaware one takes 200

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void strike(const std::string& target, int damage);  // "" once out of reach

  Vec3 releasedAt_;          // where it was copied: its reach is counted from there
  Ref<SceneObject> warned_;  // the last struck "Player" object reported for lacking a controller
};

}  // namespace aw
