#include "mission/GameManager.h"

#include "frontend/CharacterSelect.h"
#include "frontend/MainMenuController.h"
#include "mission/StoredFlags.h"
#include "mission/UIController.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "player/vHealthItem.h"

namespace aw {

ThirdPersonController* GameManager::playerController() const {
  return player ? player->getComponent<ThirdPersonController>() : nullptr;
}

void GameManager::start() {
  if (!player) Log::fieldWarning(*this, "player", "is not set: pausing, item use and locked movement reach no one");
  Screen::setResolution(1024, 576, true);
  graphicsQuality = Store::getInt(StoredKeys::Graphics, 1);
  cashEarned = 500;
  if (uicontroller) uicontroller->DisplayCurrencyAmount(500);
  // Scene 4's sun keeps the shadows its scene data gives.
  if (Scene::buildIndex() != 4 && directional_Light) {
    if (Light* sun = directional_Light->getComponent<Light>()) {
      if (graphicsQuality == 1)
        sun->shadows = LightShadows::Soft;
      else if (graphicsQuality == 0)
        sun->shadows = LightShadows::None;
    }
  }
  if (MainMenuController::isCS) dressChosenCharacter();
}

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
  if (allKilledComplete && enemiesDefeated == levelEnemies) startRoutine("LevelComplete", 1);
}

bool GameManager::claimEnd() {
  if (missionEnded_) return false;
  missionEnded_ = true;
  return true;
}

Routine GameManager::LevelComplete(int delay) {
  co_await waitSeconds(delay);
  if (!claimEnd()) co_return;
  if (ThirdPersonController* c = playerController()) c->timeScale = 0;
  if (uicontroller) uicontroller->LevelComplete();
}

Routine GameManager::LevelFailed(int delay) {
  co_await waitSeconds(delay);
  if (!claimEnd()) co_return;
  if (ThirdPersonController* c = playerController())
    c->timeScale = 0;
  else
    Time::setTimeScale(0);
  if (uicontroller) uicontroller->LevelFailed();
}

void GameManager::LevelComplete_Direct(int delay) { startRoutine("LevelComplete", delay); }
void GameManager::LevelFailed_Direct(int delay) { startRoutine("LevelFailed", delay); }

void GameManager::handOver(vHealthItem& item) {
  if (AudioSource* s = item.getComponent<AudioSource>()) s->play();
  if (Collider* c = item.getComponent<Collider>()) c->setEnabled(false);
  setActive(item.buyButton, false);
  if (item.buyText) item.buyText->setText("");
  item.invoke("ActivateItemUse", 1);
}

void GameManager::UseItem() {
  vHealthItem* item = currentItem.get();
  if (!item) return;
  switch (item->Item_Type) {
    case vHealthItem::ItemType::Drink_Item: {
      ThirdPersonController* c = playerController();
      if (!c || c->currentHealth >= c->maxHealth) return;
      ++HealthConsumed;
      c->currentHealth += item->value;
      if (HealthDisplay* hud = componentOf<HealthDisplay>(item->hud)) hud->setHealth(c->currentHealth);
      RemoveCash(item->item_cost);
      handOver(*item);
      if (HealthConsumed == item->noOfBought) item->NoOfBought.invoke();
      item->ThisBought.invoke();
      break;
    }
    case vHealthItem::ItemType::LockPick:
      AddLockPick(static_cast<int>(item->value));
      RemoveCash(item->item_cost);
      handOver(*item);
      break;
    case vHealthItem::ItemType::MeleeWeapon:
    case vHealthItem::ItemType::ThrowWeapon:
    case vHealthItem::ItemType::RangedWeapon:
      // Weapons are the player's; sold once the player's weapon lists exist.
      Log::warning("UseItem: weapon sales need the player's weapon lists");
      break;
  }
}

void GameManager::PauseGame(int val) {
  if (ThirdPersonController* c = playerController()) c->PauseGame(val);
}

void GameManager::LockUnlockPlayerMovement(bool val) {
  if (ThirdPersonController* c = playerController()) c->lockMovement = val;
}

void GameManager::callOnStoryTrigger(const char* operation) {
  Behaviour* trigger = currentAreaOfBreak.get();
  const TypeInfo* type = trigger ? trigger->typeInfo() : nullptr;
  if (const OperationInfo* op = type ? type->operation(operation) : nullptr)
    callOperation(*type, *op, static_cast<Component*>(trigger), {});
}

void GameManager::ConversationUpdate() { callOnStoryTrigger("UpdatePointText"); }
void GameManager::ConversationComplete() { callOnStoryTrigger("ConversationCompleted_OK"); }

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
  startRoutine("Thunder");
}

void GameManager::reflect(Reflect<GameManager>& r) {
  r.field("minimapCam", &GameManager::minimapCam)
      .field("player", &GameManager::player)
      .field("player_Cam", &GameManager::player_Cam)
      .field("car_Cam", &GameManager::car_Cam)
      .field("carControllers", &GameManager::carControllers)
      .field("uicontroller", &GameManager::uicontroller)
      .field("audioManager", &GameManager::audioManager)
      .field("levelEnemies", &GameManager::levelEnemies)
      .field("Currency", &GameManager::Currency)
      .field("cashRequired", &GameManager::cashRequired)
      .field("healthRequired", &GameManager::healthRequired)
      .field("lockpickCount", &GameManager::lockpickCount)
      .field("lockPickRequired", &GameManager::lockPickRequired)
      .field("allKilledComplete", &GameManager::allKilledComplete)
      .field("directional_Light", &GameManager::directional_Light)
      .field("allowPublic_Firing", &GameManager::allowPublic_Firing)
      .field("CharacterMeshes", &GameManager::CharacterMeshes)
      .field("CharacterHairProps", &GameManager::CharacterHairProps)
      .field("CharacterNPCs", &GameManager::CharacterNPCs);
  r.op("AddCash", &GameManager::AddCash)
      .op("RemoveCash", &GameManager::RemoveCash)
      .op("AddLockPick", &GameManager::AddLockPick)
      .op("RemoveLockPick", &GameManager::RemoveLockPick)
      .op("EnemyKilled", &GameManager::EnemyKilled)
      .op("CheckObjectives", &GameManager::CheckObjectives)
      .op("LevelComplete_Direct", &GameManager::LevelComplete_Direct)
      .op("LevelFailed_Direct", &GameManager::LevelFailed_Direct)
      .op("UseItem", &GameManager::UseItem)
      .op("PauseGame", &GameManager::PauseGame)
      .op("LockUnlockPlayerMovement", &GameManager::LockUnlockPlayerMovement)
      .op("ConversationUpdate", &GameManager::ConversationUpdate)
      .op("ConversationComplete", &GameManager::ConversationComplete);
  r.routine("LevelComplete", &GameManager::LevelComplete)
      .routine("LevelFailed", &GameManager::LevelFailed)
      .routine("Thunder", &GameManager::Thunder);
}

}  // namespace aw
