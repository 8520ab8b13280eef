/*
 * Checks the unlocked-level count against a rule per character and, for a free one, starts the
 * delay that ends with the cage tween and the collider switched on.
 */
#include "frontend/CharacterSelectLock.h"

#include "platform/physics.h"
#include "platform/tween.h"

namespace aw {

namespace {
struct UnlockRule {
  float id;
  int levelsNeeded;
  float unlockTime;
};
// With 5 levels unlocked, character 2 is freed and waits 1.5 seconds, while character 3 still
// needs 7.
constexpr UnlockRule kRules[] = {{0, 1, 0.5f}, {1, 3, 1}, {2, 5, 1.5f}, {3, 7, 2}};
}  // namespace

void CharacterSelectLock::UnlockCharacter(int LevelsUnlockedValue) {
  for (const UnlockRule& rule : kRules) {
    // Character 0 is always free, whatever the count says.
    if (rule.id == CharacterID && (rule.id == 0 || LevelsUnlockedValue >= rule.levelsNeeded)) {
      isPlayerLocked = false;
      UnlockTime = rule.unlockTime;
    }
  }
  // Also true for a character freed before this call.
  if (!isPlayerLocked) startRoutine("UnlockDelay");
}

Routine CharacterSelectLock::UnlockDelay() {
  co_await waitSeconds(UnlockTime);
  if (TweenPosition* cage = componentOf<TweenPosition>(CageObject)) cage->setEnabled(true);
  if (BoxCollider* box = getComponent<BoxCollider>()) box->setEnabled(true);
}

void CharacterSelectLock::reflect(Reflect<CharacterSelectLock>& r) {
  AW_FIELDS(CharacterID, isPlayerLocked, CageObject, UnlockTime);
  AW_OPS(UnlockCharacter);
  AW_ROUTINES(UnlockDelay);
}

}  // namespace aw
