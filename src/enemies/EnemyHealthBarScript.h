// A fighter's overhead bar: shrinks along its width with the fighter's health, faces the main
// camera, and goes away one physics step after the health reaches 0. It sits two levels below
// the fighter (bar -> holder -> fighter).
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class HealthManager;

class EnemyHealthBarScript : public Behaviour {
  AW_TYPE(EnemyHealthBarScript, Behaviour)
 public:
  Ref<SceneObject> mainCam;
  int maxHealth = 0;
  int health = 0;
  Transform* myTransform = nullptr;  // the bar's own
  Ref<HealthManager> hm;
  Vec3 guu;  // the scale last applied

  void start() override;
  void fixedUpdate() override;
};

}  // namespace aw
