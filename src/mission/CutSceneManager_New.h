// The mission's intro cutscenes: staged views with captions, each followed by a story line
// typed on black; after the last one the screen goes to the player.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class UIController;

class CutSceneManager_New : public Behaviour {
  AW_TYPE(CutSceneManager_New, Behaviour)
 public:
  bool hasCutscene = false;
  std::vector<Ref<SceneObject>> Intro_CutScenes;
  std::vector<Ref<SceneObject>> cutscenes_Texts_Black;
  std::vector<Ref<SceneObject>> cutscenes_Texts_Cam;
  int currentCutScene = 0;
  int currentText = 0;
  int currentTextCam = 0;
  Ref<UIController> uicontroller;

  void start() override;
  void StartCutScenes(int cutSceneNo);
  Routine PlayCutScene(int cutSceneNo);

 private:
  void handOver();
};

}  // namespace aw
