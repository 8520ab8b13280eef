// Plays the bundled sixth mission headless: Vito's three men fight for his car; once they are
// down the player buys lock picks, picks its lock and drives it up the avenue round two roadworks,
// into the cross street round a third to Marco's garage, where he gets out to fight the two men
// who keep its door, and drives in. Dawdling past the crew's return fails, and the garage's door
// stays shut to a car driven off past the men still standing.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "scenes/mission_scene.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

// Plays the sixth mission from two input timelines, one that wins and one that fails. Each test
// sets its input on the scene loaded by the base fixture, then advances in relative steps that add
// up, so a changed step shifts every later check.
class MissionSix : public test::MissionScene {
 protected:
  MissionSix() : MissionScene(6) {}
};

TEST_F(MissionSix, FightPickTheLockAndDriveTheCarRoundTheRoadworksIntoTheGarage) {
  f.setInput(test::readSourceFile("content/playthroughs/mission6_win.json"));
  f.runSeconds(24);
  EXPECT_EQ(f.events("kill").size(), 3u) << "the three guards down on foot";
  EXPECT_EQ(f.events("detected").size(), 3u) << "each saw him coming";
  EXPECT_FALSE(f.events("melee_hit").empty());
  EXPECT_FALSE(f.events("hit").empty());
  EXPECT_TRUE(f.object("GarageDoor").activeSelf()) << "the garage's own two keep it shut";
  EXPECT_EQ(f.component<Text>("GoalText").text().rfind("Buy lock picks", 0), 0u) << "the third guard's fall";
  f.runSeconds(16);
  auto& gm = f.component<GameManager>("GameManager");
  EXPECT_EQ(gm.lockpickCount, 1) << "two bought, one spent on the lock";
  EXPECT_EQ(gm.currentCar.get(), &f.object("GetawayCar").transform().find("Door")->object());
  f.runSeconds(80);
  Vec3 car = f.object("GetawayCar").transform().position();
  EXPECT_GT(car.x, 270) << "east along the cross street, past its roadworks";
  EXPECT_FALSE(open("LevelFailedPanel"));
  f.runSeconds(30);
  EXPECT_EQ(f.events("vehicle").size(), 2u) << "out of the car short of the garage";
  EXPECT_EQ(f.events("kill").size(), 5u) << "and its two men down";
  EXPECT_EQ(f.events("detected").size(), 5u);
  EXPECT_FALSE(f.object("GarageDoor").activeSelf()) << "the garage opens once they are down";
  EXPECT_EQ(f.component<Text>("GoalText").text(),
            "The garage is clear. Back into the car and drive it in through the open door.");
  EXPECT_FALSE(open("LevelCompletePanel"));
  f.runSeconds(18);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_FALSE(open("LevelFailedPanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 7);
  car = f.object("GetawayCar").transform().position();
  EXPECT_NEAR(car.x, 358, 6) << "stopped in the garage's drop-off";
  EXPECT_NEAR(car.z, 600, 5);
  auto rides = f.events("vehicle");
  ASSERT_EQ(rides.size(), 3u);
  EXPECT_NE(rides[0].find(R"("vehicle":"GetawayCar","kind":"car","driving":true)"), std::string::npos);
  EXPECT_NE(rides[2].find(R"("vehicle":"GetawayCar","kind":"car","driving":true)"), std::string::npos);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionSix, SittingInTheCarLetsTheCrewComeBack) {
  f.setInput(test::readSourceFile("content/playthroughs/mission6_fail.json"));
  f.runSeconds(215);
  EXPECT_EQ(f.events("vehicle").size(), 1u) << "in the car, going nowhere";
  EXPECT_FALSE(open("LevelFailedPanel"));
  f.runSeconds(1.5);
  EXPECT_TRUE(open("LevelFailedPanel")) << "210 s after the tutorial's OK";
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.diagnostics.str(), "");
}

// Past the guards to the stall and the car, and away up the avenue: the garage's door is shut.
TEST_F(MissionSix, TheGarageStaysShutWhileVitosMenStand) {
  f.setInput(test::readSourceFile("content/playthroughs/mission6_shortcut.json"));
  f.runSeconds(112);
  Vec3 car = f.object("GetawayCar").transform().position();
  EXPECT_GT(car.x, 320) << "driven up to the garage";
  EXPECT_LT(car.x, 347) << "and stopped at its door";
  EXPECT_LT(f.events("kill").size(), 3u);
  EXPECT_TRUE(f.object("GarageDoor").activeSelf());
  EXPECT_FALSE(f.object("DeliverButton").activeSelf());
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
