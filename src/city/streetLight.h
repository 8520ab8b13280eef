// A street lamp whose light is on only while the player is inside its trigger volume.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;

class streetLight : public Behaviour {
  AW_TYPE(streetLight, Behaviour)
 public:
  void start() override;
  void onTriggerEnter(Collider& other) override { light(other, true); }
  void onTriggerExit(Collider& other) override { light(other, false); }

 private:
  void light(const Collider& other, bool on);
};

}  // namespace aw
