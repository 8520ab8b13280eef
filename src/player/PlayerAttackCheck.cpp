#include "player/PlayerAttackCheck.h"

#include <algorithm>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PropHealth.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "player/PAC_Script.h"
#include "player/PlayerScript.h"
#include "player/TriggerVolume.h"

namespace aw {

static_assert(static_cast<int>(PAC_Script::HittingObject::SpecialMelee) ==
                  static_cast<int>(PlayerAttackCheck::HittingObject::specialMelee),
              "the item list's hitting objects carry over by number");

namespace {
constexpr int kNoWindow = -1;
}  // namespace

void PlayerAttackCheck::start() {
  std::string where = "PlayerAttackCheck on " + object().path() + ": ";
  if (!ps) Log::warning(where + "ps is empty; this volume never deals a blow");
  if (!hasTriggerCollider(object()))
    Log::warning(where + "no trigger collider on the object; this volume never meets a target");
}

// A switched-off volume hears no leave moments; switched on again, what it overlaps enters anew.
void PlayerAttackCheck::onDisable() { overlaps_.clear(); }

PlayerAttackCheck::Overlap& PlayerAttackCheck::overlap(Collider& other) {
  auto it = std::find_if(overlaps_.begin(), overlaps_.end(), [&](const Overlap& o) { return o.collider == &other; });
  if (it != overlaps_.end()) return *it;
  // Destroyed or switched-off colliders send no leave moment: their entries read as empty.
  std::erase_if(overlaps_, [](const Overlap& o) { return !o.collider; });
  return overlaps_.emplace_back(Overlap{&other, kNoWindow});
}

void PlayerAttackCheck::onTriggerEnter(Collider& other) {
  overlap(other).window = kNoWindow;
  meet(other);
}

void PlayerAttackCheck::onTriggerStay(Collider& other) { meet(other); }

void PlayerAttackCheck::onTriggerExit(Collider& other) {
  std::erase_if(overlaps_, [&](const Overlap& o) { return o.collider == &other || !o.collider; });
}

// The rig has no moving bones, so a swing does not carry the volume into its target: a window
// opening meets what the volume already overlaps as if it had just entered. Each target is met
// once per window, and again only after it has left and entered anew.
void PlayerAttackCheck::meet(Collider& other) {
  PlayerScript* player = ps.get();
  if (!player || !player->meleeWindowThisStep()) return;
  Overlap& o = overlap(other);
  if (o.window == player->meleeWindowCount()) return;
  o.window = player->meleeWindowCount();
  ApplyDamage(other);
}

void PlayerAttackCheck::ApplyDamage(Collider& other) {
  SceneObject& target = other.object();
  if (hittingObject != HittingObject::specialMelee) return;
  if (std::find(targetTags.begin(), targetTags.end(), target.tag()) == targetTags.end()) return;
  EnemyAI_Alternate* fighter = target.getComponent<EnemyAI_Alternate>();
  PropHealth* prop = fighter ? nullptr : target.getComponent<PropHealth>();
  // Inside a fighter's cool-down the blow is lost, not kept for later.
  if (fighter ? !fighter->canBeHit : !prop) return;
  Trace::event("melee_hit", {{"weapon", object().path()}, {"target", target.path()}, {"damage", damage}});
  if (fighter) {
    fighter->SetCanBeHit();
    fighter->GetHit(damage, showBlood);
  } else {
    prop->GetDamage();
  }
}

void PlayerAttackCheck::AttackSound() {
  if (AudioSource* source = getComponent<AudioSource>(); source && !source->isPlaying()) source->play();
  Log::info("Sound");
}

void PlayerAttackCheck::reflect(Reflect<PlayerAttackCheck>& r) {
  AW_FIELDS(hittingObject, ps, targetTags, damage, MeleeAttack_ID, isAvailable, showBlood, activateRagdoll,
            weaponSprite, UIButtonSprite, attackClips);
  AW_OPS(AttackSound);
}

}  // namespace aw
