// Plays the bundled first mission headless: intro, pause, a level complete set off by a test
// button, the loading screen, the way back to the front end on level select, and its fights.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "mission/mission_fixture.h"
#include "platform/lock_kit.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "scenes/mission_scene.h"
#include "support/fixture.h"
#include "win_button.h"

namespace aw {
namespace {

class MissionOne : public test::MissionScene {
 protected:
  MissionOne() : MissionScene(1) {}
};

TEST_F(MissionOne, FromLoadToLevelCompleteAndBackToLevelSelect) {
  f.setInput(R"([{"at":6,"action":"press","button":"PauseButton"},
                 {"at":7,"action":"press","button":"ResumeButton"},
                 {"at":8,"action":"press","button":"TestWinButton"},
                 {"at":10,"action":"press","button":"NextButton"}])");
  test::addWinButton();

  f.runSeconds(3);  // the fade has cleared: the title card shows
  EXPECT_TRUE(open("LevelTitle"));
  f.runSeconds(3.5);  // the intro has handed over; the pause button was pressed at 6 s
  EXPECT_TRUE(open("TutorialPanel"));
  EXPECT_TRUE(open("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 0);
  f.runSeconds(1);  // resumed at 7 s
  EXPECT_FALSE(open("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 1);
  f.runSeconds(2.5);  // won at 8 s, complete 1 s of game time later
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 2);

  f.runSeconds(10.9);  // next pressed at 10 s: 1 s of fade, 10 s of hints
  EXPECT_EQ(Scene::buildIndex(), 1);
  EXPECT_TRUE(Scene::find("Loading") != nullptr);
  f.runSeconds(0.2);
  EXPECT_EQ(Scene::buildIndex(), 0);
  EXPECT_TRUE(Scene::find("LevelSelectPanel") != nullptr) << "the front end opens on level select";

  auto loads = f.events("scene_loaded");
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_NE(loads[1].find("\"index\":0"), std::string::npos);
  EXPECT_NE(loads[1].find("\"real\":21,"), std::string::npos) << loads[1];
  EXPECT_FALSE(f.events("ad_request").empty());
  EXPECT_GE(f.events("text").size(), 2u) << "cash text and hints";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionOne, CrackingTheSafeCompletesTheMission) {
  f.setInput(R"([{"at":6.2,"action":"press","button":"OpenSafeButton"},
                 {"at":6.4,"action":"press","button":"Dial2"},{"at":6.6,"action":"press","button":"Dial7"},
                 {"at":6.8,"action":"press","button":"Dial1"},{"at":7,"action":"press","button":"Dial8"}])");
  f.runSeconds(7.5);
  EXPECT_FALSE(open("LevelCompletePanel"));
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_TRUE(Scene::find("Controls") == nullptr) << "the end screen hides the in-game interface";
  EXPECT_EQ(f.diagnostics.str(), "");
}

// The bundled playthrough: walk up behind a thug and knock him out, which sets his partner on
// the player; counter the partner as he arrives; twice; then meet the last thug face to face.
TEST_F(MissionOne, TakingDownTheFiveThugsWinsTheMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission1_win.json"));
  f.runSeconds(38);
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "5 / 5");
  f.runSeconds(0.5);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after the fifth kill";
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 2);

  auto moves = f.events("player_move");
  ASSERT_EQ(moves.size(), 5u);
  const char* expected[] = {"knockout\",\"target\":\"Thug1", "counter_knockout\",\"target\":\"Thug2",
                            "knockout\",\"target\":\"Thug3", "counter_knockout\",\"target\":\"Thug4",
                            "counter_knockout\",\"target\":\"Thug5"};
  for (std::size_t i = 0; i < moves.size(); ++i) {
    EXPECT_NE(moves[i].find(std::string("\"move\":\"") + expected[i] + "\",\"started\":true"), std::string::npos)
        << moves[i];
    EXPECT_NE(f.events("kill")[i].find("\"killed\":" + std::to_string(i + 1)), std::string::npos);
  }
  EXPECT_TRUE(f.object("Safe").getComponent<LockContainer>() != nullptr) << "the safe stays another way to win";
  EXPECT_EQ(f.diagnostics.str(), "");
}

// Walk up behind the first thug, take the fists and punch: four blows of 25 finish him.
TEST_F(MissionOne, FourPunchesFinishAThug) {
  f.setInput(R"([{"at": 6.0, "action": "press", "button": "TutorialOkButton"},
                 {"at": 6.0, "action": "hold", "axis": "Vertical", "value": 1},
                 {"at": 8.3, "action": "release", "axis": "Vertical"},
                 {"at": 8.5, "action": "press", "button": "AttackButton"},
                 {"at": 9.3, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 10.1, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 10.9, "action": "press", "button": "MeleeAttackButton"}])");
  f.runSeconds(11.5);
  auto blows = f.events("melee_hit");
  ASSERT_EQ(blows.size(), 4u);
  for (const std::string& blow : blows)
    EXPECT_NE(blow.find("\"weapon\":\"Player/Rig/Fists\",\"target\":\"Thug1\",\"damage\":25"), std::string::npos)
        << blow;
  ASSERT_EQ(f.events("kill").size(), 1u);
  EXPECT_NE(f.events("kill")[0].find("\"object\":\"Thug1\""), std::string::npos);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "1 / 5");
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
