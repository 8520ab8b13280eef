/*
 * Turns trigger contacts into two separate offers: a tagged object makes Special_button
 * interactable, a crate makes Action_button appear. Entering records the object and leaving
 * withdraws it, so both handlers share the current targets and interactionType. Crate offers also
 * depend on the player's state, looked up through Player_parent on each contact.
 */
#include "player/AttackZone.h"

#include <algorithm>

#include "platform/character.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/widgets.h"
#include "player/PlayerScript.h"

namespace aw {

namespace {
// Matches "D_" anywhere in the name, case-sensitively, so "BOARD_1" counts too.
bool isCrate(const SceneObject& o) { return o.name().find("D_") != std::string::npos; }
void setInteractable(const Ref<Button>& b, bool on) {
  if (b) b->setInteractable(on);
}
void show(const Ref<Button>& b, bool on) {
  if (b) b->object().setActive(on);
}
}  // namespace

void SpecialAttackZoneScript::start() {
  if (!componentOf<PlayerScript>(Player_parent))
    Log::warning("SpecialAttackZoneScript on " + object().path() +
                 ": Player_parent has no PlayerScript; crates are offered without asking the player");
}

bool SpecialAttackZoneScript::isTarget(const SceneObject& o) const {
  return std::find(targetTags.begin(), targetTags.end(), o.tag()) != targetTags.end();
}

// Without a PlayerScript this is false, so crates are still offered.
bool SpecialAttackZoneScript::playerCarrying() const {
  PlayerScript* ps = componentOf<PlayerScript>(Player_parent);
  return ps && ps->inDynamicAction;
}

void SpecialAttackZoneScript::onTriggerEnter(Collider& other) {
  SceneObject& o = other.object();
  if (isTarget(o)) {
    currentTarget = &o;
    setInteractable(Special_button, true);
    // A tagged object is never also offered as a crate, whatever its name.
    return;
  }
  // An offer already standing is kept; a second crate doesn't replace it.
  if (!isCrate(o) || interactionType == InteractionType::allowPick || playerCarrying()) return;
  ThirdPersonController* c = componentOf<ThirdPersonController>(Player_parent);
  if (c && c->isCrouching) return;
  interactionType = InteractionType::allowPick;
  show(Action_button, true);
  currentTarget_Dynamic = &o;
}

void SpecialAttackZoneScript::onTriggerExit(Collider& other) {
  SceneObject& o = other.object();
  // If A then B entered, A leaving changes nothing.
  if (currentTarget == &o) {
    currentTarget = nullptr;
    setInteractable(Special_button, false);
  }
  if (isCrate(o) && interactionType == InteractionType::allowPick && !playerCarrying()) {
    show(Action_button, false);
    interactionType = InteractionType::None;
    currentTarget_Dynamic = nullptr;
  }
}

void SpecialAttackZoneScript::reflect(Reflect<SpecialAttackZoneScript>& r) {
  AW_FIELDS(targetTags, Special_button, Action_button, Player_parent);
}

}  // namespace aw
