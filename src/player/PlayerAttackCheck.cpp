/*
 * Registers the hit volume's data fields for reflection; no behaviour of its own is defined here.
 */
#include "player/PlayerAttackCheck.h"

#include "platform/rendering.h"
#include "platform/sound.h"
#include "player/PlayerScript.h"

namespace aw {

void PlayerAttackCheck::reflect(Reflect<PlayerAttackCheck>& r) {
  AW_FIELDS(hittingObject, ps, targetTags, damage, MeleeAttack_ID, isAvailable, showBlood, activateRagdoll,
            weaponSprite, UIButtonSprite, attackClips);
}

}  // namespace aw
