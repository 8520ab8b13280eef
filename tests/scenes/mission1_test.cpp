// Plays the bundled first mission headless: intro, pause, a level complete set off by a test
// button, the loading screen, the way back to the front end on level select, and its fights.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "mission/mission_fixture.h"
#include "platform/character.h"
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

// Round the west street: the Varga slip by the drain shows the code and lets the safe be opened;
// behind the guard's back the dial of 2718 completes the mission.
TEST_F(MissionOne, TheCodeFoundInTheWorldOpensTheSafe) {
  f.setInput(R"([{"at":6,"action":"press","button":"TutorialOkButton"},
                 {"at":6,"action":"hold","axis":"Horizontal","value":-1},{"at":20,"action":"release","axis":"Horizontal"},
                 {"at":20,"action":"hold","axis":"Vertical","value":1},{"at":53.5,"action":"release","axis":"Vertical"},
                 {"at":53.5,"action":"hold","axis":"Horizontal","value":1},{"at":67.5,"action":"release","axis":"Horizontal"},
                 {"at":68.5,"action":"press","button":"OpenSafeButton"},
                 {"at":69,"action":"press","button":"Dial2"},{"at":69.3,"action":"press","button":"Dial7"},
                 {"at":69.6,"action":"press","button":"Dial1"},{"at":69.9,"action":"press","button":"Dial8"}])");
  f.runSeconds(40);
  EXPECT_FALSE(f.object("SafeZone").activeSelf()) << "no way into the safe before the code is found";
  f.runSeconds(4);
  EXPECT_TRUE(f.object("SafeZone").activeSelf());
  EXPECT_EQ(f.component<Text>("GoalText").text(), "The safe's code is 2718: the safe stands by the back wall");
  f.runSeconds(24.3);
  EXPECT_TRUE(f.object("OpenSafeButton").activeInHierarchy()) << "the button shows by the safe";
  f.runSeconds(2.3);
  EXPECT_FALSE(open("LevelCompletePanel"));
  f.runSeconds(0.5);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after the dial";
  EXPECT_TRUE(f.events("detected").empty()) << "the guard never saw him";
  EXPECT_TRUE(Scene::find("Controls") == nullptr) << "the end screen hides the in-game interface";
  EXPECT_EQ(f.diagnostics.str(), "");
}

// The bundled playthrough: the pair in the alley with the fists, a drink and a bat at the
// crossing's stalls, the pair there, throwing knives, the Varga slip, the safe's guard, and the
// gunman and his heavy who come down the back street when the guard falls.
TEST_F(MissionOne, TakingDownTheSevenThugsWinsTheMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission1_win.json"));
  f.runSeconds(129);
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "5 / 7");
  EXPECT_TRUE(f.object("VargaGunman").activeSelf()) << "the guard's fall brings the gunman";
  EXPECT_TRUE(f.object("Thug7").activeSelf());
  EXPECT_EQ(f.component<Text>("GoalText").text(), "Beat the gunman and his heavy at the east end");
  f.runSeconds(40);
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "7 / 7");
  f.runSeconds(0.6);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after the seventh kill";
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 2);

  const char* order[] = {"Thug1", "Thug2", "Thug4", "Thug3", "Thug5", "Thug7", "VargaGunman"};
  auto kills = f.events("kill");
  ASSERT_EQ(kills.size(), 7u);
  for (std::size_t i = 0; i < kills.size(); ++i)
    EXPECT_NE(kills[i].find(std::string("\"object\":\"") + order[i] + "\",\"killed\":" + std::to_string(i + 1)),
              std::string::npos)
        << kills[i];
  EXPECT_TRUE(f.events("player_move").size() > 30u) << "won blow by blow";
  for (const char* thug : {"Thug1", "Thug2", "Thug3", "Thug4", "Thug5", "Thug7", "VargaGunman"}) {
    SCOPED_TRACE(thug);
    auto seen = [&](const std::string& e) { return e.find(std::string("\"object\":\"") + thug + "\"") != e.npos; };
    auto detections = f.events("detected");
    EXPECT_TRUE(std::any_of(detections.begin(), detections.end(), seen)) << "every thug sees him coming";
  }
  auto hits = f.events("hit");
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const std::string& e) {
    return e.find("\"by\":\"Thug5/rightforearm/Bat\"") != e.npos;
  })) << "the guard's bat lands";
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const std::string& e) {
    return e.find("\"by\":\"VargaGunman/rightforearm/Pistol\"") != e.npos;
  })) << "the gunman's shots land";
  EXPECT_TRUE(f.object("Safe").getComponent<LockContainer>() != nullptr) << "the safe stays another way to win";
  EXPECT_EQ(f.diagnostics.str(), "");
}

// Up the alley into the first pair's sight: both come for him, and eight blows of the fists
// (25 each) finish the first while they punch back.
TEST_F(MissionOne, TheFirstPairSeesHimAndFightsBack) {
  f.setInput(R"([{"at": 6.0, "action": "press", "button": "TutorialOkButton"},
                 {"at": 6.0, "action": "hold", "axis": "Vertical", "value": 1},
                 {"at": 24.0, "action": "release", "axis": "Vertical"},
                 {"at": 27.0, "action": "press", "button": "AttackButton"},
                 {"at": 27.8, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 28.6, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 29.4, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 30.2, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 31.0, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 31.8, "action": "press", "button": "MeleeAttackButton"},
                 {"at": 32.6, "action": "press", "button": "MeleeAttackButton"}])");
  f.runSeconds(24);
  auto seen = f.events("detected");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find(R"("object":"Thug1","volume":"Thug1/EnemyVision/FrontVision","vision":"FrontVision")"),
            std::string::npos);
  EXPECT_NE(seen[1].find(R"("object":"Thug2")"), std::string::npos) << "his partner too";
  f.runSeconds(9.5);
  auto blows = f.events("melee_hit");
  ASSERT_EQ(blows.size(), 8u);
  for (const std::string& blow : blows)
    EXPECT_NE(blow.find("\"weapon\":\"Player/Rig/Fists\",\"target\":\"Thug1\",\"damage\":25"), std::string::npos)
        << blow;
  ASSERT_EQ(f.events("kill").size(), 1u);
  EXPECT_NE(f.events("kill")[0].find("\"object\":\"Thug1\""), std::string::npos);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "1 / 7");
  EXPECT_LT(f.component<ThirdPersonController>("Player").currentHealth, 100) << "their fists land";
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
