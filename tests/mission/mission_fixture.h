// A small mission scene with every object the mission manager and the screen controller touch.
#pragma once

#include <fstream>
#include <sstream>

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/character.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"

namespace aw::test {

inline std::string readSourceFile(const std::string& relative) {
  std::ifstream in(std::string(ALLEYWAY_SOURCE_DIR) + "/" + relative);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline const char* kMissionScene = R"({"objects":[
  {"id":"gm","name":"GameManager","components":[
    {"type":"GameManager","player":"player","player_Cam":"cam","uicontroller":"ui","audioManager":["cashSound"],
     "levelEnemies":5,"allKilledComplete":true,"Currency":"$","directional_Light":"sun"},
    {"type":"CutSceneManager_New"}]},
  {"id":"cashSound","name":"CashSound","components":[{"type":"AudioSource","clip":"cash"}]},
  {"id":"ads","name":"Ads","components":[{"type":"AdsManager"}]},
  {"id":"sun","name":"Sun","components":[{"type":"Light","shadows":1}]},
  {"id":"cam","name":"PlayerCamera","tag":"MainCamera","components":[{"type":"Camera","enabled":false}]},
  {"id":"player","name":"Player","tag":"Player","components":[
    {"type":"Animator","controller":"Player"},
    {"type":"ThirdPersonController","hud":"hud"}]},
  {"id":"ui","name":"UIController","components":[
    {"type":"AudioSource"},
    {"type":"UIController","controls":"controls","InGameUI":"ingame","vehicleControls":"vehicle",
     "steerUI_Car":"steer","buttonUI_Car":"buttons",
     "LevelCompletePanel":"complete","LevelFailedPanel":"failed","PausePanel":"pause","FadePanel":"fade",
     "loading":"loading","levelTitle":"title","Tutorial_Intro_Panel":"tutorial","cash_text_UI":"cash",
     "people_text_UI":"people","lockPick_Count_UI":"picks","InventoryPanel":"inventory","buttonPress":"click"}]},
  {"id":"hud","name":"HUD","components":[{"type":"HealthDisplay","healthFiller":"filler","damageImage":"damage","messageText":"message"}],
   "children":[
     {"id":"filler","name":"Filler","components":[{"type":"Image"}]},
     {"id":"damage","name":"Damage","active":false,"components":[{"type":"Image"}]},
     {"id":"message","name":"Message","components":[{"type":"Text"}]}]},
  {"id":"canvas","name":"Canvas","children":[
    {"id":"controls","name":"Controls"},
    {"id":"ingame","name":"InGameUI","children":[
      {"id":"cash","name":"CashText","components":[{"type":"Text"}]},
      {"id":"people","name":"PeopleText","components":[{"type":"Text"}]},
      {"id":"picks","name":"LockPickText","components":[{"type":"Text"}]}]},
    {"id":"vehicle","name":"VehicleControls","children":[
      {"id":"steer","name":"Steering"},
      {"id":"buttons","name":"PedalButtons","active":false}]},
    {"id":"complete","name":"LevelCompletePanel","components":[{"type":"TweenPanel","realTime":true}],"children":[
      {"id":"next","name":"NextButton","components":[{"type":"Button","onClick":[{"target":"ui","type":"UIController","op":"LoadNextLevel"}]}]}]},
    {"id":"failed","name":"LevelFailedPanel","components":[{"type":"TweenPanel","realTime":true}]},
    {"id":"pause","name":"PausePanel","components":[{"type":"TweenPanel","realTime":true}]},
    {"id":"inventory","name":"InventoryPanel","components":[{"type":"TweenPanel","realTime":true}]},
    {"id":"fade","name":"FadePanel","components":[{"type":"TweenPanel","whenClosed":0,"closing":{"alpha":0}}]},
    {"id":"title","name":"LevelTitle","components":[{"type":"TweenPanel"},{"type":"AudioSource","clip":"title"}]},
    {"id":"tutorial","name":"TutorialPanel","components":[{"type":"TweenPanel"}]},
    {"id":"loading","name":"Loading","active":false,"children":[
      {"id":"hints","name":"hints","components":[{"type":"hintLoading","hints":["one","two","three"],"hint_text":"hintText","isLinear":true}]},
      {"id":"hintText","name":"HintText","components":[{"type":"Text","text":"start"}]}]}]}
]})";

inline std::map<std::string, std::string> missionFiles() {
  return {{"assets.json",
           R"({"clips":[{"name":"cash","length":0.5},{"name":"click","length":0.1},{"name":"title","length":1}]})"},
          {"animators/Player.json", readSourceFile("content/animators/Player.json")}};
}

// Nine copies of the mission scene, so that any build index from 0 to 8 can be played.
class MissionFixture : public SceneFixture {
 public:
  explicit MissionFixture(int scene = 1) : SceneFixture(std::vector<std::string>(9, kMissionScene), missionFiles()) {
    EXPECT_TRUE(load(scene));
    gm = &component<GameManager>("GameManager");
    ui = &component<UIController>("UIController");
    controller = &component<ThirdPersonController>("Player");
  }
  // A well-formed mission logs no warnings or errors.
  ~MissionFixture() { EXPECT_EQ(diagnostics.str(), ""); }

  // Past the intro's first frame, running.
  void play(int frames = 1) { runFrames(frames); }
  bool panelOpen(std::string_view name) { return component<TweenPanel>(name).isOpen(); }
  std::string text(std::string_view name) { return component<Text>(name).text(); }

  GameManager* gm;
  UIController* ui;
  ThirdPersonController* controller;
};

}  // namespace aw::test
