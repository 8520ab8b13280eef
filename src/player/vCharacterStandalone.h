// A damageable character that is not the player (a training dummy, a target): it answers the
// controller kit's damage with its health, its sprite health bar and the kit's hit messages.
#pragma once

#include <string>
#include <vector>

#include "enemies/Damage.h"
#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class HealthSlider;

// Where and how a hit effect shows (record).
struct HittEffectInfo {
  Vec3 position;
  Quat rotation;
  std::string hitName;
  AW_RECORD(HittEffectInfo)
};

// The kit's "TriggerHitParticle" message carries a record, which a message by name cannot: a
// behaviour that shows hit effects on a standalone character's object answers it through this.
class HitParticleReceiver : public Behaviour {
 public:
  virtual void TriggerHitParticle(const HittEffectInfo& info) = 0;
};

class vCharacterStandalone : public Behaviour {
  AW_TYPE(vCharacterStandalone, Behaviour)
 public:
  std::vector<Ref<SceneObject>> enableObjects;   // switched off by every hit
  std::vector<Ref<SceneObject>> disableObjects;  // switched on by every hit
  Ref<HealthSlider> healthSlider;                // found among the descendants; may be empty

  // The kit character's values.
  float maxHealth = 100;
  float currentHealth = 100;  // starts at maxHealth
  float healthRecoveryDelay = 0;
  float currentHealthRecoveryDelay = 0;
  float maxStamina = 100;
  float currentStamina = 100;  // starts at maxStamina
  bool isDead = false;         // never set by a hit

  void awake() override;
  // The kit's damage message "TakeDamage"; its argument is a record, so it is called directly.
  void TakeDamage(const Damage& damage);
};

}  // namespace aw
