// Plays the bundled second mission headless through its winning playthrough: the orders panel
// paged and closed, a barrel shoved about with the camera shaking, both crates dragged into the
// loading bay, level complete.
#include <gtest/gtest.h>

#include "camera/CameraShake.h"
#include "frontend/StoredFlags.h"
#include "mission/mission_fixture.h"
#include "platform/animation.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "world/DynamicObjectsZone.h"
#include "world/TriggerActions.h"

namespace aw {
namespace {

class MissionTwo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.load(2));
    f.setInput(test::readSourceFile("content/playthroughs/mission2_win.json"));
  }
  bool open(std::string_view panel) { return f.component<TweenPanel>(panel).isOpen(); }
  void runTo(double realSeconds) { f.runSeconds(realSeconds - Time::realtimeAsDouble()); }

  test::SceneFixture f{test::bundledContent};
};

TEST_F(MissionTwo, TheWinningPlaythroughLoadsTheBayAndCompletesTheMission) {
  runTo(7.2);
  EXPECT_TRUE(open("OrdersPanel")) << "walked into the orders zone";
  EXPECT_EQ(Time::timeScale(), 0) << "the orders freeze play";
  EXPECT_FALSE(f.object("OrdersZone").activeSelf());
  EXPECT_TRUE(f.object("CrateHint").activeSelf());

  runTo(9.4);
  EXPECT_EQ(f.component<TriggerActionScript>("OrdersZone").text_Index, 3);
  EXPECT_FALSE(f.object("Next").activeSelf());
  EXPECT_FALSE(open("OrdersPanel"));
  EXPECT_EQ(Time::timeScale(), 1);

  // The barrel on the interactive layer is shoved with the drag tool, which shakes the camera.
  runTo(9.7);
  auto& shake = f.component<CameraShake>("PlayerCamera");
  EXPECT_TRUE(shake.isRunning(shake.currentShakeRoutine));
  EXPECT_NE(f.object("PlayerCamera").transform().localPosition(), Vec3::zero());
  runTo(10.9);
  EXPECT_LT(f.object("Barrel").transform().position().x, -5.5f);
  EXPECT_EQ(f.object("PlayerCamera").transform().localPosition(), Vec3::zero()) << "back at rest";

  runTo(12.9);
  EXPECT_EQ(f.component<DynamicObjectsZone>("LoadingBay").crates.size(), 1u);
  EXPECT_TRUE(f.object("CrateHint").activeSelf()) << "6 s of play, not counting the frozen orders";
  runTo(14.9);
  EXPECT_EQ(f.component<DynamicObjectsZone>("LoadingBay").crates.size(), 2u);
  EXPECT_TRUE(f.object("BayFullText").activeSelf());
  EXPECT_EQ(f.events("zone_complete").size(), 1u);
  EXPECT_FALSE(open("LevelCompletePanel"));
  runTo(16);
  EXPECT_FALSE(f.object("CrateHint").activeSelf());
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 3);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionTwo, ItsCamerasFogsWaterAndDockworkerAreStaged) {
  runTo(6);
  auto renders = f.cameraRenders();
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].camera, "CameraRig/PlayerCamera");
  EXPECT_TRUE(renders[0].environment.fog);
  EXPECT_FLOAT_EQ(renders[0].environment.fogDensity, 0.03f);
  EXPECT_EQ(renders[1].camera, "MiniMapCamera");
  EXPECT_FALSE(renders[1].environment.fog) << "the minimap renders clear";
  EXPECT_TRUE(RenderSettings::fog()) << "and puts the scene's fog back";
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);

  EXPECT_EQ(f.component<Animator>("Marco").getInteger("Pose"), 2);
  EXPECT_GT(f.component<MeshRenderer>("Harbour").material().textureOffset.x, 1);
  EXPECT_FALSE(f.component<MeshRenderer>("YardFence").enabled());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
