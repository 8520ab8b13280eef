#include "mission/UIController.h"

#include "ads/AdsManager.h"
#include "frontend/MainMenuController.h"
#include "frontend/hintLoading.h"
#include "mission/CutSceneManager_New.h"
#include "mission/GameManager.h"
#include "mission/NumberText.h"
#include "mission/StoredFlags.h"
#include "platform/character.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

namespace {
constexpr int kLastMission = 8;
constexpr double kIntroWait = 2.5;
}  // namespace

void UIController::findManager() {
  if (gm) return;
  gm = Scene::findComponentOn<GameManager>("GameManager");
}

// The mission manager's start writes the first cash text through gm, so gm is found as soon as
// this controller exists.
void UIController::awake() { findManager(); }

void UIController::start() {
  Time::setTimeScale(0);
  findManager();
  isSteering = true;
  startRoutine("StartingShashka");
  Cursor::setVisible(true);
  if (Image* img = componentOf<Image>(cash_image_UI)) img->sprite = CurrencyImage;
}

Routine UIController::StartingShashka() {
  Ref<CutSceneManager_New> cutscenes = gm ? gm->getComponent<CutSceneManager_New>() : nullptr;
  bool hasCutscene = cutscenes && cutscenes->hasCutscene;
  togglePanel(levelTitle);
  co_await waitSeconds(kIntroWait);
  if (!hasCutscene) {
    togglePanel(levelTitle);
    if (AudioSource* s = componentOf<AudioSource>(levelTitle)) s->play();
    co_await waitSeconds(kIntroWait);
    togglePanel(FadePanel);
    if (Camera* cam = gm ? componentOf<Camera>(gm->player_Cam) : nullptr) cam->setEnabled(true);
    togglePanel(Tutorial_Intro_Panel);
  } else {
    if (AudioSource* s = componentOf<AudioSource>(levelTitle)) s->play();
    togglePanel(levelTitle);
    co_await waitSeconds(kIntroWait);
    togglePanel(FadePanel);
    if (cutscenes) cutscenes->StartCutScenes(0);
  }
}

void UIController::playButtonPress() {
  if (!buttonPress) return;
  if (AudioSource* s = getComponent<AudioSource>()) s->playOneShot(buttonPress);
}

void UIController::setPlayerTimeScale(float value) {
  if (ThirdPersonController* c = gm ? gm->playerController() : nullptr) c->timeScale = value;
}

void UIController::setCarListener(bool on) {
  if (AudioListener* l = Scene::findComponentOn<AudioListener>("CarCamera")) l->setEnabled(on);
}

void UIController::PauseGame() {
  setActive(controls, false);
  Time::setTimeScale(0);
  setPlayerTimeScale(0);
  setCarListener(false);
  playButtonPress();
  togglePanel(PausePanel);
  AdsManager::requestInterstitial(3);
}

void UIController::ResumeGame() {
  setActive(controls, true);
  Time::setTimeScale(1);
  setPlayerTimeScale(1);
  setCarListener(true);
  playButtonPress();
  togglePanel(PausePanel);
}

void UIController::OpenCloseInventory() {
  playButtonPress();
  float next = Time::timeScale() == 1 ? 0.0f : 1.0f;
  setPlayerTimeScale(next);
  Time::setTimeScale(next);
  togglePanel(InventoryPanel);
}

void UIController::CloseAllDetailPanels() {
  playButtonPress();
  for (auto& img : Detail_Section)
    if (img) img->object().setActive(false);
}

void UIController::LevelComplete() {
  setActive(InGameUI, false);
  setActive(vehicleControls, false);
  togglePanel(LevelCompletePanel);
  int unlocked = Store::getInt(StoredKeys::LevelsUnlocked);
  int n = Scene::buildIndex();
  if (unlocked <= n && n <= kLastMission - 1) Store::setInt(StoredKeys::LevelsUnlocked, n + 1);
  AdsManager::requestInterstitial(4);
}

void UIController::LevelFailed() {
  setActive(InGameUI, false);
  setActive(vehicleControls, false);
  togglePanel(LevelFailedPanel);
  AdsManager::requestInterstitial(5);
}

void UIController::LoadNextLevel() {
  playButtonPress();
  startRoutine(Scene::buildIndex() == kLastMission ? "GameFinishLoading" : "Loading");
}

Routine UIController::showLoadingScreen(double seconds) {
  if (TweenPanel* fade = componentOf<TweenPanel>(FadePanel)) {
    fade->setRealTime(true);
    fade->setDuration(1);
  }
  togglePanel(FadePanel);
  co_await waitRealSeconds(1);
  togglePanel(FadePanel);
  setActive(loading, true);
  if (Transform* hints = loading ? loading->transform().find("hints") : nullptr)
    if (hintLoading* rotator = hints->object().getComponent<hintLoading>()) rotator->startRoutine("ShowHints");
  co_await waitRealSeconds(seconds);
}

Routine UIController::Loading() {
  co_await showLoadingScreen(10);
  MainMenuController::DirectLS = true;
  Scene::load(0);
}

Routine UIController::GameFinishLoading() {
  co_await showLoadingScreen(8);
  Scene::load(0);
}

void UIController::Restart() {
  playButtonPress();
  Scene::load(Scene::buildIndex());
}

void UIController::GoToMainMenu() {
  playButtonPress();
  MainMenuController::DirectLS = false;
  Scene::load(0);
}

void UIController::ChangeDriveInput() {
  isSteering = !isSteering;
  setActive(steerUI_Car, isSteering);
  setActive(buttonUI_Car, !isSteering);
}

void UIController::DisplayCurrencyAmount(float value) {
  std::string text = formatGeneral(value) + (gm ? gm->Currency : std::string());
  if (Text* t = componentOf<Text>(cash_text_UI)) t->setText(text);
  if (!isShop) return;
  for (auto& shop : Shops)
    if (shop) shop->sendMessage("SetFooterCurrencyAmount", text);
}

void UIController::reflect(Reflect<UIController>& r) {
  r.field("gm", &UIController::gm)
      .field("controls", &UIController::controls)
      .field("InGameUI", &UIController::InGameUI)
      .field("vehicleControls", &UIController::vehicleControls)
      .field("steerUI_Car", &UIController::steerUI_Car)
      .field("buttonUI_Car", &UIController::buttonUI_Car)
      .field("LevelCompletePanel", &UIController::LevelCompletePanel)
      .field("LevelFailedPanel", &UIController::LevelFailedPanel)
      .field("PausePanel", &UIController::PausePanel)
      .field("FadePanel", &UIController::FadePanel)
      .field("loading", &UIController::loading)
      .field("levelTitle", &UIController::levelTitle)
      .field("Tutorial_Intro_Panel", &UIController::Tutorial_Intro_Panel)
      .field("blockedAreaText", &UIController::blockedAreaText)
      .field("cash_text_UI", &UIController::cash_text_UI)
      .field("cash_image_UI", &UIController::cash_image_UI)
      .field("people_text_UI", &UIController::people_text_UI)
      .field("lockPick_Count_UI", &UIController::lockPick_Count_UI)
      .field("throw_Count_UI", &UIController::throw_Count_UI)
      .field("gunAmmo_Count_UI", &UIController::gunAmmo_Count_UI)
      .field("EnterCarDoor_UI", &UIController::EnterCarDoor_UI)
      .field("ExitCarDoor_UI", &UIController::ExitCarDoor_UI)
      .field("LockPick_UI", &UIController::LockPick_UI)
      .field("isShop", &UIController::isShop)
      .field("CurrencyImage", &UIController::CurrencyImage)
      .field("Shops", &UIController::Shops)
      .field("InventoryPanel", &UIController::InventoryPanel)
      .field("Detail_Section", &UIController::Detail_Section)
      .field("noWeaponImage", &UIController::noWeaponImage)
      .field("NoThrowWeaponUIButtonImage", &UIController::NoThrowWeaponUIButtonImage)
      .field("buttonPress", &UIController::buttonPress);
  r.op("PauseGame", &UIController::PauseGame)
      .op("ResumeGame", &UIController::ResumeGame)
      .op("OpenCloseInventory", &UIController::OpenCloseInventory)
      .op("CloseAllDetailPanels", &UIController::CloseAllDetailPanels)
      .op("LevelComplete", &UIController::LevelComplete)
      .op("LevelFailed", &UIController::LevelFailed)
      .op("LoadNextLevel", &UIController::LoadNextLevel)
      .op("Restart", &UIController::Restart)
      .op("GoToMainMenu", &UIController::GoToMainMenu)
      .op("ChangeDriveInput", &UIController::ChangeDriveInput)
      .op("DisplayCurrencyAmount", &UIController::DisplayCurrencyAmount);
  r.routine("StartingShashka", &UIController::StartingShashka)
      .routine("Loading", &UIController::Loading)
      .routine("GameFinishLoading", &UIController::GameFinishLoading);
}

}  // namespace aw
