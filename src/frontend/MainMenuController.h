// The front end's menu: main menu, level select, the way to the character screen and back, the
// loading screen before a mission, settings and outside links, the rate-us popup and the
// rewarded-video popups of new levels. Its process-wide values carry choices across scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct AudioClip;
class Button;

class MainMenuController : public Behaviour {
  AW_TYPE(MainMenuController, Behaviour)
 public:
  AW_ENUM(ConsoliAdCalls, 0, MainMenu, Loading1, Loading2, RewardedVideo)

  Ref<SceneObject> MainCam;  // carries the follow camera of the menu's background
  Ref<SceneObject> CSCam;
  int LevelsUnlocked = 1;  // the stored value, read at start
  const AudioClip* Button_Sound = nullptr;
  std::vector<Ref<SceneObject>> MMItems;  // each with a PlayUIAnim
  Ref<SceneObject> MMPanel;
  std::vector<Ref<SceneObject>> LSItems;
  Ref<SceneObject> LSPanel;
  Ref<SceneObject> CSPanel;
  Ref<SceneObject> FadePanel;
  std::vector<Ref<SceneObject>> allLevels;  // element i starts level i + 1
  Ref<SceneObject> loading;                 // its child "hints" rotates the hints
  Ref<SceneObject> SettingsPanel;
  Ref<Button> lowQ;
  Ref<Button> highQ;
  int graphicsQuality = 1;  // the stored value, read at start
  bool isCharacterSelection = false;
  static inline bool isCS = false;  // in memory only: the build uses character selection
  Ref<SceneObject> CharacterSelector;
  int SelectedLevel = 0;
  std::vector<Ref<SceneObject>> RunningPlayerCharacter;
  std::vector<Ref<SceneObject>> RunningPlayerCharacterTarget;
  std::vector<Ref<SceneObject>> PlayerFollowers;
  Ref<SceneObject> RPU_Root;
  Ref<SceneObject> RPU_Panel;
  Ref<SceneObject> RPU_RateButton;
  Ref<SceneObject> RPU_NotNowButton;
  int RPU_LevelsPlayed = 0;  // the stored value, read at start
  // In memory only: survive scene loads, start afresh with the process.
  static inline bool DirectLS = false;   // open the front end straight on level select
  static inline bool ShowRateUs = true;  // the rate-us popup may be shown in this run
  static inline Ref<MainMenuController> mainMenuController;
  int currentLevel = 0;
  std::vector<Ref<SceneObject>> RewardedVideoPopups = std::vector<Ref<SceneObject>>(10);
  // The outside addresses (settings): the maker's store page, this game's, the privacy policy.
  std::string DeveloperPageURL;
  std::string GamePageURL;
  std::string PrivacyPolicyURL;

  void start() override;

  void PlayButton();
  void BackToMM();
  void BackToLS();
  void StartMissionAfterCS();
  Routine MMToLS();
  Routine LSToMM();
  Routine LSToCS();
  Routine CSToLS();

  void SetRewardedPopup(int levelno);
  void LoadLevel(int levelno);
  Routine LoadingLevel(int levelno);
  void ShowRewardedVideoPopup(int levelno);
  void ShowRewardedVideo();
  void CancelRewardedVideoPopup();
  void RewardedVideoCompleted();
  Routine LoadingLevelAfterRewarded();

  Routine RPU_PopUp();
  Routine RPU_NotNowWait();
  Routine RPU_RateUsWait();
  void RPU_NotNow();
  void RPU_RateUS();

  void Settings();
  void HighQ();
  void LowQ();
  void More();
  void Rate();
  void Quillhaven();
  void PrivacyPolicy();

  void CallAdCouroutine(ConsoliAdCalls AdCall);
  Routine Consoli_MainMenu();
  Routine Consoli_Loading1();
  Routine Consoli_Loading2();
  Routine Consoli_RewardedVideo();

  void RunningCharacterSwitch();

 private:
  void playButtonSound();
  void scheduleMenuItems();
  void swapCameras(bool toCharacterSelect);
  void setRateUsButtons(bool interactable);
  void showQuality(int quality);
  // The popup of the current level, or null for a level without one.
  SceneObject* currentPopup() const;
  // The loading screen with its hints; `advert` asks for the loading interstitial too.
  void showLoadingScreen(bool advert);
  // Records a level as attempted when it is above every level started before.
  static void recordAttempt(int levelno);
};

}  // namespace aw
