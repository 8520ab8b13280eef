// Plays the bundled second mission headless through its winning playthrough: Marco's typed
// conversation, the orders panel paged and closed, a barrel shoved about with the camera shaking,
// one crate dragged and one carried into the loading bay, level complete.
#include <gtest/gtest.h>

#include "camera/CameraShake.h"
#include "frontend/StoredFlags.h"
#include "mission/mission_fixture.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "player/PlayerScript.h"
#include "scenes/mission_scene.h"
#include "world/DynamicObjectsZone.h"
#include "world/TriggerActions.h"

namespace aw {
namespace {

// Plays the second mission's winning input and checks the scene at fixed moments of real time.
// SetUp loads the mission through the base fixture before handing it the timeline, so both tests
// start from a fresh scene with the same input. runTo moves the shared fixture forward to an
// absolute moment, so checks must stand in rising time order. One test follows the mission to its
// end, the other stops at 6 s to look at the staging.
class MissionTwo : public test::MissionScene {
 protected:
  MissionTwo() : MissionScene(2) {}
  void SetUp() override {
    MissionScene::SetUp();
    f.setInput(test::readSourceFile("content/playthroughs/mission2_win.json"));
  }
  // Takes a moment on the real-time clock and plays only what remains: after runTo(6.3),
  // runTo(8.4) runs about 2.1 s. Real time keeps counting while the orders panel holds the time
  // scale at 0, so the later moments stay in step with the timeline.
  void runTo(double realSeconds) { f.runSeconds(realSeconds - Time::realtimeAsDouble()); }
};

TEST_F(MissionTwo, TheWinningPlaythroughLoadsTheBayAndCompletesTheMission) {
  auto& gm = f.component<GameManager>("GameManager");
  auto& player = f.component<ThirdPersonController>("Player");
  runTo(6.3);
  EXPECT_TRUE(f.object("TalkPanel").activeSelf()) << "walked into Marco's volume";
  EXPECT_EQ(static_cast<Component*>(gm.currentAreaOfBreak.get()),
            f.object("MarcoZone").getComponent("TriggerActionScript_Old"));
  EXPECT_TRUE(f.component<Button>("OK").interactable);
  EXPECT_TRUE(player.lockMovement) << "held still for the talk";

  runTo(8.4);
  EXPECT_FALSE(f.object("Next").activeSelf()) << "the last of the four lines";
  // Three events for four lines: the count trails the line on show by one.
  EXPECT_EQ(f.events("conversation_line").size(), 3u);
  runTo(8.6);
  EXPECT_EQ(f.events("conversation_done").size(), 1u);
  EXPECT_FALSE(f.object("TalkPanel").activeSelf());
  EXPECT_FALSE(player.lockMovement);
  EXPECT_TRUE(f.object("OrdersZone").activeSelf());

  runTo(10.2);
  EXPECT_TRUE(open("OrdersPanel")) << "walked into the orders volume";
  EXPECT_EQ(Time::timeScale(), 0) << "the orders freeze play";
  EXPECT_FALSE(f.object("OrdersZone").activeSelf());
  EXPECT_TRUE(f.object("CrateHint").activeSelf());
  runTo(11.6);
  EXPECT_EQ(f.component<TriggerActionScript>("OrdersZone").text_Index, 3);
  EXPECT_FALSE(open("OrdersPanel"));
  EXPECT_EQ(Time::timeScale(), 1);

  // The barrel on the interactive layer is shoved with the drag tool, which shakes the camera.
  runTo(11.9);
  auto& shake = f.component<CameraShake>("PlayerCamera");
  EXPECT_TRUE(shake.isRunning(shake.currentShakeRoutine));
  EXPECT_NE(f.object("PlayerCamera").transform().localPosition(), Vec3::zero());
  runTo(13.1);
  EXPECT_LT(f.object("Barrel").transform().position().x, -5.5f);
  EXPECT_EQ(f.object("PlayerCamera").transform().localPosition(), Vec3::zero()) << "back at rest";

  auto& bay = f.component<DynamicObjectsZone>("LoadingBay");
  runTo(14.8);
  EXPECT_EQ(bay.crates.size(), 1u) << "the first crate dragged in";
  runTo(16.7);
  auto& ps = f.component<PlayerScript>("Player");
  EXPECT_TRUE(ps.inDynamicAction) << "the second picked up";
  EXPECT_EQ(f.object("D_Crate2").parent(), &f.object("Player"));
  runTo(22);
  // Being above the bay is not enough: the count stays at 1 while the crate is held and reaches 2
  // once inDynamicAction is false again.
  EXPECT_EQ(bay.crates.size(), 1u) << "carried over the bay, not yet in it";
  runTo(22.3);
  EXPECT_FALSE(ps.inDynamicAction);
  EXPECT_EQ(bay.crates.size(), 2u);
  EXPECT_TRUE(f.object("BayFullText").activeSelf());
  EXPECT_EQ(f.events("zone_complete").size(), 1u);
  // The zone is complete by 22.3 s with the panel still shut, and the panel must be open by 24.4
  // s, so the delay is pinned from both sides.
  EXPECT_FALSE(open("LevelCompletePanel"));
  runTo(24.4);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 3);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionTwo, ItsCamerasFogsWaterAndDockworkerAreStaged) {
  runTo(6);
  auto renders = f.cameraRenders();
  // Stops the test on a wrong count, since the lines below index both renders.
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].camera, "CameraRig/PlayerCamera");
  EXPECT_TRUE(renders[0].environment.fog);
  EXPECT_FLOAT_EQ(renders[0].environment.fogDensity, 0.03f);
  EXPECT_EQ(renders[1].camera, "CameraRig/PlayerCamera/MiniMapCamera");
  EXPECT_FALSE(renders[1].environment.fog) << "the minimap renders clear";
  EXPECT_TRUE(RenderSettings::fog()) << "and puts the scene's fog back";
  // The player camera rendered with a density of 0.03, yet the scene's setting reads 0.01
  // afterwards, so the camera's own value must not leak out of its render.
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);

  EXPECT_EQ(f.component<Animator>("Marco").getInteger("Pose"), 2);
  EXPECT_GT(f.component<MeshRenderer>("Harbour").material().textureOffset.x, 1);
  EXPECT_FALSE(f.component<MeshRenderer>("YardFence").enabled());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
