// The bundled fifth mission, the harbour, along its winning playthrough: Nico's OK starts the
// thunder, the shed takes the carried crate and the dragged watchman and opens the gate, the
// player swims the basin, and two knives in two backs end it.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/rendering.h"
#include "platform/time.h"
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

}  // namespace
}  // namespace aw
