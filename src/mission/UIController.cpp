/*
 * Drives a mission's screens by toggling panels, switching objects on and off and changing the
 * play time scale. Starting the controller launches a timed intro, which ends by enabling the
 * player's camera or by handing over to the first cutscene. From then on the public operations and
 * the back key do the work. Pausing, resuming and the inventory pair a panel toggle with a time
 * scale change, and the end screens hide the play interface first. Each way out of the mission
 * ends in a scene load: a restart reloads the current index, the others load scene 0.
 */
#include "mission/UIController.h"

#include "ads/AdsManager.h"
#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "frontend/hintLoading.h"
#include "mission/CutSceneManager_New.h"
#include "mission/GameManager.h"
#include "mission/NumberText.h"
#include "mission/ShopScreen.h"
#include "platform/character.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

namespace {
// Build index of the final mission. Indices below it can unlock a successor; this one leads to the
// closing load instead.
constexpr int kLastMission = 8;
constexpr double kIntroWait = 2.5;
}  // namespace

void UIController::findManager() {
  // A reference already set is kept, so the second call from start only searches when awake found
  // no manager.
  if (gm) return;
  gm = Scene::findComponentOn<GameManager>("GameManager");
}

// The mission manager's start writes the first cash text through gm, so gm is found as soon as
// this controller exists.
void UIController::awake() { findManager(); }

void UIController::start() {
  // Only the global scale: the player's controller releases it at the end of this frame.
  Time::setTimeScale(0);
  findManager();
  // The flag is static and outlives the scene, so without this reset the last mission's choice
  // would carry over.
  isSteering = true;
  startRoutine("StartingShashka");
  Cursor::setVisible(true);
  if (Image* img = componentOf<Image>(cash_image_UI)) img->sprite = CurrencyImage;
}

void UIController::update() {
  if (!Input::backPressed()) return;
  const TweenPanel* pause = componentOf<TweenPanel>(PausePanel);
  // The open panel is tested first, so back resumes before it can pause again. The end screens
  // hide InGameUI, which keeps back from pausing over them.
  if (pause && pause->isOpen())
    ResumeGame();
  else if (InGameUI && InGameUI->activeInHierarchy() && PausePanel)
    PauseGame();
}

// Both branches wait twice, 2.5 + 2.5 = 5 seconds, before the fade panel is toggled.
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
    // Tested again because the component may have gone during the waits.
    if (cutscenes) cutscenes->StartCutScenes(0);
  }
}

void UIController::playButtonPress() {
  if (!buttonPress) return;
  if (AudioSource* s = getComponent<AudioSource>()) s->playOneShot(buttonPress);
}

void UIController::setCarListener(bool on) {
  if (AudioListener* l = Scene::findComponentOn<AudioListener>("CarCamera")) l->setEnabled(on);
}

// Pause and resume flip the same panel, so calls must alternate: two pauses in a row would flip it
// twice while play stays stopped.
void UIController::PauseGame() {
  setActive(controls, false);
  Time::setPlayTimeScale(0);
  setCarListener(false);
  playButtonPress();
  togglePanel(PausePanel);
  AdsManager::requestInterstitial(3);
}

void UIController::ResumeGame() {
  setActive(controls, true);
  Time::setPlayTimeScale(1);
  setCarListener(true);
  playButtonPress();
  togglePanel(PausePanel);
}

void UIController::OpenCloseInventory() {
  playButtonPress();
  // Any scale other than exactly 1 counts as stopped and goes to 1.
  Time::setPlayTimeScale(Time::timeScale() == 1 ? 0.0f : 1.0f);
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
  // Progress only moves forward. Finishing index 3 with 3 stored writes 4; replaying index 2 with
  // 5 stored writes nothing, nor does index 8, which has no successor.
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

// Waits and fade run in real time, so they finish even with play time at 0. The one-second wait
// matches the fade's duration; change both together.
Routine UIController::showLoadingScreen(double seconds) {
  if (TweenPanel* fade = componentOf<TweenPanel>(FadePanel)) {
    fade->setRealTime(true);
    fade->setDuration(1);
  }
  togglePanel(FadePanel);
  co_await waitRealSeconds(1);
  togglePanel(FadePanel);
  setActive(loading, true);
  hintLoading::startOn(loading);
  co_await waitRealSeconds(seconds);
}

Routine UIController::Loading() {
  co_await showLoadingScreen(10);
  // Loading and GoToMainMenu both load scene 0 and differ in this flag, so it must be set before
  // the load.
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
  // The currency text follows the number: 1040 with "$" gives "1040$". Seven significant digits
  // are kept, so 12345678 shows as 1.234568E+07.
  std::string text = formatGeneral(value) + (gm ? gm->Currency : std::string());
  if (Text* t = componentOf<Text>(cash_text_UI)) t->setText(text);
  if (!isShop) return;
  for (auto& shop : Shops)
    if (ShopScreen* root = componentOf<ShopScreen>(shop))
      if (Text* footer = root->footerCurrencyAmount()) footer->setText(text);
}

void UIController::reflect(Reflect<UIController>& r) {
  AW_FIELDS(gm, controls, InGameUI, vehicleControls, steerUI_Car, buttonUI_Car, LevelCompletePanel, LevelFailedPanel,
            PausePanel, FadePanel, loading, levelTitle, Tutorial_Intro_Panel, blockedAreaText, cash_text_UI,
            cash_image_UI, people_text_UI, lockPick_Count_UI, throw_Count_UI, gunAmmo_Count_UI, EnterCarDoor_UI,
            ExitCarDoor_UI, LockPick_UI, isShop, CurrencyImage, Shops, InventoryPanel, Detail_Section, noWeaponImage,
            NoThrowWeaponUIButtonImage, buttonPress);
  AW_OPS(PauseGame, ResumeGame, OpenCloseInventory, CloseAllDetailPanels, LevelComplete, LevelFailed, LoadNextLevel,
         Restart, GoToMainMenu, ChangeDriveInput, DisplayCurrencyAmount);
  // Routines are started by name as text, so renaming one means changing its startRoutine string
  // too.
  AW_ROUTINES(StartingShashka, Loading, GameFinishLoading);
}

}  // namespace aw
