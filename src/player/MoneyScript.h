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
  bool spent_ = false;  // only the first collider is switched off: a pickup of two volumes pays once
};

}  // namespace aw
