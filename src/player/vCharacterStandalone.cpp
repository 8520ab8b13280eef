/*
 * Keeps the health of a damageable character. awake() fills the running values from their
 * configured maximums, and TakeDamage() turns a hit into effects, lost health, a slider change,
 * messages and object switches, in that order.
 */
#include "player/vCharacterStandalone.h"

#include "platform/character.h"
#include "platform/trace.h"

namespace aw {

void HittEffectInfo::reflect(Reflect<HittEffectInfo>& r) { AW_FIELDS(position, rotation, hitName); }

void vCharacterStandalone::awake() {
  isDead = false;
  currentHealth = maxHealth;
  currentStamina = maxStamina;
  currentHealthRecoveryDelay = healthRecoveryDelay;
  healthSlider = object().getComponentInChildren<HealthSlider>(true);
}

void vCharacterStandalone::TakeDamage(const Damage& damage) {
  if (isDead) return;
  Vec3 own = transform().position();
  // The effect sits on the character's vertical axis at the height of the hit and faces from the
  // hit point towards that axis. A character at (2, 0, 5) hit at (3, 1.4, 5) shows it at (2, 1.4,
  // 5), looking along (-1, 0, 0).
  Vec3 at{own.x, damage.hitPosition.y, own.z};
  HittEffectInfo effect{at, Quat::lookRotation(at - damage.hitPosition), damage.attackName};
  for (HitParticleReceiver* receiver : object().getComponents<HitParticleReceiver>())
    if (receiver->isActiveAndEnabled()) receiver->TriggerHitParticle(effect);

  currentHealth -= static_cast<float>(damage.value);
  // Every accepted hit starts the recovery delay again from its full length.
  currentHealthRecoveryDelay = healthRecoveryDelay;
  Trace::event("hit", {{"object", object().path()}, {"damage", damage.value}, {"health", currentHealth}});
  if (HealthSlider* slider = healthSlider.get()) slider->damage(static_cast<float>(damage.value));
  if (SceneObject* sender = damage.sender.get()) sender->sendMessage("PlayHitSound");
  object().sendMessage("GamepadVibration", 0.25f);
  for (const Ref<SceneObject>& o : enableObjects) setActive(o, false);
  for (const Ref<SceneObject>& o : disableObjects) setActive(o, true);
}

void vCharacterStandalone::reflect(Reflect<vCharacterStandalone>& r) {
  AW_FIELDS(enableObjects, disableObjects, maxHealth, healthRecoveryDelay, maxStamina);
}

}  // namespace aw
