// The damped camera shake, the random jitter and the drag tool that asks for shakes.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/CameraShake.h"
#include "camera/DragRigidbody.h"
#include "camera/HDK_CameraShake.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "support/fixture.h"

namespace aw {
namespace {

using test::SceneFixture;

TEST(CameraShake, DampingCurveFallsFromOneToZero) {
  struct Case {
    float x, dampingPercent, expected;
  };
  // At half time and full damping 0.5^0.25 is about 0.8409, which leaves 0.1591, and its cube is
  // about 0.00403. Undamped, the same point gives (1 - 0.5^2)^3 = 0.421875, so a higher percentage
  // makes the curve drop much earlier.
  const float slowest = (1 - std::pow(0.5f, 0.25f)) * (1 - std::pow(0.5f, 0.25f)) * (1 - std::pow(0.5f, 0.25f));
  // The last two cases lie outside 0..1 and give the values of the nearer end: 3 counts as 1 and
  // yields 0, -1 counts as 0 and yields 1. The damping percentage makes no difference at either
  // end.
  for (const Case& c : {Case{0, 0, 1}, Case{0, 0.7f, 1}, Case{1, 0, 0}, Case{1, 1, 0}, Case{0.5f, 0, 0.421875f},
                        Case{0.5f, 1, slowest}, Case{3, 0.3f, 0}, Case{-1, 0.3f, 1}}) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " damping " << c.dampingPercent);
    EXPECT_NEAR(CameraShake::DampingCurve(c.x, c.dampingPercent), c.expected, 1e-6f);
  }
  EXPECT_NEAR(slowest, 0.00403f, 1e-5f);
}

TEST(CameraShake, PropertiesTakeTheSpeedAsMaximumAndClampThePercentages) {
  // The arguments are angle, strength, speed, duration, noise, damping and rotation. 1.5 and -0.2
  // lie outside 0..1 and come back as 1 and 0. There is no argument for minSpeed, which stays 0,
  // so a test that needs a slowest speed sets it afterwards.
  CameraShake::Properties p(30, 0.5f, 4, 2, 1.5f, -0.2f, 0.4f);
  EXPECT_EQ(p.angle, 30);
  EXPECT_EQ(p.strength, 0.5f);
  EXPECT_EQ(p.maxSpeed, 4);
  EXPECT_EQ(p.minSpeed, 0);
  EXPECT_EQ(p.duration, 2);
  EXPECT_EQ(p.noisePercent, 1);
  EXPECT_EQ(p.dampingPercent, 0);
  EXPECT_EQ(p.rotationPercent, 0.4f);
}

class Shaking : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(f.load());
    shake = &f.component<CameraShake>("Cam");
    cam = &f.object("Cam").transform();
  }
  // A shake that ends on its own.
  static CameraShake::Properties ending(float duration, float noise = 0.5f) {
    CameraShake::Properties p(0, 1, 8, duration, noise, 0.5f, 1);
    p.minSpeed = 2;
    return p;
  }
  // Frames until the shake's routine has ended; -1 past the limit.
  int runToEnd(int limit = 600) {
    // The check comes before the frame, so the result is the number of frames actually run, and 0
    // for a shake that had already ended. Comparing it with > 0 therefore demands a shake that was
    // still running and also rejects the -1.
    for (int frame = 0; frame < limit; ++frame) {
      if (!shake->isRunning(shake->currentShakeRoutine)) return frame;
      f.runFrame();
      // Checked in every frame, so that a failure names the frame in which the pose first went
      // bad. It has to be an EXPECT: a fatal ASSERT returns without a value, which a function
      // returning int does not allow.
      EXPECT_TRUE(std::isfinite(cam->localPosition().x) && std::isfinite(cam->localRotation().w)) << frame;
    }
    return -1;
  }
  // Rest is the zero pose in local space. The parent stands at (0, 5, -10), so a shake that worked
  // in world coordinates would not pass here.
  void expectAtRest() {
    EXPECT_EQ(cam->localPosition(), Vec3::zero());
    EXPECT_EQ(cam->localRotation(), Quat::identity());
  }

  SceneFixture f{{R"({"objects":[
    {"name":"Rig","position":[0,5,-10],"children":[{"name":"Cam","components":[{"type":"CameraShake"}]}]}]})"}};
  CameraShake* shake = nullptr;
  Transform* cam = nullptr;
};

TEST_F(Shaking, WithoutNoiseTheLegsAlternateAlongXWithShrinkingLength) {
  // Strength 1, top speed 5 and duration 1, with noise, damping and rotation all 0: without noise
  // each leg points exactly opposite to the one before, so the whole motion can be read from x
  // alone.
  CameraShake::Properties p(0, 1, 5, 1, 0, 0, 0);
  p.minSpeed = 1;
  shake->StartShake(p);
  // The first leg heads for (1, 0, 0), each later one to the other side, nearer the middle.
  std::vector<float> turningPoints;
  float previous = 0, heading = 1;
  for (int frame = 0; frame < 300 && shake->isRunning(shake->currentShakeRoutine); ++frame) {
    f.runFrame();
    Vec3 at = cam->localPosition();
    EXPECT_NEAR(at.y, 0, 1e-5f);
    EXPECT_EQ(at.z, 0);
    // A step against the current heading means the previous frame held the extreme. That equals
    // the waypoint only because a leg ends exactly on it: at 5 units a second a step is about
    // 0.083, and an overshoot or an early turn would show in the first recorded value.
    if ((at.x - previous) * heading < 0) {
      turningPoints.push_back(previous);
      heading = -heading;
    }
    previous = at.x;
  }
  // Fewer points would let the loop below pass with little or nothing compared, and index 0 is
  // read next. The shake may also still be running at the 300 frame limit, which the rest check at
  // the end would report.
  ASSERT_GE(turningPoints.size(), 3u);
  EXPECT_NEAR(turningPoints[0], 1, 1e-6f) << "d = 1 on the first leg";
  for (std::size_t i = 1; i < turningPoints.size(); ++i) {
    EXPECT_LT(turningPoints[i] * turningPoints[i - 1], 0) << "sides alternate";
    EXPECT_LT(std::fabs(turningPoints[i]), std::fabs(turningPoints[i - 1])) << "and shrink";
  }
  expectAtRest();
}

TEST_F(Shaking, AShakeEndsExactlyAtItsRestPointAndStops) {
  shake->StartShake(ending(0.5f));
  // Five frames are well inside the duration of 0.5 seconds, so the camera is caught away from
  // rest in both position and rotation.
  f.runFrames(5);
  EXPECT_NE(cam->localPosition(), Vec3::zero());
  EXPECT_NE(cam->localRotation(), Quat::identity()) << "it tilts towards its waypoints";
  int frames = runToEnd();
  ASSERT_GT(frames, 0);
  expectAtRest();
  // Ten more frames show that nothing goes on moving the camera once the routine is over.
  f.runFrames(10);
  expectAtRest();
}

// With time standing still every step has no elapsed time: the final zero-length leg used to be
// 0 / 0 and left the object at NaN for good.
TEST_F(Shaking, FrozenTimeHoldsTheShakeAndNeverMakesItNaN) {
  shake->StartShake(ending(0.5f));
  f.runFrames(10);
  // The scale changes in the middle of the shake, so the position held is an offset away from
  // rest. It must be set back to 1 before waiting for the end, since a leg that has length left
  // makes no progress without elapsed time.
  Time::setTimeScale(0);
  Vec3 held = cam->localPosition();
  f.runFrames(30);
  EXPECT_EQ(cam->localPosition(), held);
  Time::setTimeScale(1);
  ASSERT_GT(runToEnd(), 0);
  expectAtRest();

  // Ended under time scale 0: the last leg has no length and completes at once.
  shake->StartShake(ending(0.2f));
  // The shake starts at the rest point, so the camera has to leave it first; otherwise the loop
  // below would stop at once and time would freeze at the beginning instead of at the end.
  f.runFrames(2);
  for (int frame = 0; frame < 600 && cam->localPosition() != Vec3::zero(); ++frame) f.runFrame();
  Time::setTimeScale(0);
  // The camera is back at zero here, but the routine may or may not have finished in that same
  // frame. A result of 0 is therefore as good as a positive one, and only -1 fails.
  EXPECT_GE(runToEnd(10), 0) << "a leg of length 0 ends the shake even without time";
  expectAtRest();
}

TEST_F(Shaking, ADurationOfZeroOrLessLeadsStraightBackToRest) {
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    // Placing the camera half a unit away gives the shake a real leg to travel, so it needs at
    // least one frame. Started from rest, as after the loop, the only leg has no length and a
    // single frame is enough.
    cam->setLocalPosition({0.5f, 0, 0});
    shake->StartShake(ending(duration));
    ASSERT_GT(runToEnd(), 0);
    expectAtRest();
  }
  shake->StartShake(ending(0));
  f.runFrame();
  EXPECT_FALSE(shake->isRunning(shake->currentShakeRoutine)) << "at rest, it has nowhere to go";
  expectAtRest();
}

TEST_F(Shaking, ASecondStartGoesOnFromWhereTheFirstLeftTheObject) {
  shake->StartShake(ending(2));
  f.runFrames(7);
  // Kept aside because the second StartShake replaces currentShakeRoutine. The old handle is the
  // only way to see that the first routine was stopped and does not move the camera alongside the
  // new one.
  RoutineHandle first = shake->currentShakeRoutine;
  Vec3 reached = cam->localPosition();
  shake->StartShake(ending(2));
  EXPECT_FALSE(shake->isRunning(first));
  EXPECT_TRUE(shake->isRunning(shake->currentShakeRoutine));
  // The new first leg starts at the offset reached; one step of it moves only a little.
  EXPECT_LT(Vec3::distance(cam->localPosition(), reached), 8 * (1.0f / 60) + 1e-4f);
}

TEST(CameraShakeSound, TheRumbleFollowsTheLegSpeedAndTheMusicGivesWay) {
  SceneFixture f({R"({"objects":[
    {"name":"AudioManager","children":[{"name":"BGMusic","components":[{"type":"AudioSource"}]}]},
    {"name":"Cam","components":[{"type":"CameraShake"},{"type":"AudioSource"}]}]})"});
  ASSERT_TRUE(f.load());
  auto& shake = f.component<CameraShake>("Cam");
  auto& rumble = f.component<AudioSource>("Cam");
  auto& music = f.component<AudioSource>("BGMusic");
  CameraShake::Properties p(0, 1, 0.6f, 1, 0, 0, 0);
  p.minSpeed = 0.2f;
  shake.StartShake(p);
  EXPECT_EQ(shake.AM.get(), &f.object("AudioManager"));
  // Read before any frame has run, so StartShake itself already sets both volumes. The rumble
  // takes the leg's speed, 0.6, and the music what is left of 1, 0.4.
  EXPECT_NEAR(rumble.volume(), 0.6f, 1e-6f) << "the first leg runs at full speed";
  EXPECT_NEAR(music.volume(), 0.4f, 1e-6f);
  for (int i = 0; i < 200 && shake.isRunning(shake.currentShakeRoutine); ++i) {
    f.runFrame();
    EXPECT_NEAR(rumble.volume() + music.volume(), 1, 1e-6f);
  }
  // The first leg is 1 unit long and takes about 1.67 seconds at 0.6, longer than the duration of
  // 1. What follows it is fully damped and runs at 0.2, leaving 0.8 for the music.
  EXPECT_NEAR(rumble.volume(), 0.2f, 1e-6f) << "the last legs run at minSpeed";

  p.maxSpeed = 3;
  shake.StartShake(p);
  // A speed of 3 would give the rumble 3 and the music 1 - 3 = -2; both end at the limits of the
  // 0..1 range.
  EXPECT_EQ(music.volume(), 0) << "a top speed of 1 or more silences the music";
  EXPECT_EQ(rumble.volume(), 1);
}

TEST(HDKCameraShake, JitterFadesOverTwoSecondsAndRestsAtTheOriginalPosition) {
  SceneFixture f({R"({"objects":[
    {"name":"Cam","components":[{"type":"Camera"},{"type":"HDK_CameraShake","originalPosition":[0,2,-4]}]}]})"});
  ASSERT_TRUE(f.load());
  auto& jitter = f.component<HDK_CameraShake>("Cam");
  Transform& t = f.object("Cam").transform();
  const Vec3 rest{0, 2, -4};
  // The scene gives the object no position, only originalPosition, so arriving at (0, 2, -4) shows
  // that the component writes the position even when nothing shakes.
  f.runFrame();
  EXPECT_EQ(t.localPosition(), rest) << "held there while still";
  // A negative strength fades as well instead of growing for ever.
  for (float strength : {0.4f, -0.4f}) {
    SCOPED_TRACE(strength);
    jitter.Shake(strength);
    f.runSeconds(1);
    // From 0.4 the value loses 0.2 a second, from -0.4 it gains as much, so after one second 0.2
    // is left in size. The same number bounds how far the object may be from rest.
    EXPECT_NEAR(std::fabs(jitter.shake), 0.2f, 1e-4f) << "it falls by strength / 2 a second";
    EXPECT_LE(Vec3::distance(t.localPosition(), rest), 0.2f + 1e-3f);
    // The fade takes two seconds for any strength; the extra 0.02 is a little more than one frame,
    // so rounding in the summed steps cannot leave a remainder.
    f.runSeconds(1.02);
    EXPECT_EQ(jitter.shake, 0);
    EXPECT_EQ(t.localPosition(), rest);
  }
  jitter.Shake(0.4f);
  f.runSeconds(1.5);
  // After 1.5 seconds 0.1 of the first 0.4 is left. The result is exactly 0.8 and not 0.9, so a
  // new call replaces the remainder instead of adding to it.
  jitter.Shake(0.8f);
  EXPECT_EQ(jitter.shake, 0.8f) << "a second call restarts it at the new strength";
}

// The drag tool pulls a pressed body with a spring and keeps the camera shaking while it drags.
TEST(DragRigidbody, DragsTheBodyOnItsLayersAndAsksForOneShakeAtATime) {
  // The rig is turned by 90 degrees about x and looks straight down from a height of 20, so moving
  // the pointer across the screen moves it along the ground plane. The barrel's drag of 0.5
  // differs from the value set while dragging, which makes its return visible.
  SceneFixture f({R"({"objects":[
    {"name":"Ground","layer":"Ground","components":[{"type":"BoxCollider","center":[0,-0.5,0],"size":[40,1,40]}]},
    {"name":"Rig","position":[0,20,0],"rotation":[90,0,0],"children":[
      {"name":"Cam","tag":"MainCamera","components":[{"type":"Camera"},{"type":"CameraShake"}]}]},
    {"name":"Tool","components":[{"type":"DragRigidbody","InteractiveLayers":["Characters"],
      "ShakeProperties":{"angle":0,"strength":0.2,"maxSpeed":3,"minSpeed":1,"duration":0.5,"noisePercent":0.2,
                         "dampingPercent":0.5,"rotationPercent":0.5}}]},
    {"name":"Barrel","layer":"Characters","position":[0,0.5,0],"components":[
      {"type":"BoxCollider"},{"type":"Rigidbody","mass":2,"drag":0.5}]},
    {"name":"Stone","position":[-5,0.5,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]}]})"});
  ASSERT_TRUE(f.load());
  f.runFrames(10);
  auto& barrel = f.component<Rigidbody>("Barrel");
  auto& shake = f.component<CameraShake>("Cam");
  Camera& cam = f.component<Camera>("Cam");
  auto at = [&](Vec3 world) {
    Vec3 s = cam.worldToScreenPoint(world);
    return "\"x\":" + std::to_string(s.x) + ",\"y\":" + std::to_string(s.y);
  };
  // The event is stamped with the current real time, so the next frame picks it up. The world
  // point is projected through the camera, which lets the test name points on the bodies instead
  // of pixels.
  auto pointer = [&](const char* action, Vec3 world) {
    f.setInput("[{\"at\":" + std::to_string(Time::realtimeAsDouble()) + ",\"action\":\"" + action + "\"," + at(world) +
               "}]");
  };

  pointer("pointerDown", {-5, 1, 0});  // the stone lies on no interactive layer
  f.runFrames(5);
  EXPECT_EQ(f.object("Stone").getComponent<SpringJoint>(), nullptr);
  EXPECT_FALSE(shake.currentShakeRoutine);
  // The button has to come up again, or the next pointerDown would not be a fresh press.
  pointer("pointerUp", {-5, 1, 0});
  f.runFrame();

  pointer("pointerDown", {0, 1, 0});
  f.runFrame();
  ASSERT_NE(f.object("Barrel").getComponent<SpringJoint>(), nullptr);
  EXPECT_EQ(barrel.drag(), 10);
  EXPECT_EQ(barrel.angularDrag(), 5);
  RoutineHandle firstShake = shake.currentShakeRoutine;
  EXPECT_TRUE(shake.isRunning(firstShake));
  pointer("pointerMove", {4, 1, 0});
  // 20 frames are about 0.33 seconds, inside the shake's duration of 0.5; the next 20 bring it to
  // about 0.67, past it. The handle changes exactly when a new shake was started.
  f.runFrames(20);
  EXPECT_EQ(shake.currentShakeRoutine, firstShake) << "no new shake within its duration";
  f.runFrames(20);
  EXPECT_NE(shake.currentShakeRoutine, firstShake) << "a new one once the duration has passed";
  f.runSeconds(2);
  EXPECT_GT(f.object("Barrel").transform().position().x, 2) << "pulled after the pointer, held back by its drag";

  pointer("pointerUp", {4, 1, 0});
  f.runFrame();
  EXPECT_EQ(f.object("Barrel").getComponent<SpringJoint>(), nullptr);
  // Release gives back the barrel's own 0.5 from the scene. The angular drag is not in the scene
  // data, so 0.05 is what the body had by default.
  EXPECT_EQ(barrel.drag(), 0.5f);
  EXPECT_EQ(barrel.angularDrag(), 0.05f);
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
