// The bundled fifth mission, the harbour, along its winning playthrough: Nico's OK starts the
// thunder, the shed takes the carried crate and the dragged watchman and opens the gate, the
// player swims the basin behind the lookout's back and fights the two men on the pier, then the
// three at the Vargas' office on the wharf, and takes the ledger's pages from its desk. And the
// shut gate, which stops him, and the harbour wall, which stops knives thrown from the quay.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "support/scene_json.h"
#include "world/DynamicObjectsZone.h"

namespace aw {
namespace {

TEST(MissionFive, TheWinningPlaythroughStocksTheShedSwimsToThePierAndFightsItsWayToTheLedger) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(5));
  f.setInput(test::readSourceFile("content/playthroughs/mission5_win.json"));
  auto runTo = [&](double realSeconds) { f.runSeconds(realSeconds - Time::realtimeAsDouble()); };
  auto ambient = [] { return RenderSettings::ambientLight().r; };

  // OK at 9 s starts the thunder: 5 s of real time, then white, grey, white, grey 0.1 s apart.
  runTo(13.95);
  EXPECT_FLOAT_EQ(ambient(), 0.5f);
  runTo(14.05);
  EXPECT_FLOAT_EQ(ambient(), 1) << "the first flash";
  runTo(14.35);
  EXPECT_FLOAT_EQ(ambient(), 0.5f);

  auto& shed = f.component<DynamicObjectsZone>("ShedFloor");
  runTo(87);
  EXPECT_EQ(shed.crates.size(), 0u);
  runTo(88);
  EXPECT_EQ(shed.crates.size(), 1u) << "the crate carried in";
  EXPECT_TRUE(Scene::find("The gate stays shut until the shed is stocked") != nullptr);
  runTo(94.5);
  EXPECT_EQ(shed.crates.size(), 2u) << "and the watchman dragged in";
  EXPECT_TRUE(Scene::find("The gate stays shut until the shed is stocked") == nullptr) << "the gate opens";
  EXPECT_TRUE(f.events("bubble").size() == 0u) << "nobody across the water woke while he was on the quay";

  runTo(110);
  EXPECT_FLOAT_EQ(f.component<Animator>("Player").getFloat("Swim"), 1) << "swimming the basin";
  runTo(119);
  EXPECT_FLOAT_EQ(f.component<Animator>("Player").getFloat("Swim"), 0) << "out on the pier";
  runTo(140);
  EXPECT_EQ(f.events("kill").size(), 2u);
  EXPECT_EQ(f.events("detected").size(), 2u) << "both guards saw him come up the pier, the lookout did not";
  EXPECT_FALSE(f.object("LedgerDesk").activeSelf()) << "the desk waits for the office to be cleared";
  EXPECT_EQ(f.component<Text>("GoalText").text().rfind("Three more of the brothers' men", 0), 0u)
      << "the pier's second fall";
  runTo(160);
  EXPECT_EQ(f.events("kill").size(), 5u) << "and the office's three";
  EXPECT_EQ(f.events("detected").size(), 5u) << "each of them saw him come along the wharf";
  EXPECT_TRUE(f.object("LedgerDesk").activeSelf());
  EXPECT_FALSE(f.object("LevelCompletePanel").activeSelf()) << "not before the desk";
  runTo(168);
  EXPECT_TRUE(f.object("LevelCompletePanel").activeSelf()) << "the pages taken from the desk";
  EXPECT_FALSE(f.events("melee_hit").empty());
  EXPECT_FALSE(f.events("hit").empty());
  EXPECT_TRUE(f.events("blade").empty());
  EXPECT_EQ(f.events("pickup").size(), 2u);
  EXPECT_EQ(f.diagnostics.str(), "");
}

// West along the quay to the gate and north into it, before the shed is stocked: the shut gate
// stops him, touching it, so its notice shows.
TEST(MissionFive, TheShutGateStopsThePlayerWhoWalksIntoIt) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(5));
  f.setInput(R"([
    {"at": 6.0, "action": "press", "button": "TutorialOkButton"},
    {"at": 6.0, "action": "hold", "axis": "Vertical", "value": 1},
    {"at": 6.5, "action": "release", "axis": "Vertical"},
    {"at": 7.0, "action": "press", "button": "Next"},
    {"at": 7.5, "action": "press", "button": "Next"},
    {"at": 8.0, "action": "press", "button": "Next"},
    {"at": 8.5, "action": "press", "button": "Next"},
    {"at": 9.0, "action": "press", "button": "OK"},
    {"at": 9.5, "action": "hold", "axis": "Horizontal", "value": -1},
    {"at": 24.5, "action": "release", "axis": "Horizontal"},
    {"at": 26.5, "action": "hold", "axis": "Horizontal", "value": 1},
    {"at": 36.5, "action": "release", "axis": "Horizontal"}])");
  auto player = [&] { return f.object("Player").transform().position(); };
  f.runSeconds(37);
  EXPECT_NEAR(player().z, 1.5f - 0.4f + 0.005f, 1e-3f) << "against the gate's south face";
  EXPECT_NEAR(player().x, -30, 1e-3f);
  EXPECT_TRUE(f.object("BlockedAreaText").activeSelf());
  Text* notice = f.object("BlockedAreaText").transform().find("Text")->object().getComponent<Text>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), "The gate stays shut until the shed is stocked");
  EXPECT_EQ(f.diagnostics.str(), "");
}

// Knives thrown across the water from the quay at the pier: the harbour wall takes them all.
TEST(MissionFive, TheHarbourWallStopsKnivesThrownFromTheQuay) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(5));
  f.setInput(test::readSourceFile("content/playthroughs/mission5_shortcut.json"));
  f.runSeconds(45);
  auto blades = f.events("blade");
  ASSERT_EQ(blades.size(), 5u);
  for (const std::string& blade : blades)
    EXPECT_NE(blade.find(R"("target":"HarbourWalls/BladeStop","damage":0)"), std::string::npos) << blade;
  EXPECT_TRUE(f.events("kill").empty());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
