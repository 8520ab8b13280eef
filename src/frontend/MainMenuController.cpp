/*
 * Drives the menu as a set of timed routines that swap panels around toggles of one fade panel. A
 * chosen level goes through SetRewardedPopup(), which either opens that level's popup or calls
 * LoadLevel(); from there it loads directly or by way of the character screen, which hands back
 * through StartMissionAfterCS(). currentLevel and SelectedLevel carry the choice between these
 * steps, so they must be set before the routines that read them. start() has to run first, since
 * it reads the stored progress and settings.
 */
#include "frontend/MainMenuController.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "frontend/CharacterSelect.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/Screens.h"
#include "frontend/StoredFlags.h"
#include "frontend/hintLoading.h"
#include "platform/application.h"
#include "platform/camera_rig.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

namespace {
constexpr int kLevels = 8;

void setInteractable(const Ref<SceneObject>& object, bool on) {
  if (Button* b = componentOf<Button>(object)) b->setInteractable(on);
}
void setCamera(const Ref<SceneObject>& object, bool on) {
  if (Camera* c = componentOf<Camera>(object)) c->setEnabled(on);
}
}  // namespace

void MainMenuController::start() {
  if (mainMenuController && mainMenuController.get() != this) {
    // A second menu leaves at once and touches nothing shared.
    Scene::destroy(object());
    return;
  }
  mainMenuController = this;
  if (allLevels.size() < kLevels)
    Log::warning("MainMenuController on " + object().path() + ": allLevels has " + std::to_string(allLevels.size()) +
                 " level buttons; levels beyond them cannot be chosen");
  if (RunningPlayerCharacterTarget.size() < RunningPlayerCharacter.size())
    Log::warning("MainMenuController on " + object().path() +
                 ": RunningPlayerCharacterTarget is shorter than RunningPlayerCharacter; the camera keeps its "
                 "target for the characters without one");

  LevelsUnlocked = Store::getInt(StoredKeys::LevelsUnlocked, 1);
  // A stored 0 is used as 1 and a stored 12 as 8. The clamp also keeps the button count below from
  // going negative.
  if (LevelsUnlocked < 1 || LevelsUnlocked > kLevels) {
    // Play never stores such a value; the stored one stays as it is.
    int used = std::clamp(LevelsUnlocked, 1, kLevels);
    Log::warning("stored setting \"LevelsUnlocked\" holds " + std::to_string(LevelsUnlocked) +
                 ", outside 1 to 8; the menu uses " + std::to_string(used));
    LevelsUnlocked = used;
  }
  graphicsQuality = Store::getInt(StoredKeys::Graphics, 1);
  // Both calls write the same value back to the store and set the two quality buttons; any other
  // stored number leaves them untouched.
  if (graphicsQuality == 0)
    LowQ();
  else if (graphicsQuality == 1)
    HighQ();
  RPU_LevelsPlayed = Store::getInt(StoredKeys::PlayedLevelsCount, 0);
  ShowRateUs = StoredFlags::GetBool(StoredKeys::isShowRateUs, true);

  // A one-time request: the flag is static and outlives the scene, so it is cleared below, or the
  // next menu would take this path again.
  if (DirectLS) {
    if (ShowRateUs) {
      // With exactly two levels unlocked the popup comes on each direct start, and the played
      // count is not touched.
      if (LevelsUnlocked == 2) {
        startRoutine("RPU_PopUp");
      } else if (RPU_LevelsPlayed > 2) {
        // A count starting at 0 is raised to 1, 2 and 3 by three direct starts; the fourth finds 3
        // > 2, shows the popup and begins again from 0.
        RPU_LevelsPlayed = 0;
        Store::setInt(StoredKeys::PlayedLevelsCount, 0);
        startRoutine("RPU_PopUp");
      } else {
        ++RPU_LevelsPlayed;
        Store::setInt(StoredKeys::PlayedLevelsCount, RPU_LevelsPlayed);
      }
    }
    DirectLS = false;
  } else {
    togglePanel(FadePanel);
    scheduleMenuItems();
  }

  // The smaller number keeps the index inside the list: 5 levels unlocked with 3 buttons enables
  // 3. Buttons past the limit are not switched off here, so they keep the state the scene gave
  // them.
  int enabled = std::min(LevelsUnlocked, static_cast<int>(allLevels.size()));
  for (int i = 0; i < enabled; ++i) setInteractable(allLevels[static_cast<std::size_t>(i)], true);

  // Must come before the call below, which returns at once while isCS is false.
  isCS = isCharacterSelection;
  RunningCharacterSwitch();
}

// Leaves only the selected character active and points the follow camera and the followers at it.
// When the selected index lies past the end of the list, every character is switched off and the
// camera and followers keep what they had.
void MainMenuController::RunningCharacterSwitch() {
  if (!isCS || RunningPlayerCharacter.empty()) return;
  for (std::size_t i = 0; i < RunningPlayerCharacter.size(); ++i) {
    if (static_cast<int>(i) != CharacterSelect::SelectedCharacterIndex) {
      setActive(RunningPlayerCharacter[i], false);
      continue;
    }
    setActive(RunningPlayerCharacter[i], true);
    // The target list may be shorter than the character list, so its size is checked separately.
    if (FollowCamera* cam = componentOf<FollowCamera>(MainCam); cam && i < RunningPlayerCharacterTarget.size())
      cam->SetTarget(RunningPlayerCharacterTarget[i].get());
    for (const Ref<SceneObject>& follower : PlayerFollowers) {
      if (CharacterSteering* steering = componentOf<CharacterSteering>(follower))
        steering->setTarget(RunningPlayerCharacter[i].get());
      setActive(follower, true);
    }
  }
}

void MainMenuController::playButtonSound() {
  if (!Button_Sound) return;
  if (AudioSource* s = getComponent<AudioSource>()) s->playOneShot(Button_Sound);
}

void MainMenuController::scheduleMenuItems() {
  for (const Ref<SceneObject>& item : MMItems)
    if (PlayUIAnim* anim = componentOf<PlayUIAnim>(item)) anim->invoke("PlayAnim", anim->delay);
}

void MainMenuController::swapCameras(bool toCharacterSelect) {
  setCamera(MainCam, !toCharacterSelect);
  setCamera(CSCam, toCharacterSelect);
}

// ----------------------------------------------------------------------------- screen transitions

void MainMenuController::PlayButton() {
  playButtonSound();
  startRoutine("MMToLS");
}

void MainMenuController::BackToMM() {
  playButtonSound();
  startRoutine("LSToMM");
}

void MainMenuController::BackToLS() {
  playButtonSound();
  startRoutine("CSToLS");
}

// FadePanel is toggled at 0, 1, 4 and 5 seconds. The loading screen replaces the main menu at 1
// second and gives way to level select at 5; the advert routine starts only then, so it does not
// hold up the change.
Routine MainMenuController::MMToLS() {
  scheduleMenuItems();
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  togglePanel(FadePanel);
  showScreen(loading, "loading");
  setActive(MMPanel, false);
  co_await waitSeconds(3);
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  showScreen(LSPanel, "level_select");
  setActive(loading, false);
  togglePanel(FadePanel);
  startRoutine("Consoli_Loading1");
}

Routine MainMenuController::LSToMM() {
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  setActive(LSPanel, false);
  showScreen(MMPanel, "main_menu");
  scheduleMenuItems();
  togglePanel(FadePanel);
  // Applies a character chosen since the menu started to the background scene again.
  RunningCharacterSwitch();
}

// Has the same timing as MMToLS(), with the cameras swapped at 5 seconds, just before the
// character panel is shown. CharacterSelector follows 2 seconds later.
Routine MainMenuController::LSToCS() {
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  togglePanel(FadePanel);
  showScreen(loading, "loading");
  setActive(LSPanel, false);
  co_await waitSeconds(3);
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  swapCameras(true);
  showScreen(CSPanel, "character_select");
  setActive(loading, false);
  togglePanel(FadePanel);
  co_await waitSeconds(2);
  setActive(CharacterSelector, true);
}

Routine MainMenuController::CSToLS() {
  togglePanel(FadePanel);
  co_await waitSeconds(0.5);
  // The selector goes off a second before the cameras and panels change back, at 1.5 seconds in
  // all.
  setActive(CharacterSelector, false);
  co_await waitSeconds(1);
  swapCameras(false);
  setActive(CSPanel, false);
  showScreen(LSPanel, "level_select");
  togglePanel(FadePanel);
}

// Relies on SelectedLevel, which LoadLevel() or LoadingLevelAfterRewarded() stored before opening
// the character screen.
void MainMenuController::StartMissionAfterCS() {
  setActive(CharacterSelector, false);
  setActive(CSPanel, false);
  swapCameras(false);
  startRoutine("LoadingLevel", SelectedLevel);
}

// ---------------------------------------------------------------------------------- choosing a level

SceneObject* MainMenuController::currentPopup() const {
  // Levels count from 1 and the list from 0, so level 3 reads element 2. Level 0, or one past the
  // end of the list, has no popup.
  if (currentLevel < 1 || currentLevel > static_cast<int>(RewardedVideoPopups.size())) return nullptr;
  return RewardedVideoPopups[static_cast<std::size_t>(currentLevel - 1)].get();
}

void MainMenuController::recordAttempt(int levelno) {
  // Keeps the highest level: with 5 stored, starting level 3 changes nothing. The default of 0
  // lets level 1 be recorded on a fresh store.
  if (Store::getInt(StoredKeys::LevelsAttempted, 0) < levelno) Store::setInt(StoredKeys::LevelsAttempted, levelno);
}

// Switches off both panels, as neither may stay up behind the loading screen whichever way the
// player came.
void MainMenuController::showLoadingScreen(bool advert) {
  togglePanel(FadePanel);
  setActive(LSPanel, false);
  setActive(MMPanel, false);
  showScreen(loading, "loading");
  hintLoading::startOn(loading);
  if (advert) startRoutine("Consoli_Loading2");
}

void MainMenuController::SetRewardedPopup(int levelno) {
  // Set before the test below, because currentPopup() reads it, as do the rewarded-video steps
  // later.
  currentLevel = levelno;
  // The default here is 1, so on a fresh store level 1 loads without a popup (1 < 1 fails), while
  // level 2 gets one if the list holds it.
  if (Store::getInt(StoredKeys::LevelsAttempted, 1) < levelno && currentPopup()) {
    ShowRewardedVideoPopup(levelno);
    return;
  }
  LoadLevel(levelno);
}

void MainMenuController::LoadLevel(int levelno) {
  if (isCharacterSelection) {
    // Only remembered here; the mission starts when StartMissionAfterCS() reads it.
    SelectedLevel = levelno;
    startRoutine("LSToCS");
  } else {
    startRoutine("LoadingLevel", levelno);
  }
}

// Records the attempt before the first wait, so it counts even if the scene is never loaded. The
// load comes 16 seconds after the start: 1 before the loading screen and 15 with it up, during
// which the advert routine runs alongside.
Routine MainMenuController::LoadingLevel(int levelno) {
  recordAttempt(levelno);
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  showLoadingScreen(true);
  co_await waitSeconds(15);
  Scene::load(levelno);
}

// The argument is not read: the popup is the one for currentLevel, which must already be set.
void MainMenuController::ShowRewardedVideoPopup(int) { toggleDialog(currentPopup(), "rewarded_video"); }

void MainMenuController::CancelRewardedVideoPopup() { toggleDialog(currentPopup(), "rewarded_video"); }

void MainMenuController::ShowRewardedVideo() { startRoutine("Consoli_RewardedVideo"); }

void MainMenuController::RewardedVideoCompleted() { startRoutine("LoadingLevelAfterRewarded"); }

Routine MainMenuController::LoadingLevelAfterRewarded() {
  // Once this is stored, choosing the same level again goes straight to LoadLevel().
  recordAttempt(currentLevel);
  if (isCharacterSelection) {
    SelectedLevel = currentLevel;
    startRoutine("LSToCS");
    co_return;
  }
  togglePanel(FadePanel);
  co_await waitSeconds(1);
  // No loading interstitial is asked for on this way, which follows a rewarded video.
  showLoadingScreen(false);
  co_await waitSeconds(15);
  Scene::load(currentLevel);
}

// ------------------------------------------------------------------------------------ rate-us popup

void MainMenuController::setRateUsButtons(bool interactable) {
  setInteractable(RPU_NotNowButton, interactable);
  setInteractable(RPU_RateButton, interactable);
}

Routine MainMenuController::RPU_PopUp() {
  setActive(RPU_Root, true);
  co_await waitSeconds(1);
  toggleDialog(RPU_Panel, "rate_us");
}

void MainMenuController::RPU_NotNow() {
  // The buttons stay off until RPU_NotNowWait() has hidden the root, so a second tap cannot toggle
  // the panel back.
  setRateUsButtons(false);
  toggleDialog(RPU_Panel, "rate_us");
  startRoutine("RPU_NotNowWait");
}

Routine MainMenuController::RPU_NotNowWait() {
  co_await waitSeconds(1);
  setActive(RPU_Root, false);
  setRateUsButtons(true);
}

void MainMenuController::RPU_RateUS() {
  setRateUsButtons(false);
  toggleDialog(RPU_Panel, "rate_us");
  startRoutine("RPU_RateUsWait");
}

Routine MainMenuController::RPU_RateUsWait() {
  // Stored before the wait, so the choice holds even if the game closes during it. The static
  // ShowRateUs picks it up at the next start().
  StoredFlags::SetBool(StoredKeys::isShowRateUs, false);
  co_await waitSeconds(1);
  setActive(RPU_Root, false);
  setRateUsButtons(true);
  // Comes last, so the popup is gone and its buttons are reset before the outside page opens.
  Rate();
}

// ------------------------------------------------------------------------------ settings and links

void MainMenuController::Settings() { toggleDialog(SettingsPanel, "settings"); }

void MainMenuController::showQuality(int quality) {
  Store::setInt(StoredKeys::Graphics, quality);
  // The button of the quality in use is the one that cannot be pressed: quality 0 disables lowQ
  // and enables highQ.
  if (Button* b = lowQ.get()) b->setInteractable(quality != 0);
  if (Button* b = highQ.get()) b->setInteractable(quality != 1);
}

void MainMenuController::HighQ() { showQuality(1); }
void MainMenuController::LowQ() { showQuality(0); }

void MainMenuController::More() {
  playButtonSound();
  Application::openURL(DeveloperPageURL);
}

void MainMenuController::Rate() {
  playButtonSound();
  Application::openURL(GamePageURL);
}

void MainMenuController::PrivacyPolicy() {
  playButtonSound();
  Application::openURL(PrivacyPolicyURL);
}

// The maker's other game has no page yet: its button only clicks.
void MainMenuController::Quillhaven() { playButtonSound(); }

// ----------------------------------------------------------------------------------------- adverts

void MainMenuController::CallAdCouroutine(ConsoliAdCalls AdCall) {
  switch (AdCall) {
    case ConsoliAdCalls::MainMenu: startRoutine("Consoli_MainMenu"); break;
    case ConsoliAdCalls::Loading1: startRoutine("Consoli_Loading1"); break;
    case ConsoliAdCalls::Loading2: startRoutine("Consoli_Loading2"); break;
    case ConsoliAdCalls::RewardedVideo: startRoutine("Consoli_RewardedVideo"); break;
  }
}

Routine MainMenuController::Consoli_MainMenu() { co_await waitSeconds(1); }

Routine MainMenuController::Consoli_Loading1() {
  co_await waitSeconds(1);
  // Looked up after the wait, and without an ads manager the routine simply ends.
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->ShowInterstitial(1);
    ads->ShowBanner(8);
  }
}

Routine MainMenuController::Consoli_Loading2() {
  co_await waitSeconds(1);
  if (AdsManager* ads = AdsManager::Instance.get()) {
    ads->ShowInterstitial(2);
    // Takes down the banner that Consoli_Loading1() put up over level select.
    ads->HideBanner();
  }
}

Routine MainMenuController::Consoli_RewardedVideo() {
  co_await waitSeconds(1);
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowRewardedVideo(6);
}

void MainMenuController::reflect(Reflect<MainMenuController>& r) {
  // LevelsUnlocked, graphicsQuality and RPU_LevelsPlayed are left out, since start() fills them
  // from the store.
  AW_FIELDS(MainCam, CSCam, Button_Sound, MMItems, MMPanel, LSItems, LSPanel, CSPanel, FadePanel, allLevels, loading,
            SettingsPanel, lowQ, highQ, isCharacterSelection, CharacterSelector, RunningPlayerCharacter,
            RunningPlayerCharacterTarget, PlayerFollowers, RPU_Root, RPU_Panel, RPU_RateButton, RPU_NotNowButton,
            RewardedVideoPopups, DeveloperPageURL, GamePageURL, PrivacyPolicyURL);
  AW_OPS(PlayButton, BackToMM, BackToLS, StartMissionAfterCS, SetRewardedPopup, LoadLevel, ShowRewardedVideoPopup,
         ShowRewardedVideo, CancelRewardedVideoPopup, RewardedVideoCompleted, RPU_NotNow, RPU_RateUS, Settings, HighQ,
         LowQ, More, Rate, Quillhaven, PrivacyPolicy, CallAdCouroutine, RunningCharacterSwitch);
  // startRoutine() is given these names as strings, so renaming a routine means changing its
  // callers' strings as well, which the compiler does not check.
  AW_ROUTINES(MMToLS, LSToMM, LSToCS, CSToLS, LoadingLevel, LoadingLevelAfterRewarded, RPU_PopUp, RPU_NotNowWait,
              RPU_RateUsWait, Consoli_MainMenu, Consoli_Loading1, Consoli_Loading2, Consoli_RewardedVideo);
}

}  // namespace aw
