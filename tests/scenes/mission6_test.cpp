// Plays the bundled sixth mission headless: the getaway car is won by fighting, buying lock
// picks, picking its lock and driving it into the garage; dawdling past the crew's return fails.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/vehicle.h"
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

TEST_F(MissionSix, FightPickTheLockAndDriveTheCarIntoTheGarage) {
  f.setInput(test::readSourceFile("content/playthroughs/mission6_win.json"));
  f.runSeconds(30);
  EXPECT_EQ(f.events("kill").size(), 2u) << "both guards knocked out on foot";
  auto& gm = f.component<GameManager>("GameManager");
  EXPECT_EQ(gm.lockpickCount, 1) << "two bought, one spent on the lock";
  // The current car is held as the Door child, not the GetawayCar object itself, and is compared
  // by address.
  EXPECT_EQ(gm.currentCar.get(), &f.object("GetawayCar").transform().find("Door")->object());
  EXPECT_GT(f.component<VehicleController>("GetawayCar").forwardSpeed(), 5) << "driving up the street";
  f.runSeconds(8);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_FALSE(open("LevelFailedPanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 7);
  Vec3 car = f.object("GetawayCar").transform().position();
  EXPECT_NEAR(car.z, 102, 6) << "stopped in the garage's drop-off";
  auto rides = f.events("vehicle");
  // A single event means he got in and never out; the sedan's round trip in the other test gives
  // two. The assert also guards the index below.
  ASSERT_EQ(rides.size(), 1u);
  EXPECT_NE(rides[0].find(R"("vehicle":"GetawayCar","kind":"car","driving":true)"), std::string::npos);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionSix, ATourInTheWrongCarLetsTheCrewComeBack) {
  f.setInput(test::readSourceFile("content/playthroughs/mission6_fail.json"));
  f.runSeconds(20);
  EXPECT_EQ(f.events("vehicle").size(), 2u) << "in and out of the sedan";
  EXPECT_TRUE(f.object("Player").activeSelf());
  // Brings the total to 80 s, just before the deadline; the next step ends at 81.5 s, just after
  // it.
  f.runSeconds(60);
  EXPECT_FALSE(open("LevelFailedPanel"));
  f.runSeconds(1.5);
  EXPECT_TRUE(open("LevelFailedPanel")) << "75 s after the tutorial's OK";
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
