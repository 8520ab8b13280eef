/*
 * Keeps a mission's running state (cash, lock picks, defeated enemies) and decides when the
 * mission ends. Changes to the counts are shown through uicontroller, and kills and cash gains
 * also run CheckObjectives, which may start the delayed completion. Completion and failure share
 * one claim, so only the first to finish its wait ends the mission. Control presses are passed on
 * to the player's controller, or by operation name to its PlayerScript.
 */
#include "mission/GameManager.h"

#include "frontend/CharacterSelect.h"
#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "mission/ShopItem.h"
#include "mission/UIController.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace aw {

ThirdPersonController* GameManager::playerController() const {
  return player ? player->getComponent<ThirdPersonController>() : nullptr;
}

void GameManager::start() {
  if (!player) Log::fieldWarning(*this, "player", "is not set: pausing, item use and locked movement reach no one");
  Screen::setResolution(1024, 576, true);
  graphicsQuality = Store::getInt(StoredKeys::Graphics, 1);
  // The mission begins with 500 whatever the stored CashEarned holds; start neither reads nor
  // writes that key.
  cashEarned = 500;
  if (uicontroller) uicontroller->DisplayCurrencyAmount(500);
  // Scene 4's sun keeps the shadows its scene data gives.
  if (Scene::buildIndex() != 4 && directional_Light) {
    if (Light* sun = directional_Light->getComponent<Light>()) {
      // A quality other than 0 or 1 leaves the sun's shadows as the scene data set them.
      if (graphicsQuality == 1)
        sun->shadows = LightShadows::Soft;
      else if (graphicsQuality == 0)
        sun->shadows = LightShadows::None;
    }
  }
  if (MainMenuController::isCS) dressChosenCharacter();
}

// Shows the chosen character's mesh and hair and hides the others. With index 2 and four meshes,
// mesh 2 goes on, meshes 0, 1 and 3 go off, and only street character 2 is hidden. The mesh list
// sets the loop's length; the hair and street lists may be shorter, hence their own bounds checks.
void GameManager::dressChosenCharacter() {
  int chosen = CharacterSelect::SelectedCharacterIndex;
  for (std::size_t i = 0; i < CharacterMeshes.size(); ++i) {
    bool isChosen = static_cast<int>(i) == chosen;
    setActive(CharacterMeshes[i], isChosen);
    if (i < CharacterHairProps.size()) setActive(CharacterHairProps[i], isChosen);
    // The chosen character must not also walk the city.
    if (isChosen && i < CharacterNPCs.size()) setActive(CharacterNPCs[i], false);
  }
}

void GameManager::AddCash(float amount) {
  // The limit looks at the balance before the gain: at 999 a gain still counts in full, above it
  // the call does nothing, not even the sound or the objective check.
  if (cashEarned > 999) return;
  if (!audioManager.empty() && audioManager[0]) audioManager[0]->play();
  cashEarned += amount;
  if (uicontroller) uicontroller->DisplayCurrencyAmount(cashEarned);
  Store::setFloat(StoredKeys::CashEarned, cashEarned);
  CheckObjectives();
}

void GameManager::RemoveCash(float amount) {
  if (cashEarned <= 0) return;
  cashEarned -= amount;
  if (uicontroller) uicontroller->DisplayCurrencyAmount(cashEarned);
  Store::setFloat(StoredKeys::CashEarned, cashEarned);
}

void GameManager::showLockPicks() {
  // The count is kept even when there is no UI or text widget to show it.
  if (Text* t = uicontroller ? componentOf<Text>(uicontroller->lockPick_Count_UI) : nullptr)
    t->setText(std::to_string(lockpickCount));
}

void GameManager::AddLockPick(int amount) {
  if (lockpickCount >= 100) return;
  lockpickCount += amount;
  showLockPicks();
}

void GameManager::RemoveLockPick(int amount) {
  if (lockpickCount <= 0) return;
  lockpickCount -= amount;
  showLockPicks();
}

void GameManager::EnemyKilled() {
  ++enemiesDefeated;
  if (Text* t = uicontroller ? componentOf<Text>(uicontroller->people_text_UI) : nullptr)
    t->setText(std::to_string(enemiesDefeated) + " / " + std::to_string(levelEnemies));
  CheckObjectives();
}

void GameManager::CheckObjectives() {
  // Needs both the mission's all-killed flag and an exact match of the counts. Later cash gains
  // can pass this test again and start further LevelComplete routines; claimEnd lets only one of
  // them through.
  if (allKilledComplete && enemiesDefeated == levelEnemies) startRoutine("LevelComplete", 1);
}

// True for the first caller only. The flag is shared by LevelComplete and LevelFailed, so a won
// mission can't also be lost, or the reverse.
bool GameManager::claimEnd() {
  if (missionEnded_) return false;
  missionEnded_ = true;
  return true;
}

Routine GameManager::LevelComplete(int delay) {
  co_await waitSeconds(delay);
  // Claimed after the wait, not before it: if completion starts with a delay of 3 and failure
  // right after it with a delay of 1, failure gets here first and completion then gives up.
  if (!claimEnd()) co_return;
  Time::setPlayTimeScale(0);
  if (uicontroller) uicontroller->LevelComplete();
}

Routine GameManager::LevelFailed(int delay) {
  co_await waitSeconds(delay);
  if (!claimEnd()) co_return;
  Time::setPlayTimeScale(0);
  if (uicontroller) uicontroller->LevelFailed();
}

void GameManager::LevelComplete_Direct(int delay) { startRoutine("LevelComplete", delay); }
void GameManager::LevelFailed_Direct(int delay) { startRoutine("LevelFailed", delay); }

void GameManager::UseItem() {
  if (ShopItem* item = currentItem.get()) item->sell(*this);
}

void GameManager::PauseGame(int val) {
  // The pause goes through the player's controller rather than to the global time scale, so
  // without a player this does nothing.
  if (ThirdPersonController* c = playerController()) c->PauseGame(val);
}

void GameManager::LockUnlockPlayerMovement(bool val) {
  if (ThirdPersonController* c = playerController()) c->lockMovement = val;
}

// The story triggers live in the world folder, above this one: they are called by name.
void GameManager::ConversationUpdate() {
  if (currentAreaOfBreak) currentAreaOfBreak->call("UpdatePointText");
}
void GameManager::ConversationComplete() {
  if (currentAreaOfBreak) currentAreaOfBreak->call("ConversationCompleted_OK");
}

// Finds the combat component by type name and calls the operation by name, so the compiler can't
// check either. The strings passed by the methods below must match the names PlayerScript answers
// to. A missing player gives the same warning as a missing component, and the press is dropped.
void GameManager::toPlayer(std::string_view operation) {
  Component* combat = player ? player->getComponent("PlayerScript") : nullptr;
  if (!combat) {
    Log::warning("GameManager on " + object().path() + ": the player has no PlayerScript for " +
                 std::string(operation));
    return;
  }
  combat->call(operation);
}

void GameManager::Switch_MeleeWeapon() { toPlayer("NextMeleeWeapon"); }
void GameManager::Switch_RangedWeapon() { toPlayer("NextRangedWeapon"); }
void GameManager::Switch_ThrowableWeapon() { toPlayer("NextThrowableWeapon"); }
void GameManager::SpecialAttack() { toPlayer("SpecialAttack"); }
void GameManager::Player_Firing() { toPlayer("Firing"); }
void GameManager::Player_StopFiring() { toPlayer("StopFiring"); }
void GameManager::MeleeAttackStart() { toPlayer("MeleeAttack_Start"); }
void GameManager::ThrowAttackStart() { toPlayer("ThrowWeaponAttack_Start"); }

void GameManager::WalkRun() {
  if (ThirdPersonController* c = playerController()) c->walkOnly = !c->walkOnly;
}

Routine GameManager::Thunder() {
  const Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  co_await waitRealSeconds(5);
  RenderSettings::setAmbientLight(white);
  co_await waitRealSeconds(0.1);
  RenderSettings::setAmbientLight(grey);
  co_await waitRealSeconds(0.1);
  RenderSettings::setAmbientLight(white);
  co_await waitRealSeconds(0.1);
  RenderSettings::setAmbientLight(grey);
  // Each round starts the next as a new routine, so the storm has no end of its own.
  startRoutine("Thunder");
}

void GameManager::reflect(Reflect<GameManager>& r) {
  AW_FIELDS(minimapCam, player, player_Cam, car_Cam, carControllers, uicontroller, audioManager, levelEnemies, Currency,
            cashRequired, healthRequired, lockpickCount, lockPickRequired, allKilledComplete, directional_Light,
            allowPublic_Firing, CharacterMeshes, CharacterHairProps, CharacterNPCs);
  AW_OPS(AddCash, RemoveCash, AddLockPick, RemoveLockPick, EnemyKilled, CheckObjectives, LevelComplete_Direct,
         LevelFailed_Direct, UseItem, PauseGame, LockUnlockPlayerMovement, ConversationUpdate, ConversationComplete,
         Switch_MeleeWeapon, Switch_RangedWeapon, Switch_ThrowableWeapon, SpecialAttack, WalkRun, Player_Firing,
         Player_StopFiring, MeleeAttackStart, ThrowAttackStart);
  // These routines are started by name in the code above, so a rename must change the strings
  // there too.
  AW_ROUTINES(LevelComplete, LevelFailed, Thunder);
  // PauseGame's value is a time scale, where 0 is a standstill, so its declared range ends at the
  // largest scale allowed.
  r.range("PauseGame", Range::between(0, Time::kMaxTimeScale));
}

}  // namespace aw
