// The bundled fourth mission, the night vault: its moon keeps the shadows the scene gives it, the
// guards' rear sense lets a crouching player by but not a standing one, and the safe opens only
// with the guards down.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "frontend/StoredFlags.h"
#include "platform/character.h"
#include "platform/rendering.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

TEST(MissionFour, TheMoonKeepsItsHardShadowsWhateverTheGraphicsSetting) {
  for (int graphics : {0, 1}) {
    test::SceneFixture f{test::bundledContent};
    Store::setInt(StoredKeys::Graphics, graphics);
    ASSERT_TRUE(f.load(4));
    f.runFrame();
    EXPECT_EQ(f.component<Light>("Moon").shadows, LightShadows::Hard) << "Graphics " << graphics;
  }
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(5));
  f.runFrame();
  EXPECT_EQ(f.component<Light>("Sun").shadows, LightShadows::Soft) << "another mission follows the setting";
}

// The win's timeline up to `until`, without the presses of `button` at `at`.
std::string winUntil(double until, const char* button = "", double at = -1) {
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& action :
       nlohmann::json::parse(test::readSourceFile("content/playthroughs/mission4_win.json"))) {
    double t = action["at"];
    bool dropped = action.value("button", "") == button && std::abs(t - at) < 1e-6;
    if (t < until && !dropped) kept.push_back(action);
  }
  return kept.dump();
}

// Along the corridor from the side door to the first guard's back, crouched as the win does it
// or standing.
TEST(MissionFour, ACrouchingPlayerPassesTheGuardsRearSenseAndAStandingOneDoesNot) {
  constexpr double kCrouchAtTheSideDoor = 96.129, kBehindTheGuard = 106.8;
  for (bool crouch : {true, false}) {
    test::SceneFixture f{test::bundledContent};
    ASSERT_TRUE(f.load(4));
    f.setInput(winUntil(kBehindTheGuard, crouch ? "" : "CrouchButton", kCrouchAtTheSideDoor));
    f.runSeconds(kBehindTheGuard);
    EXPECT_EQ(f.component<ThirdPersonController>("Player").isCrouching, crouch);
    auto seen = f.events("detected");
    EXPECT_EQ(seen.empty(), crouch) << (crouch ? "crouched" : "standing");
    if (!crouch) {
      ASSERT_FALSE(seen.empty());
      EXPECT_NE(seen[0].find(R"("object":"NightGuard1","volume":"NightGuard1/EnemyVision/RearVision")"),
                std::string::npos)
          << seen[0];
    }
  }
}

// The safe zone shows its open button only once the three guards are down: a player who runs
// straight to the safe finds none, and the win finds it the moment the vault's guard falls;
// the open safe sends the night round up the west alley, and the way out is the back lane.
TEST(MissionFour, TheSafeOpensOnlyWithTheThreeGuardsDown) {
  {
    test::SceneFixture f{test::bundledContent};
    ASSERT_TRUE(f.load(4));
    f.setInput(test::readSourceFile("content/playthroughs/mission4_shortcut.json"));
    f.runSeconds(64);
    Vec3 at = f.object("Player").transform().position();
    EXPECT_NEAR(at.x, 8, 0.2);
    EXPECT_NEAR(at.z, 56.8, 0.2) << "he stands where the safe zone lies";
    EXPECT_FALSE(f.object("SafeZone").activeSelf());
    EXPECT_FALSE(f.object("OpenSafeButton").activeInHierarchy());
    EXPECT_TRUE(f.events("lock_result").empty());
  }
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(4));
  f.setInput(test::readSourceFile("content/playthroughs/mission4_win.json"));
  f.runSeconds(116);
  EXPECT_TRUE(f.object("CodeNote").activeSelf()) << "the code found in the manager's desk";
  f.runSeconds(127.9 - 116);
  EXPECT_EQ(f.events("kill").size(), 2u);
  EXPECT_FALSE(f.object("SafeZone").activeSelf()) << "shut while the vault's guard punches";
  f.runSeconds(0.2);
  EXPECT_EQ(f.events("kill").size(), 3u);
  EXPECT_TRUE(f.object("SafeZone").activeSelf());
  EXPECT_FALSE(f.object("NightRound").activeSelf()) << "the night round comes on with the open safe";
  f.runSeconds(8);
  EXPECT_EQ(f.events("lock_result").size(), 1u);
  EXPECT_TRUE(f.object("NightRound").activeSelf());
  EXPECT_TRUE(f.object("BackLane").activeSelf());
  EXPECT_FALSE(f.component<TweenPanel>("LevelCompletePanel").isOpen()) << "he has still to get out";
  f.runSeconds(152.6 - 136.1);
  EXPECT_EQ(f.events("kill").size(), 4u) << "the night round, fisted down in the west alley";
  auto traced = [&f](std::string_view event, std::string_view needle) {
    for (const std::string& line : f.events(event))
      if (line.find(needle) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(traced("hit", R"("object":"Player","by":"NightRound/rightforearm")")) << "his punches land";
  EXPECT_TRUE(traced("detected", R"("object":"NightRound","volume":"NightRound/EnemyVision/FrontVision")"));
  EXPECT_FALSE(f.component<TweenPanel>("LevelCompletePanel").isOpen());
  f.runSeconds(15);
  EXPECT_TRUE(f.component<TweenPanel>("LevelCompletePanel").isOpen()) << "a second after the back lane";
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
