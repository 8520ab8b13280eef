// A cash pickup: walking into it pays its amount to the mission; it is used once.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;
class GameManager;

class MoneyScript : public Behaviour {
  AW_TYPE(MoneyScript, Behaviour)
 public:
  float amount = 0;
  Ref<GameManager> gm;

  void onEnable() override;
  void onTriggerEnter(Collider& other) override;

 private:
  bool spent_ = false;  // two of the player's colliders entering in one step pay once
};

}  // namespace aw
