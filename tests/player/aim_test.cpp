// Aiming: the player turns about the vertical axis to the nearest living enemy in sight, on a
// swing or a throw, and on every physics step while firing.
#include <gtest/gtest.h>

#include <cmath>

#include "combat_fixture.h"
#include "enemies/EnemyAI_Alternate.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;

float yaw(SceneObject& o) { return o.transform().eulerAngles().y; }
// Degrees from +z towards +x, to compare with yaw(). atan2 is negative for targets on the -x side,
// so 360 is added and fmod wraps the result: (-5, 0, 0) seen from the origin gives -90, then 270.
float headingTo(SceneObject& from, Vec3 to) {
  Vec3 d = to - from.transform().position();
  return std::fmod(std::atan2(d.x, d.z) * math::kRadToDeg + 360.0f, 360.0f);
}

class Aim : public ::testing::Test {
 protected:
  Aim()
      : f([](json& scene) {
          for (const char* id : {"fists", "pistol"})
            (*findById(scene["objects"], id))["components"][0]["isAvailable"] = true;
        }),
        player(f.object("Player")) {}
  void see(std::initializer_list<SceneObject*> enemies) {
    for (SceneObject* e : enemies) f.ps->enemiesInSight.push_back(e);
  }
  static void kill(SceneObject& enemy) { enemy.getComponent<EnemyAI_Alternate>()->GetHit(1000, false); }

  // Declared before player, because members are built in this order and player refers to an object
  // in f's scene.
  CombatFixture f;
  SceneObject& player;
};

// The dead enemy is nearest at 2, then near at 5 and far at 6, so a search that counted the dead
// one would face 180 degrees. Lifting near by 2 puts it at about 5.4, still closer than far.
TEST_F(Aim, ASwingTurnsThePlayerAboutTheVerticalAxisToTheNearestLivingEnemy) {
  SceneObject& far = f.spawn("FistFighter", {-6, 0, 0});
  SceneObject& near = f.spawn("FistFighter", {3, 0, 4});
  SceneObject& dead = f.spawn("FistFighter", {0, 0, -2});
  f.run();
  kill(dead);
  see({&far, &dead, &near});
  near.transform().setPosition({3, 2, 4});  // above the player: still only a turn
  f.press("SwitchMeleeButton");
  f.press("MeleeButton");
  // Height plays no part in the turn: atan2(3, 4) is 36.87 degrees.
  EXPECT_NEAR(yaw(player), 36.87f, 0.01f);
  EXPECT_NEAR(player.transform().eulerAngles().x, 0, 1e-4f);
  EXPECT_EQ(f.ps->currentFireTarget.get(), &near);
  EXPECT_EQ(f.ps->enemiesInSight.size(), 2u) << "the dead one leaves the list";
  EXPECT_EQ(f.ps->closestDistance, 100) << "reset after every search";
  EXPECT_NE(f.traced("player_move").find("\"target\":\"FistFighter\""), std::string::npos);
}

// The first enemy sets the distance to beat at 3 before the dead one clears the choice. A later
// enemy at 6 does not beat it, which leaves no target; one at 2 does, and is faced at 90 degrees.
TEST_F(Aim, ADeadEnemyLaterInTheListDropsTheChoiceSoFarAndOnlyANearerLivingOneIsChosenAfterIt) {
  SceneObject& near = f.spawn("FistFighter", {0, 0, -3});
  SceneObject& dead = f.spawn("FistFighter", {4, 0, 0});
  SceneObject& after = f.spawn("FistFighter", {0, 0, 6});
  f.run();
  kill(dead);
  struct Case {
    Vec3 after;  // where the living enemy listed after the dead one stands
    bool chosen;
  };
  for (Case c : {Case{{0, 0, 6}, false}, Case{{2, 0, 0}, true}}) {
    SCOPED_TRACE(c.after.x);
    after.transform().setPosition(c.after);
    // The previous search removed the dead enemy from the list, so each case has to fill it
    // afresh.
    f.ps->enemiesInSight.clear();
    see({&near, &dead, &after});
    float before = yaw(player);
    f.ps->CheckDistance();
    EXPECT_EQ(f.ps->currentFireTarget.get(), c.chosen ? &after : nullptr);
    EXPECT_NEAR(yaw(player), c.chosen ? 90 : before, 0.01f) << "no target, no turn";
    EXPECT_EQ(f.ps->enemiesInSight.size(), 2u) << "the dead one leaves the list";
  }
}

TEST_F(Aim, AnEnemyThatDiesIsNoLongerTheTargetAndOneHundredUnitsAwayIsOutOfReach) {
  SceneObject& target = f.spawn("FistFighter", {0, 0, 5});
  SceneObject& distant = f.spawn("FistFighter", {15, 0, 0});
  f.run();
  see({&target, &distant});
  f.ps->CheckDistance();
  EXPECT_EQ(f.ps->currentFireTarget.get(), &target);
  kill(target);
  // The distant enemy stands at x = 15, and 15 + 85 is 100, the value closestDistance is reset to;
  // a candidate must be strictly nearer than that.
  player.transform().setPosition({-85, 0, 0});  // the other one is now exactly 100 away
  f.ps->CheckDistance();
  EXPECT_FALSE(f.ps->currentFireTarget);
  EXPECT_EQ(f.ps->enemiesInSight.size(), 1u);
}

TEST_F(Aim, WhileFiringThePlayerFollowsTheNearestEnemyEveryPhysicsStep) {
  SceneObject& enemy = f.spawn("FistFighter", {5, 0, 0});
  f.run();
  see({&enemy});
  f.press("SwitchGunButton");
  f.press("FireButton");
  f.run();
  EXPECT_NEAR(yaw(player), 90, 0.01f);
  enemy.transform().setPosition({0, 0, -5});
  f.run(2);
  EXPECT_NEAR(yaw(player), headingTo(player, {0, 0, -5}), 0.01f);
  f.press("StopFireButton");
  // Following the enemy here would give 270, so 180 shows that the last heading was kept.
  enemy.transform().setPosition({-5, 0, 0});
  f.run(2);
  EXPECT_NEAR(yaw(player), 180, 0.01f) << "no turning once the fire button is up";
}

}  // namespace
}  // namespace aw
