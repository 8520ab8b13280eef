// Plays the bundled first mission headless: intro, pause, a level complete set off by a test
// button, the loading screen, and the way back to the front end on level select.
#include <gtest/gtest.h>

#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"

namespace aw {
namespace {

class MissionOne : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(f.load(1)); }

  // A button that only this test has: it ends the mission as a finished objective would.
  void addWinButton() {
    SceneObject& button = Scene::create("TestWinButton");
    auto& b = button.addComponent<Button>();
    ActionCall call;
    call.target = Scene::find("GameManager");
    call.type = TypeRegistry::global().find("GameManager");
    call.operation = call.type->operation("LevelComplete_Direct");
    call.arg = 1;
    b.onClick.calls.push_back(call);
  }
  bool open(std::string_view panel) { return f.component<TweenPanel>(panel).isOpen(); }

  test::SceneFixture f{ContentSource::embedded()};
  Engine* engine = f.engine.get();
};

TEST_F(MissionOne, FromLoadToLevelCompleteAndBackToLevelSelect) {
  std::vector<InputAction> input = {
      {6.0, InputAction::Kind::Press, "PauseButton", 0, {}},
      {7.0, InputAction::Kind::Press, "ResumeButton", 0, {}},
      {8.0, InputAction::Kind::Press, "TestWinButton", 0, {}},
      {10.0, InputAction::Kind::Press, "NextButton", 0, {}},
  };
  engine->input().setTimeline(input);
  addWinButton();

  engine->runSeconds(1);
  EXPECT_TRUE(open("LevelTitle"));
  engine->runSeconds(5.5);  // the intro has handed over; the pause button was pressed at 6 s
  EXPECT_TRUE(open("TutorialPanel"));
  EXPECT_TRUE(open("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 0);
  engine->runSeconds(1);  // resumed at 7 s
  EXPECT_FALSE(open("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 1);
  engine->runSeconds(2.5);  // won at 8 s, complete 1 s of game time later
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 2);

  engine->runSeconds(10.9);  // next pressed at 10 s: 1 s of fade, 10 s of hints
  EXPECT_EQ(Scene::buildIndex(), 1);
  EXPECT_TRUE(Scene::find("Loading") != nullptr);
  engine->runSeconds(0.2);
  EXPECT_EQ(Scene::buildIndex(), 0);
  EXPECT_TRUE(MainMenuController::DirectLS);

  auto loads = f.events("scene_loaded");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_NE(loads[1].find("\"index\":0"), std::string::npos);
  EXPECT_NE(loads[1].find("\"real\":21,"), std::string::npos) << loads[1];
  EXPECT_FALSE(f.events("ad_request").empty());
  EXPECT_GE(f.events("text").size(), 2u) << "cash text and hints";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionOne, CrackingTheSafeCompletesTheMission) {
  std::vector<InputAction> input;
  double at = 6;
  for (const char* button : {"OpenSafeButton", "Dial2", "Dial7", "Dial1", "Dial8"})
    input.push_back({at += 0.2, InputAction::Kind::Press, button, 0, {}});
  engine->input().setTimeline(input);
  engine->runSeconds(7.5);
  EXPECT_FALSE(open("LevelCompletePanel"));
  engine->runSeconds(1);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_TRUE(Scene::find("Controls") == nullptr) << "the end screen hides the in-game interface";
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
