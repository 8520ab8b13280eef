/*
 * Plays the intro cutscenes in turn and then gives the screen to the player. PlayCutScene shows
 * one view with its caption and its line on black, moves the three counters on and starts itself
 * again until the list is used up; handOver then ends the intro. Entries that are unset or out of
 * range are skipped, but the waits still run.
 */
#include "mission/CutSceneManager_New.h"

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/tween.h"

namespace aw {

namespace {
// The element, when the list reaches that far and it is set.
Ref<SceneObject> at(const std::vector<Ref<SceneObject>>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : nullptr;
}
}  // namespace

void CutSceneManager_New::start() { uicontroller = Scene::findComponentOn<UIController>("UIController"); }

void CutSceneManager_New::StartCutScenes(int cutSceneNo) { startRoutine("PlayCutScene", cutSceneNo); }

// One pass waits 9 seconds (1 + 4 + 2 + 2). Caption and fade panel are each toggled twice, which
// brings them back to the state they started in.
Routine CutSceneManager_New::PlayCutScene(int k) {
  // Held by handle: any of them may be destroyed during the waits.
  Ref<SceneObject> scene = at(Intro_CutScenes, k);
  if (scene) scene->setActive(true);
  co_await waitSeconds(1);
  Ref<SceneObject> caption = at(cutscenes_Texts_Cam, currentTextCam);
  if (caption) togglePanel(caption);
  if (AudioSource* s = scene ? scene->getComponent<AudioSource>() : nullptr) s->play();
  co_await waitSeconds(4);
  if (caption) togglePanel(caption);
  if (uicontroller) togglePanel(uicontroller->FadePanel);
  co_await waitSeconds(2);
  Ref<SceneObject> line = at(cutscenes_Texts_Black, currentText);
  if (line) line->setActive(true);
  co_await waitSeconds(2);
  if (line) line->setActive(false);
  if (scene) scene->setActive(false);
  if (uicontroller) togglePanel(uicontroller->FadePanel);
  ++currentCutScene;
  ++currentText;
  ++currentTextCam;
  // With three scenes the counter reaches 3 after the last pass, and 3 > 2 hands over. The cast
  // makes the limit -1 for an empty list, where the unsigned size minus one would wrap round to a
  // huge number.
  if (currentCutScene > static_cast<int>(Intro_CutScenes.size()) - 1)
    handOver();
  else
    startRoutine("PlayCutScene", currentCutScene);
}

// Ends the intro as UIController::StartingShashka does for a mission without cutscenes, with the
// camera on and the tutorial panel toggled, and also clears up what the cutscenes used.
void CutSceneManager_New::handOver() {
  GameManager* gm = getComponent<GameManager>();
  if (Camera* cam = gm ? componentOf<Camera>(gm->player_Cam) : nullptr) cam->setEnabled(true);
  if (uicontroller) togglePanel(uicontroller->Tutorial_Intro_Panel);
  // The minimap drawer belongs to the camera folder, above this one: it is found by its type's name.
  if (SceneObject* mini = Scene::find("MiniMapCamera"))
    if (Component* drawer = mini->getComponent("GUIManager")) drawer->setEnabled(true);
  if (SceneObject* props = Scene::find("CutScenes_Samaan")) props->setActive(false);
  RenderSettings::setFog(false);
}

void CutSceneManager_New::reflect(Reflect<CutSceneManager_New>& r) {
  AW_FIELDS(hasCutscene, Intro_CutScenes, cutscenes_Texts_Black, cutscenes_Texts_Cam, currentCutScene, currentText,
            currentTextCam);
  AW_OPS(StartCutScenes);
  AW_ROUTINES(PlayCutScene);
}

}  // namespace aw
