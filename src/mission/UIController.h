// The mission's screens: intro, pause, inventory, end screens and what follows them, the car
// input mode and the cash texts. One per mission scene, on the object named "UIController".
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class GameManager;
class Image;
class Text;
struct Picture;
struct AudioClip;

class UIController : public Behaviour {
  AW_TYPE(UIController, Behaviour)
 public:
  Ref<GameManager> gm;
  Ref<SceneObject> controls;
  Ref<SceneObject> InGameUI;
  Ref<SceneObject> vehicleControls;
  static inline bool isSteering = true;  // in memory only: steering wheel (true) or buttons
  Ref<SceneObject> steerUI_Car;
  Ref<SceneObject> buttonUI_Car;
  Ref<SceneObject> LevelCompletePanel;
  Ref<SceneObject> LevelFailedPanel;
  Ref<SceneObject> PausePanel;
  Ref<SceneObject> FadePanel;
  Ref<SceneObject> loading;
  Ref<SceneObject> levelTitle;
  Ref<SceneObject> Tutorial_Intro_Panel;
  Ref<SceneObject> blockedAreaText;
  Ref<SceneObject> cash_text_UI;
  Ref<SceneObject> cash_image_UI;
  Ref<SceneObject> people_text_UI;
  Ref<SceneObject> lockPick_Count_UI;
  Ref<Text> throw_Count_UI;
  Ref<Text> gunAmmo_Count_UI;
  Ref<SceneObject> EnterCarDoor_UI;
  Ref<SceneObject> ExitCarDoor_UI;
  Ref<SceneObject> LockPick_UI;
  bool isShop = false;
  const Picture* CurrencyImage = nullptr;
  std::vector<Ref<SceneObject>> Shops;
  Ref<SceneObject> InventoryPanel;
  std::vector<Ref<Image>> Detail_Section;
  const Picture* noWeaponImage = nullptr;
  const Picture* NoThrowWeaponUIButtonImage = nullptr;
  const AudioClip* buttonPress = nullptr;

  void awake() override;
  void start() override;
  // The back key pauses play and, with the pause panel open, resumes it.
  void update() override;

  Routine StartingShashka();
  void PauseGame();
  void ResumeGame();
  void OpenCloseInventory();
  void CloseAllDetailPanels();
  void LevelComplete();
  void LevelFailed();
  void LoadNextLevel();
  Routine Loading();
  Routine GameFinishLoading();
  void Restart();
  void GoToMainMenu();
  void ChangeDriveInput();
  void DisplayCurrencyAmount(float value);

 private:
  void findManager();
  void playButtonPress();
  void setCarListener(bool on);
  // The shared steps of the two loading routines; `seconds` the loading screen stays.
  Routine showLoadingScreen(double seconds);
};

}  // namespace aw
