// Plays the bundled last mission headless: the four minders fought down on Market Street open the
// cinema alley's gates, and the courier run down on the north road wins it, whose next button
// leads to the main menu; the courier reaching his ride fails it; the alley's far gate keeps a
// player who goes round the minders from him.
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
  bool tracedHas(std::string_view event, std::string_view part) {
    return traced(event).find(part) != std::string::npos;
  }
};

TEST_F(MissionEight, TheMindersFoughtDownAndTheCourierCaughtWinTheLastMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission8_win.json"));
  f.runSeconds(95);
  EXPECT_TRUE(f.object("WestGate").activeSelf()) << "three minders down: the gates still shut";
  EXPECT_FALSE(f.object("Courier").activeSelf());
  f.runSeconds(1);
  EXPECT_FALSE(f.object("WestGate").activeSelf()) << "the fourth minder down opens the alley";
  EXPECT_FALSE(f.object("EastGate").activeSelf());
  EXPECT_FALSE(f.object("CourierHiding").activeSelf());
  EXPECT_TRUE(f.object("Courier").activeSelf()) << "and sends the courier running";
  f.runSeconds(35);
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "5 / 5");
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after the courier goes down";
  EXPECT_FALSE(open("LevelFailedPanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked, 0), 0) << "the last mission unlocks nothing";

  EXPECT_TRUE(tracedHas("conversation_done", "LucaZone"));
  for (const char* minder : {"MinderA", "MinderB", "MinderC", "MinderD"}) {
    SCOPED_TRACE(minder);
    EXPECT_TRUE(tracedHas("detected", std::string("\"object\":\"") + minder + "\""));
    EXPECT_TRUE(tracedHas("kill", std::string("\"object\":\"") + minder + "\""));
  }
  EXPECT_TRUE(tracedHas("detected", R"("object":"Courier","volume":"Courier/EnemyVision/RearVision")"))
      << "run down from behind";
  for (const char* weapon : {"MinderB/rightforearm/Bat", "MinderC/rightforearm", "MinderD/rightforearm/Pistol"})
    EXPECT_TRUE(tracedHas("hit", std::string("\"by\":\"") + weapon + "\"")) << weapon;
  EXPECT_TRUE(tracedHas("melee_hit", R"("target":"Courier")"));
  EXPECT_TRUE(tracedHas("runner", R"("object":"Courier","reached":2,"next":3)")) << "round the block";
  EXPECT_TRUE(tracedHas("pedestrian", R"("node":"PedestrianNodes/NodeM1","placed":true)"));
  EXPECT_TRUE(tracedHas("street_light", R"("object":"StreetLights/Lamp0","on":true)"));
  EXPECT_FALSE(f.events("traffic").empty()) << "the vans went round";
  EXPECT_EQ(f.component<PedestrianManager>("PedestrianManager").pooledObjects.size(), 8u);
  EXPECT_EQ(f.diagnostics.str(), "");

  // The last mission's next leads through the loading screen to the front end: its splash, the
  // consent question of a first start, and the main menu, not level select.
  // Its timeline's times count from the mission's start, 132 s ago.
  f.setInput(R"([{"at":132.5,"action":"press","button":"NextButton"},
                 {"at":144,"action":"press","button":"ConsentYesButton"}])");
  f.runSeconds(10.5);
  EXPECT_EQ(Scene::buildIndex(), 0) << "9 s after the press";
  EXPECT_FALSE(MainMenuController::DirectLS);
  f.runSeconds(15);
  EXPECT_EQ(traced("screen"),
            "\"event\":\"screen\",\"name\":\"splash\"}\n\"event\":\"screen\",\"name\":\"main_menu\"}\n");
}

TEST_F(MissionEight, TheCourierReachingHisRideFailsTheMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission8_fail.json"));
  f.runSeconds(139);
  EXPECT_FALSE(open("LevelFailedPanel"));
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelFailedPanel")) << "a second after he reached his ride";
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("FailReason").text(), "The courier got away");
  EXPECT_TRUE(tracedHas("runner", R"("reached":4,"next":-1)")) << "the end of his route";
  EXPECT_EQ(f.events("kill").size(), 4u) << "the minders alone";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionEight, TheAlleysFarGateKeepsTheCourierFromAPlayerWhoWentRoundHisMinders) {
  f.setInput(test::readSourceFile("content/playthroughs/mission8_shortcut.json"));
  f.runSeconds(95);
  EXPECT_TRUE(f.object("EastGate").activeSelf());
  EXPECT_TRUE(f.object("CourierHiding").activeSelf());
  EXPECT_GT(f.object("Player").transform().position().x, 12.5f) << "stopped at the gate";
  EXPECT_TRUE(f.events("melee_hit").empty());
  EXPECT_TRUE(f.events("kill").empty());
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
