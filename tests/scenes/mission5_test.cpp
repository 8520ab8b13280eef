// The bundled fifth mission, the harbour, along its winning playthrough: Nico's OK starts the
// thunder, the shed takes the carried crate and the dragged watchman and opens the gate, the
// player swims the basin, and two knives in two backs end it. And the shut gate, which stops him.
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

TEST(MissionFive, TheWinningPlaythroughStartsTheThunderStocksTheShedAndSwimsToThePier) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(5));
  f.setInput(test::readSourceFile("content/playthroughs/mission5_win.json"));
  auto runTo = [&](double realSeconds) { f.runSeconds(realSeconds - Time::realtimeAsDouble()); };
  auto ambient = [] { return RenderSettings::ambientLight().r; };

  // OK at 8.5 s starts the thunder: 5 s of real time, then white, grey, white, grey 0.1 s apart.
  runTo(13.45);
  EXPECT_FLOAT_EQ(ambient(), 0.5f);
  runTo(13.55);
  EXPECT_FLOAT_EQ(ambient(), 1) << "the first flash";
  runTo(13.85);
  EXPECT_FLOAT_EQ(ambient(), 0.5f);

  auto& shed = f.component<DynamicObjectsZone>("ShedFloor");
  EXPECT_EQ(shed.crates.size(), 0u);
  runTo(17);
  EXPECT_EQ(shed.crates.size(), 1u) << "the crate carried in";
  EXPECT_TRUE(Scene::find("The gate stays shut until the shed is stocked") != nullptr);
  runTo(18);
  EXPECT_EQ(shed.crates.size(), 2u) << "and the watchman dragged in";
  EXPECT_TRUE(Scene::find("The gate stays shut until the shed is stocked") == nullptr) << "the gate opens";

  runTo(24.3);
  EXPECT_FLOAT_EQ(f.component<Animator>("Player").getFloat("Swim"), 1) << "swimming the basin";
  runTo(25.3);
  EXPECT_FLOAT_EQ(f.component<Animator>("Player").getFloat("Swim"), 0) << "out on the pier";
  runTo(30);
  EXPECT_EQ(f.events("kill").size(), 2u);
  EXPECT_EQ(f.events("blade").size(), 2u);
  EXPECT_TRUE(f.events("detected").empty()) << "nobody saw him";
  EXPECT_EQ(f.events("pickup").size(), 2u);
  EXPECT_EQ(f.diagnostics.str(), "");
}

// Straight north from Nico, before the shed is stocked: the shut gate stops him, touching it, so
// its notice shows; a step east round it and he walks on into the basin.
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
    {"at": 8.5, "action": "press", "button": "OK"},
    {"at": 9.0, "action": "hold", "axis": "Vertical", "value": 1},
    {"at": 12.0, "action": "hold", "axis": "Horizontal", "value": 1},
    {"at": 12.0, "action": "release", "axis": "Vertical"},
    {"at": 12.75, "action": "hold", "axis": "Vertical", "value": 1},
    {"at": 12.75, "action": "release", "axis": "Horizontal"}])");
  auto player = [&] { return f.object("Player").transform().position(); };
  f.runSeconds(11.9);
  EXPECT_NEAR(player().z, 1 - 0.4f + 0.005f, 1e-3f) << "against the gate's south face";
  EXPECT_NEAR(player().x, 0, 1e-3f);
  EXPECT_TRUE(f.object("BlockedAreaText").activeSelf());
  Text* notice = f.object("BlockedAreaText").transform().find("Text")->object().getComponent<Text>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(), "The gate stays shut until the shed is stocked");
  f.runSeconds(2.6);
  EXPECT_GT(player().x, 2.4f);
  EXPECT_GT(player().z, 4) << "past the gate, in the water";
  EXPECT_FALSE(f.object("BlockedAreaText").activeSelf());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
