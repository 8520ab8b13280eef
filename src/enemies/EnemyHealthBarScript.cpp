/*
 * Copies the fighter's health into the bar's width on each physics step, measured against the
 * health read in start().
 */
#include "enemies/EnemyHealthBarScript.h"

#include "enemies/HealthManager.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace aw {

void EnemyHealthBarScript::start() {
  myTransform = &transform();
  SceneObject* holder = object().parent();
  hm = holder && holder->parent() ? holder->parent()->getComponent<HealthManager>() : nullptr;
  if (!hm) Log::warning("EnemyHealthBarScript on " + object().path() + ": no HealthManager two levels up");
  maxHealth = health = hm ? hm->health : 0;
  mainCam = Scene::findWithTag("MainCamera");
}

void EnemyHealthBarScript::fixedUpdate() {
  // This is still the health copied on the previous step, so the bar outlasts the fighter's last
  // point by one step. With no HealthManager, or 0 health at the start, it ends here before the
  // division by maxHealth.
  if (health <= 0) {
    Scene::destroy(object());
    return;
  }
  if (!hm) return;
  bool changed = hm->health != health;
  health = hm->health;
  // With maxHealth 80 and health 20 the width is 0.25.
  guu = {static_cast<float>(health) / static_cast<float>(maxHealth), 1, 1};
  myTransform->setLocalScale(guu);
  if (changed) Trace::event("health_bar", {{"object", object().path()}, {"health", health}, {"width", guu.x}});
  if (mainCam) myTransform->lookAt(mainCam->transform());
}

void EnemyHealthBarScript::reflect(Reflect<EnemyHealthBarScript>&) {}

}  // namespace aw
