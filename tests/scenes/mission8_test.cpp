// Plays the bundled last mission headless: the courier's two minders taken down and the courier
// caught in the doorway he ducked into win it, and its next button leads to the main menu; the
// courier reaching his ride fails it.
#include <gtest/gtest.h>

#include "city/PedestrianManager.h"
#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "scenes/mission_scene.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

class MissionEight : public test::MissionScene {
 protected:
  MissionEight() : MissionScene(8) {}
};

TEST_F(MissionEight, TheMindersDownAndTheCourierCaughtInHisDoorwayWinTheLastMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission8_win.json"));
  f.runSeconds(28.5);
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "3 / 3");
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after the courier's takedown";
  EXPECT_FALSE(open("LevelFailedPanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked, 0), 0) << "the last mission unlocks nothing";

  EXPECT_EQ(traced("runner"),
            "\"event\":\"runner\",\"object\":\"Courier\",\"reached\":0,\"next\":1}\n"
            "\"event\":\"runner\",\"object\":\"Courier\",\"reached\":1,\"next\":1}\n")
      << "spooked on Market Street, he stops at the doorway, his next arrival";
  EXPECT_TRUE(f.object("SpookedText").activeSelf());
  std::string kills = traced("kill");
  for (const char* fighter : {"MinderA", "MinderB", "Courier"})
    EXPECT_NE(kills.find(std::string("\"object\":\"") + fighter + "\""), std::string::npos) << fighter;
  EXPECT_NE(traced("pedestrian").find(R"("node":"PedestrianNodes/NodeA","placed":true)"), std::string::npos);
  EXPECT_NE(traced("street_light").find(R"("object":"StreetLights/Lamp0","on":true)"), std::string::npos);
  EXPECT_FALSE(f.events("traffic").empty()) << "the vans went round";
  EXPECT_EQ(f.component<PedestrianManager>("PedestrianManager").pooledObjects.size(), 8u);
  EXPECT_EQ(f.diagnostics.str(), "");

  // The last mission's next leads through the loading screen to the front end: its splash, the
  // consent question of a first start, and the main menu, not level select.
  // Its timeline's times count from the mission's start, 29.5 s ago.
  f.setInput(R"([{"at":30,"action":"press","button":"NextButton"},
                 {"at":41.5,"action":"press","button":"ConsentYesButton"}])");
  f.runSeconds(10.5);
  EXPECT_EQ(Scene::buildIndex(), 0) << "9 s after the press";
  EXPECT_FALSE(MainMenuController::DirectLS);
  f.runSeconds(15);
  EXPECT_EQ(traced("screen"),
            "\"event\":\"screen\",\"name\":\"splash\"}\n\"event\":\"screen\",\"name\":\"main_menu\"}\n");
}

TEST_F(MissionEight, TheCourierReachingHisRideFailsTheMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission8_fail.json"));
  f.runSeconds(41.5);
  EXPECT_FALSE(open("LevelFailedPanel"));
  f.runSeconds(2);
  EXPECT_TRUE(open("LevelFailedPanel")) << "a second after he reached the alley";
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_TRUE(f.object("EscapedText").activeSelf());
  EXPECT_FALSE(f.object("SpookedText").activeSelf()) << "the player never set foot on Market Street";
  EXPECT_NE(traced("runner").find(R"("reached":4,"next":-1)"), std::string::npos) << "the end of his route";
  EXPECT_TRUE(f.events("kill").empty());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
