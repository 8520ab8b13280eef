/*
 * Finds the player's controller on a struck object and passes the damage to it, tracing each hit.
 */
#include "enemies/PlayerHit.h"

#include "platform/character.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace aw {

ThirdPersonController* struckPlayer(const Component& weapon, SceneObject& struck, Ref<SceneObject>& warned) {
  if (auto* c = struck.getComponent<ThirdPersonController>()) return c;
  // Only the last reported object is remembered, so striking A, B and A again warns three times.
  if (warned.get() != &struck) {
    warned = &struck;
    Log::warning(weapon.typeName() + " on " + weapon.object().path() + ": struck '" + struck.path() +
                 "', which has no ThirdPersonController; no damage");
  }
  return nullptr;
}

void hurtPlayer(ThirdPersonController& player, int damage, const Component& weapon) {
  player.CustomDamage(damage);
  // Traced after CustomDamage(), so the health is read once the blow has been dealt.
  Trace::event("hit", {{"object", player.object().path()},
                       {"by", weapon.object().path()},
                       {"damage", damage},
                       {"health", player.currentHealth}});
}

}  // namespace aw
