// The raft: boarding through the fade, paddling forces and splashes, turning, the goal.
#include <gtest/gtest.h>

#include "camera/miniCameraScript.h"
#include "platform/camera_rig.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "vehicle_fixture.h"
#include "vehicles/EnterRaft.h"

namespace aw {
namespace {

using test::VehicleFixture;

// Boarding hands the view to the follow camera over "CameraFollowTransform" and the map to the
// raft; leaving gives both back to the player.
TEST(Raft, BoardingAndLeavingSwitchCamerasAndTheMap) {
  VehicleFixture f;
  auto& minimap = f.object("MiniMapCamera");
  minimap.getComponent<miniCameraScript>()->setEnabled(false);  // it would move the camera over its target
  f.walkTo({-30, 0, -3});
  EXPECT_TRUE(f.shown("EnterCarDoor_UI"));
  EXPECT_FALSE(f.shown("LockPick_UI")) << "a raft has no lock";
  // The raft shares the cars' enter and exit buttons, so what tells a ride by raft from one by car
  // is the object each button holds: here the Boarding object, which carries EnterRaft, and not
  // the raft itself.
  EXPECT_EQ(f.carOf("EnterCarDoor_UI"), &f.object("Boarding"));
  EXPECT_EQ(f.carOf("ExitCarDoor_UI"), &f.object("Boarding"));

  auto& boarding = f.component<EnterRaft>("Boarding");
  // Called directly rather than through the button, so the switch is tested apart from the
  // button's wiring. The 0.8 s that follow leave time for the fade, after which the switch has
  // been made.
  boarding.EnterExitRaft(true);
  f.runSeconds(0.8);
  auto& follow = f.component<FollowCamera>("CarCamera");
  EXPECT_TRUE(follow.enabled());
  EXPECT_EQ(follow.target.get(), &f.object("CameraFollowTransform"));
  EXPECT_FALSE(f.component<ThirdPersonCamera>("PlayerCamera").enabled());
  EXPECT_EQ(minimap.getComponent<miniCameraScript>()->MiniMapTarget.get(), &f.object("CameraFollowTransform"));
  // Two different objects matter here: the map camera hangs under the raft itself, while the
  // target it is given is the follow point.
  EXPECT_EQ(minimap.parent(), &f.object("Raft"));
  EXPECT_TRUE(f.shown("Rider"));
  EXPECT_FALSE(f.object("Player").activeSelf());

  boarding.EnterExitRaft(false);
  f.runSeconds(0.8);
  EXPECT_FALSE(follow.enabled());
  EXPECT_TRUE(f.component<ThirdPersonCamera>("PlayerCamera").enabled());
  EXPECT_EQ(minimap.parent(), nullptr) << "back where the scene hung it";
  EXPECT_NEAR(minimap.transform().localPosition().y, 60, 1e-3f);
  EXPECT_NEAR(minimap.transform().localEulerAngles().x, 90, 1e-3f);
  EXPECT_EQ(minimap.getComponent<miniCameraScript>()->MiniMapTarget.get(), &f.object("Player"));
  EXPECT_FALSE(f.shown("Rider"));
  EXPECT_TRUE(f.object("Player").activeSelf());
  auto rides = f.events("vehicle");
  ASSERT_EQ(rides.size(), 2u);
  EXPECT_NE(rides[0].find(R"("vehicle":"Raft","kind":"raft","driving":true)"), std::string::npos) << rides[0];
}

TEST(Raft, ARaftWithoutItsFollowPointIsNamedInAWarning) {
  nlohmann::json scene = test::vehicleScene();
  // Renamed before the scene is loaded, so the search for the child by its name fails from the
  // start; the raft is otherwise complete.
  test::sceneObject(scene, "CameraFollowTransform")["name"] = "Mast";
  VehicleFixture f(scene);
  // The whole text is compared, so a second warning, or the same one given twice, would fail here
  // too.
  EXPECT_EQ(f.diagnostics.str(),
            "warning: EnterRaft on Raft/Boarding: the raft has no child \"CameraFollowTransform\" for the cameras to "
            "follow\n");
  f.diagnostics.str("");
  f.component<EnterRaft>("Boarding").EnterExitRaft(true);
  f.runSeconds(0.8);
  EXPECT_FALSE(f.object("Player").activeSelf()) << "boarding works all the same";
  EXPECT_FALSE(f.component<FollowCamera>("CarCamera").target) << "the camera has nothing to follow";
}

// The rider is switched on by hand instead of boarding, so no fade runs and the paddling tests
// start at once. Frames last 1/60 s and steps 0.02 s, five steps to six frames, so a frame can
// pass without a step; a force added before such a frame would be joined by the next one.
class Paddling : public ::testing::Test {
 protected:
  void SetUp() override {
    f.object("Rider").setActive(true);
    f.runFrame();  // a frame with a step, so the next update's force is the next step's alone
  }
  Rigidbody& body() { return *f.object("Raft").getComponent<Rigidbody>(); }
  // Counts each sound event traced since the start, whatever its source, so the number never goes
  // down within a test.
  int splashes() { return static_cast<int>(f.events("sound").size()); }

  VehicleFixture f;
};

// At 60 frames a second, frame time × 1 × 120 × 100 is 200: one step of 0.02 s gives the raft
// of mass 1 a speed of 4.
TEST_F(Paddling, StickForwardPushesTheRaftAlongItsOwnForwardAxis) {
  // A quarter turn about y carries the raft's forward from +z to +x, so a push along the world's z
  // would show up in the wrong component below.
  f.object("Raft").transform().setRotation(Quat::euler({0, 90, 0}));
  f.runFrame();
  Input::setAxis("Vertical", 1);
  f.runFrame();  // update adds the force
  EXPECT_EQ(body().velocity().x, 0);
  f.runFrame();  // the step applies it
  EXPECT_NEAR(body().velocity().x, 4, 1e-3f);
  EXPECT_NEAR(body().velocity().z, 0, 1e-3f);
  // Two updates have seen the stick forward by now, yet there is one splash: the second came while
  // the first clip was still playing.
  EXPECT_EQ(splashes(), 1);
  EXPECT_EQ(f.object("Raft").getComponent<RaftController>()->speed, 1);
}

TEST_F(Paddling, OnlyTurningTurnsInPlaceWithoutASplash) {
  Input::setAxis("Horizontal", 1);
  f.runFrames(30);
  EXPECT_GT(body().angularVelocity().y, 0.1f);
  EXPECT_NEAR(body().velocity().length(), 0, 1e-4f);
  EXPECT_EQ(splashes(), 0) << "a vertical of exactly 0 never splashes";
}

TEST_F(Paddling, ASplashAtATimeAndNoneWithoutClips) {
  Input::setAxis("Vertical", 0.5f);
  f.runSeconds(1);
  // Starts near 0, 0.4 and 0.8 s fit into the second; a fourth would come at about 1.2 s.
  EXPECT_EQ(splashes(), 3) << "clips of 0.4 s, one after another";
  f.component<RaftController>("Raft").splashAudio.clear();
  f.runSeconds(1);
  EXPECT_EQ(splashes(), 3);
}

TEST_F(Paddling, NoRiderNoInput) {
  // Undoes what SetUp switched on; the stick is then held, so the missing rider is the only reason
  // for the raft to stay still.
  f.object("Rider").setActive(false);
  Input::setAxis("Vertical", 1);
  f.runFrames(10);
  EXPECT_EQ(body().velocity().length(), 0);
  EXPECT_EQ(splashes(), 0);
}

TEST_F(Paddling, ReachingTheGoalCompletesTheLevelOnce) {
  Input::setAxis("Vertical", 1);
  f.runSeconds(4);
  EXPECT_FALSE(f.object("Goal").activeSelf());
  auto routines = f.events("routine");
  int completes = 0;
  // Each comparison adds 0 or 1. The closing quote in the pattern keeps out routines whose names
  // merely begin with LevelComplete.
  for (const std::string& r : routines) completes += r.find("\"name\":\"LevelComplete\"") != std::string::npos;
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(f.component<TweenPanel>("LevelCompletePanel").isOpen());
}

}  // namespace
}  // namespace aw
