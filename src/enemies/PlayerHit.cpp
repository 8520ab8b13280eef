/*
 * Applies a weapon's damage to the player: a caller first resolves the struck object with
 * struckPlayer, then passes the controller to hurtPlayer.
 */
#include "enemies/PlayerHit.h"

#include <algorithm>

#include "platform/character.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace aw {

ThirdPersonController* struckPlayer(const Component& weapon, SceneObject& struck, Ref<SceneObject>& warned) {
  if (auto* c = struck.getComponent<ThirdPersonController>()) return c;
  // The caller owns this memory of the latest object reported, so repeated blows on it log once.
  if (warned.get() != &struck) {
    warned = &struck;
    Log::warning(weapon.typeName() + " on " + weapon.object().path() + ": struck '" + struck.path() +
                 "', which has no ThirdPersonController; no damage");
  }
  return nullptr;
}

bool playerDown(const ThirdPersonController& player) { return player.currentHealth <= 0; }

bool hurtPlayer(ThirdPersonController& player, int damage, const Component& weapon) {
  if (playerDown(player)) return false;
  player.CustomDamage(damage);
  // Clamped before the trace, so a health of -15 is stored and reported as 0.
  player.currentHealth = std::max(player.currentHealth, 0.0f);
  Trace::event("hit", {{"object", player.object().path()},
                       {"by", weapon.object().path()},
                       {"damage", damage},
                       {"health", player.currentHealth}});
  return true;
}

}  // namespace aw
