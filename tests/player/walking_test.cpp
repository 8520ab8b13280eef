// The player's walk against the solid world: he stops at walls and slides along them, and passes
// through trigger volumes, his own pieces, low kerbs and layers his own does not touch.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "platform/input.h"
#include "platform/physics.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::json;

// From the player at the origin, facing +z: a long barrier across his way 2.5 ahead (its near
// face), a trigger volume and a kerb to the west, a step too high for him to the east, a crate
// 9.5 away to his right.
void addWorld(json& scene) {
  test::addObjects(
      scene,
      {R"({"name":"Barrier","tag":"blockedArea","position":[0,1.5,3],"components":[{"type":"BoxCollider","size":[20,3,1]}]})",
       R"({"id":"blocked","name":"BlockedAreaText","active":false,"children":[{"name":"Text","components":[{"type":"Text"}]}]})",
       R"({"name":"Zone","position":[-5,1,-4],"components":[{"type":"BoxCollider","isTrigger":true,"size":[4,2,2]}]})",
       R"({"name":"Kerb","position":[-5,0.15,-8],"components":[{"type":"BoxCollider","size":[4,0.3,1]}]})",
       R"({"name":"Step","position":[5,0.25,-4],"components":[{"type":"BoxCollider","size":[4,0.5,1]}]})",
       R"({"name":"Crate","position":[10,0.5,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody","mass":20}]})"});
  test::setFields(scene, "UIController", "UIController", R"({"blockedAreaText":"blocked"})");
  // A solid piece he carries in front of his capsule, in the way of every sweep.
  test::sceneObject(scene, "Player")["children"].push_back(json::parse(
      R"({"name":"Pack","position":[0,1,0.6],"components":[{"type":"BoxCollider","size":[0.3,0.3,0.3]}]})"));
}

class Walking : public ::testing::Test {
 protected:
  Vec3 at() { return f.object("Player").transform().position(); }
  void place(Vec3 p) {
    f.object("Player").transform().setPosition(p);
    f.run();
  }
  // Holds the stick for that many seconds of frames.
  void walk(Vec2 stick, float seconds) {
    Input::setAxis("Horizontal", stick.x);
    Input::setAxis("Vertical", stick.y);
    f.run(static_cast<int>(seconds * 60));
    Input::setAxis("Horizontal", 0);
    Input::setAxis("Vertical", 0);
  }

  CombatFixture f{addWorld};
};

// The barrier's face is at z 2.5 and his capsule's radius 0.4: he stands 0.005 into it.
constexpr float kAtBarrier = 2.1f + 0.005f;

TEST_F(Walking, WalkingIntoAWallStopsHimAtItTouchingIt) {
  f.object("Pack").setActive(false);  // it would reach into the barrier before him
  walk({0, 1}, 2);
  EXPECT_NEAR(at().z, kAtBarrier, 1e-3f) << "8 units of stick, 2.1 of way";
  EXPECT_NEAR(at().x, 0, 1e-4f);
  EXPECT_EQ(at().y, 0) << "he walks level";
  f.run();
  EXPECT_TRUE(f.shown("BlockedAreaText")) << "close enough to touch: the barrier's notice shows";
  EXPECT_EQ(f.text("Text"), "Barrier");
  walk({0, -1}, 0.5f);
  EXPECT_NEAR(at().z, kAtBarrier - 2, 0.1f) << "he walks away from it freely";
  EXPECT_FALSE(f.shown("BlockedAreaText"));
}

TEST_F(Walking, MetAtAnAngleHeSlidesAlongTheWall) {
  walk({1, 1}, 2);
  EXPECT_NEAR(at().z, kAtBarrier, 1e-3f);
  // 2.1 of the way up at 4 × 0.71 a second, then the rest of the 2 s along the wall at that speed.
  EXPECT_NEAR(at().x, 4 * std::sqrt(0.5f) * 2, 0.1f);
  walk({-1, 1}, 1);
  EXPECT_NEAR(at().z, kAtBarrier, 1e-3f);
  EXPECT_NEAR(at().x, 4 * std::sqrt(0.5f), 0.1f) << "and back the other way";
}

TEST_F(Walking, TriggersKerbsAndHisOwnPiecesDoNotStopHim) {
  Physics::setQueriesHitTriggers(true);  // even where other queries meet trigger volumes
  place({-5, 0, -2});
  walk({0, -1}, 2);
  EXPECT_NEAR(at().z, -10, 0.1f) << "through the trigger volume and over the kerb, his pack and zone ahead";
  place({5, 0, -2});
  walk({0, -1}, 1);
  // Its edge meets the lower cap of his sweep, which starts 0.3 above his capsule's bottom.
  EXPECT_GT(at().z, -3.3f) << "a step higher than a kerb stops him";
}

TEST_F(Walking, ABodyInHisWayStopsHimToo) {
  f.object("Pack").setActive(false);  // it would shove the crate along before him
  walk({1, 0}, 3);
  EXPECT_NEAR(at().x, 9.5f - 0.4f - 0.005f, 1e-3f) << "the skin width short of it, so as not to shove it";
  EXPECT_NEAR(f.object("Crate").transform().position().x, 10, 1e-3f);
  EXPECT_NEAR(at().z, 0, 1e-3f);
}

TEST_F(Walking, AWallOnALayerHisDoesNotTouchLetsHimThrough) {
  Physics::ignoreLayerCollision(f.object("Player").layer(), f.object("Barrier").layer());
  walk({0, 1}, 1);
  EXPECT_NEAR(at().z, 4, 0.1f);
}

TEST_F(Walking, LockedOrFrozenHeStandsAndReleasedHeWalksUpToTheWall) {
  f.controller->lockMovement = true;
  walk({0, 1}, 0.5f);
  EXPECT_EQ(at(), Vec3::zero());
  f.controller->lockMovement = false;
  Time::setPlayTimeScale(0);
  walk({0, 1}, 0.5f);
  EXPECT_EQ(at(), Vec3::zero());
  Time::setPlayTimeScale(1);
  walk({0, 1}, 1);
  EXPECT_NEAR(at().z, kAtBarrier, 1e-3f);
}

}  // namespace
}  // namespace aw
