// A thrown blade: a projectile with a body and a trigger volume that flies straight and is
// destroyed by the first fighter, player or wall-clipping volume it strikes.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;

class NinjaBlades : public Behaviour {
  AW_TYPE(NinjaBlades, Behaviour)
 public:
  int damageAmnt = 0;  // on a fighter that has noticed the player; an unaware one takes 200

  void start() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void strike(SceneObject& target, int damage);

  Ref<SceneObject> warned_;  // the last struck "Player" object reported for lacking a controller
};

}  // namespace aw
