// The small staging behaviours.
#include <gtest/gtest.h>

#include "frontend/PlayUIAnim.h"
#include "platform/animation.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "support/fixture.h"
#include "world/Player.h"
#include "world/SmallBehaviours.h"

namespace aw {
namespace {

using test::SceneFixture;

// A scene of the given objects, loaded.
struct Staged : SceneFixture {
  // The list is wrapped into a whole scene and loaded at once, so a test starts with its objects
  // in place. The load is checked with EXPECT because a fatal assertion cannot be used in a
  // constructor. Extra files are given as path and content.
  explicit Staged(const std::string& objects, std::map<std::string, std::string> files = {})
      : SceneFixture({R"({"objects":[)" + objects + "]}"}, std::move(files)) {
    EXPECT_TRUE(load());
  }
};

TEST(DisableMe, SwitchesOffAfterEachEnablingButNotWhileTimeIsFrozen) {
  Staged f(R"({"name":"Hint","components":[{"type":"DisableMe","time":2}]},
                            {"name":"Flash","components":[{"type":"DisableMe","time":0.5,"destroy":true}]})");
  // This reference stays good after the switching off, since the object remains in the scene;
  // Flash is looked up by name because it gets destroyed.
  SceneObject& hint = f.object("Hint");
  f.runSeconds(1.9);
  EXPECT_TRUE(hint.activeSelf());
  f.runSeconds(0.2);
  EXPECT_FALSE(hint.activeSelf());
  EXPECT_TRUE(Scene::find("Flash") == nullptr) << "destroyed instead";

  // The wait begins anew at the second enabling: 1.5 seconds later the hint is still on, though
  // 2.5 have passed since the first, and at 2.1 it is off.
  hint.setActive(true);
  f.runSeconds(1);
  hint.setActive(false);
  hint.setActive(true);
  f.runSeconds(1.5);
  EXPECT_TRUE(hint.activeSelf()) << "each enabling waits afresh";
  f.runSeconds(0.6);
  EXPECT_FALSE(hint.activeSelf());

  hint.setActive(true);
  Time::setTimeScale(0);
  f.runSeconds(5);
  EXPECT_TRUE(hint.activeSelf()) << "game time stands still";
}

TEST(DisableAllMeshes, HidesTheRenderersOfTheObjectAndItsActiveDescendantsOnly) {
  Staged f(R"({"name":"Wall","components":[{"type":"MeshRenderer"},{"type":"BoxCollider"},
      {"type":"DisableAllMeshes"}],"children":[
      {"name":"Trim","components":[{"type":"MeshRenderer"},{"type":"SpriteRenderer"}]},
      {"name":"Spare","active":false,"components":[{"type":"MeshRenderer"}]}]})");
  f.runFrame();
  // Two on Trim and one on Wall; the one on Spare is left out because its object is inactive.
  EXPECT_EQ(f.component<DisableAllMeshes>("Wall").renderers.size(), 3u);
  EXPECT_FALSE(f.component<MeshRenderer>("Wall").enabled());
  EXPECT_FALSE(f.component<MeshRenderer>("Trim").enabled());
  EXPECT_FALSE(f.component<SpriteRenderer>("Trim").enabled());
  EXPECT_TRUE(f.component<MeshRenderer>("Spare").enabled());
  EXPECT_TRUE(f.object("Trim").activeSelf());
  EXPECT_TRUE(f.component<BoxCollider>("Wall").enabled()) << "only invisible";
}

// Placed at z -10, clear of the volume at the origin until a test moves it. Gravity is off, so a
// body stays at the height where it is put.
std::string mover(const std::string& name, float x, bool body = true) {
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) +
         R"(,0,-10],"components":[{"type":"BoxCollider"})" +
         (body ? R"(,{"type":"Rigidbody","useGravity":false})" : "") + "]}";
}

TEST(DestroyObjectCollision, RemovesOnlyAVanNamedExactlySoAndOnlyOnce) {
  Staged f(R"({"name":"Spot","components":[{"type":"BoxCollider","isTrigger":true,"size":[4,4,4]},
      {"type":"DestroyObjectCollision"}]},)" +
           mover("van", -6) + "," + mover("Van ", -3) + "," + mover("Van", 3) + "," + mover("Van", 6));
  // Picks by position among the objects of one name, in the order the scene visits them; seen
  // rises only for a matching name, as the comparison comes first.
  auto drive = [&](const char* name, int nth) {
    int seen = 0;
    Scene::forEachObject([&](SceneObject& o) {
      if (o.name() == name && seen++ == nth) o.transform().setPosition({0, 0, 0});
    });
    f.runFrames(3);
  };
  drive("van", 0);
  drive("Van ", 0);
  EXPECT_TRUE(f.component<BoxCollider>("Spot").enabled());
  EXPECT_EQ(f.events("destroyed").size(), 0u);
  drive("Van", 0);
  EXPECT_EQ(f.events("destroyed").size(), 1u);
  EXPECT_FALSE(f.component<BoxCollider>("Spot").enabled());
  // The first Van is gone, so index 0 now means the one left over.
  drive("Van", 0);  // the second van
  EXPECT_EQ(f.events("destroyed").size(), 1u) << "the volume fired once";
}

// The pose takes two things together: Cousin, with its capital, somewhere in the name, and
// changeRotation. A body is not needed for it, but where there is one it becomes kinematic exactly
// when the pose is taken.
TEST(RotateAxis, PosesAnArrivingCousinAndPinsItsBody) {
  struct Case {
    std::string name;
    bool changeRotation, body, posed;
  };
  for (const Case& c : {Case{"BigCousinTony", true, true, true}, Case{"cousin", true, true, false},
                        Case{"Cousin", false, true, false}, Case{"Cousin", true, false, true}}) {
    SCOPED_TRACE(c.name + (c.changeRotation ? " posing" : " not posing") + (c.body ? "" : " without a body"));
    // A character without a body meets the volume through the volume's own body.
    Staged f(R"({"name":"Arrival","components":[{"type":"BoxCollider","isTrigger":true,"size":[4,4,4]},
        {"type":"Rigidbody","isKinematic":true},
        {"type":"Rotate_Axis","x":0,"y":90,"z":0,"changeRotation":)" +
             std::string(c.changeRotation ? "true" : "false") + "}]}," + mover(c.name, 0, c.body));
    f.object(c.name).transform().setPosition({0, 0, 0});
    f.runFrames(3);
    EXPECT_NEAR(f.object(c.name).transform().localEulerAngles().y, c.posed ? 90 : 0, 1e-3f);
    if (c.body) {
      EXPECT_EQ(f.component<Rigidbody>(c.name).isKinematic(), c.posed);
    }
    EXPECT_EQ(f.diagnostics.str(), "");
  }
}

TEST(WaterMovement, ScrollsHalfATextureASecondByDefault) {
  Staged f(R"({"name":"Harbour","components":[{"type":"MeshRenderer"},{"type":"WaterMovement"}]})");
  f.runSeconds(10);
  // Ten seconds at 0.5 give 5: the offset keeps growing and is not wrapped at 1.
  EXPECT_NEAR(f.component<MeshRenderer>("Harbour").material().textureOffset.x, 5, 1e-3f);
  EXPECT_EQ(f.component<MeshRenderer>("Harbour").material().textureOffset.y, 0);
}

// 150 over 75 is 2 degrees a frame, so 1 and 59 frames make 120. The frame run at time scale 0
// still adds 2, since the turn counts frames, not seconds.
TEST(RotateLoading, TurnsSpeedOver75DegreesEachFrame) {
  Staged f(R"({"name":"Icon","components":[{"type":"RotateLoading","speed":150}]})");
  Transform& icon = f.object("Icon").transform();
  f.runFrame();
  EXPECT_NEAR(icon.localEulerAngles().z, 2, 1e-3f);
  f.runFrames(59);
  EXPECT_NEAR(icon.localEulerAngles().z, 120, 1e-2f) << "a second at 60 frames";
  Time::setTimeScale(0);
  f.runFrame();
  EXPECT_NEAR(icon.localEulerAngles().z, 122, 1e-2f) << "per frame, whatever the game time";
}

TEST(AnimatorController, SetsItsIntegerAtStartUnlessIdle) {
  std::map<std::string, std::string> files = {
      {"animators/Worker.json",
       R"({"parameters":[{"name":"Pose","type":"int"}],"layers":[{"name":"Base","states":[{"name":"Idle"}]}]})"}};
  Staged f(R"({"name":"Worker","components":[{"type":"Animator","controller":"Worker"},
        {"type":"AnimatorController","AnimationParameterName":"Pose","AnimationParameterInteger":3}]},
      {"name":"Sleeper","components":[{"type":"Animator","controller":"Worker"},
        {"type":"AnimatorController","Idle":true,"AnimationParameterName":"Pose","AnimationParameterInteger":3}]})",
           files);
  f.runFrame();
  EXPECT_EQ(f.component<Animator>("Worker").getInteger("Pose"), 3);
  // 0 is what the parameter holds when nothing sets it, so the idle one was left alone at the
  // start; a direct PlayAnimation still reaches its animator.
  EXPECT_EQ(f.component<Animator>("Sleeper").getInteger("Pose"), 0);
  f.component<AnimationStarter>("Sleeper").PlayAnimation("Pose", 2);
  EXPECT_EQ(f.component<Animator>("Sleeper").getInteger("Pose"), 2);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(PlayUIAnim, TogglesThePanelOnItsObject) {
  Staged f(R"({"name":"Hint","components":[{"type":"TweenPanel","startOpen":true},
      {"type":"PlayUIAnim","delay":3}]})");
  auto& panel = f.component<TweenPanel>("Hint");
  // No frame runs between the call and the check: the panel counts as closed at once, whatever the
  // delay of 3.
  f.component<PlayUIAnim>("Hint").PlayAnim();
  EXPECT_FALSE(panel.isOpen());
  f.component<PlayUIAnim>("Hint").PlayAnim();
  EXPECT_TRUE(panel.isOpen());
}

TEST(PlayerMover, TurnsWithTheHorizontalAxisAndMovesAlongItsForwardWithTheVertical) {
  Staged f(R"({"name":"Mover","components":[{"type":"Player"}]},
              {"name":"Slow","components":[{"type":"Player","movementSpeed":2,"turningSpeed":30}]})");
  Transform& mover = f.object("Mover").transform();
  Input::setAxis("Horizontal", 1);
  f.runSeconds(1.5);
  EXPECT_NEAR(mover.localEulerAngles().y, 90, 0.1f) << "60 degrees a second";
  EXPECT_NEAR(f.object("Slow").transform().localEulerAngles().y, 45, 0.1f);
  // The turn is stopped first so that both keep their headings, 90 and 45 degrees, while they
  // move.
  Input::setAxis("Horizontal", 0);
  Input::setAxis("Vertical", -0.5f);
  f.runSeconds(1);
  EXPECT_NEAR(mover.position().x, -5, 0.01f) << "backwards along its own forward, now +x";
  EXPECT_NEAR(mover.position().z, 0, 0.01f);
  // Slow covers 2 times 0.5, which is 1 unit, along a diagonal, so its distance is checked and not
  // its coordinates.
  EXPECT_NEAR(f.object("Slow").transform().position().length(), 1, 0.01f);
}

}  // namespace
}  // namespace aw
