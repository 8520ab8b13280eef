// The player's third-person controller: damage, death, the move operations' guards, movement.
#include <gtest/gtest.h>

#include "mission_fixture.h"
#include "platform/input.h"

namespace aw {
namespace {

using test::MissionFixture;

// Death comes from a check in a later frame, not from inside CustomDamage, so health can sit below
// zero for a moment: 5 - 20 gives -15 with isDead still false.
TEST(ThirdPersonController, DamageLowersHealthBelowZeroAndTheNextCheckKillsAndFailsTheMission) {
  MissionFixture f;
  f.play();
  f.controller->currentHealth = 5;
  f.controller->healthRecoveryDelay = 3;
  f.controller->CustomDamage(20);
  EXPECT_EQ(f.controller->currentHealth, -15);
  // The hit copies healthRecoveryDelay into the running countdown, so recovery is put off by the
  // full 3 s.
  EXPECT_EQ(f.controller->currentHealthRecoveryDelay, 3);
  EXPECT_FALSE(f.controller->isDead);
  EXPECT_TRUE(f.object("Damage").activeSelf());
  EXPECT_FLOAT_EQ(f.component<Image>("Filler").fillAmount(), 0) << "fill is health / 100, clamped";
  EXPECT_EQ(f.component<Animator>("Player").getInteger("Recoil_ID"), 1);
  f.play();
  EXPECT_TRUE(f.controller->isDead);
  EXPECT_EQ(f.text("Message"), "You are Dead!");
  // At 60 frames a second the panel is due 2 s after the death check: 119 frames stop just short
  // of it and two more step just past it.
  f.play(119);
  EXPECT_FALSE(f.panelOpen("LevelFailedPanel"));
  EXPECT_EQ(f.text("Message"), "You are Dead!");
  f.play(2);
  EXPECT_TRUE(f.panelOpen("LevelFailedPanel"));
  EXPECT_EQ(f.text("FailReason"), "You are dead");
  EXPECT_EQ(Time::timeScale(), 0);
  f.play(60);
  EXPECT_EQ(f.text("Message"), "") << "shown 2 s and faded over 0.5 s, though play is frozen";
  // A check that fired again on a dead player would start a second LevelFailed routine, which an
  // open panel alone would not reveal.
  auto routines = f.events("routine");
  EXPECT_EQ(std::count_if(routines.begin(), routines.end(),
                          [](const std::string& l) { return l.find("LevelFailed") != std::string::npos; }),
            1)
      << "death is checked once";
}

TEST(ThirdPersonController, StartsAtItsMaximumAndRecoveryReachesTheDisplay) {
  nlohmann::json scene = test::missionScene();
  // The fields have to be set before the fixture is built, because its constructor loads the
  // scene.
  test::setFields(scene, "Player", "ThirdPersonController",
                  R"({"maxHealth":150,"healthRecovery":10,"healthRecoveryDelay":1})");
  MissionFixture f(1, scene);
  f.play();
  EXPECT_EQ(f.controller->currentHealth, 150);
  f.controller->CustomDamage(100);
  // The bar divides by a fixed 100, not by maxHealth: 150 - 100 leaves 50, which fills 0.5, where
  // 50 / 150 would fill a third.
  EXPECT_FLOAT_EQ(f.component<Image>("Filler").fillAmount(), 0.5f);
  f.play(60);  // the delay
  f.play(60);  // a second of recovery
  // 50 plus one second at 10 a second is 60; the tolerance of 0.5 is worth three frames of
  // recovery, for the frame on which the delay runs out.
  EXPECT_NEAR(f.controller->currentHealth, 60, 0.5);
  EXPECT_NEAR(f.component<Image>("Filler").fillAmount(), f.controller->currentHealth / 100, 1e-6);
}

TEST(ThirdPersonController, MoveOperationsTakeEffectOnlyInTheirGuardStates) {
  MissionFixture f;
  f.play();
  Animator& a = f.component<Animator>("Player");
  ThirdPersonController& c = *f.controller;
  EXPECT_TRUE(c.inIdleStates());
  EXPECT_FALSE(c.knockOutEnd()) << "not in KnockOutAnim3";
  EXPECT_FALSE(c.isJumping);
  EXPECT_TRUE(c.firingStart(1));
  EXPECT_TRUE(c.isJumping);
  EXPECT_TRUE(a.getBool("IsJumping"));
  EXPECT_EQ(a.getInteger("WeaponShootID"), 1);
  f.play(3);
  // Three frames in, the animator may still be blending, so Fire counts as the current state or as
  // the one being entered.
  EXPECT_TRUE(a.currentState(0).isName("Fire") || a.nextState(0).isName("Fire"));
  f.play(10);
  EXPECT_FALSE(c.throwStart(2)) << "throwing needs an idle state";
  // A refused move must leave its animator parameter alone, or the animator could still start the
  // throw.
  EXPECT_FALSE(a.getBool("throwBlades"));
  EXPECT_TRUE(c.firingStop());
  EXPECT_FALSE(c.isJumping);
  EXPECT_EQ(a.getInteger("WeaponShootID"), 0);
  // The animator gets a third of a second to leave Fire before the melee attack is tried.
  f.play(20);
  EXPECT_TRUE(c.meleeAttackStart(3));
  EXPECT_EQ(a.getInteger("MeleeAttackID"), 3);
  EXPECT_TRUE(c.meleeAttackEnd());
  EXPECT_EQ(a.getInteger("MeleeAttackID"), 0);
}

TEST(ThirdPersonController, TheStickMovesThePlayerRelativeToTheCameraUnlessLocked) {
  MissionFixture f;
  f.play();
  f.component<Camera>("PlayerCamera").setEnabled(true);
  f.object("PlayerCamera").transform().setRotation(Quat::euler(0, 90, 0));  // looking along +x
  Input::setAxis("Vertical", 1);
  f.play(60);
  Vec3 p = f.object("Player").transform().position();
  // Sixty frames are one second, so the distance covered can be compared with the speed itself.
  EXPECT_NEAR(p.x, f.controller->runSpeed, 0.2);
  EXPECT_NEAR(p.z, 0, 1e-3);
  f.controller->walkOnly = true;
  f.play(60);
  EXPECT_NEAR(f.object("Player").transform().position().x - p.x, f.controller->walkSpeed, 0.2);
  p = f.object("Player").transform().position();
  f.gm->LockUnlockPlayerMovement(true);
  // The stick is still held forward, so it is the lock that keeps the player in place.
  f.play(30);
  EXPECT_EQ(f.object("Player").transform().position(), p);
  // Input is static and not a member of the fixture, so the stick is let go before the test ends.
  Input::setAxis("Vertical", 0);
}

TEST(ThirdPersonController, TheCrouchToggleCrouchesAndStandsAndKnockoutsStartFromTheCrouch) {
  MissionFixture f;
  f.play();
  Animator& a = f.component<Animator>("Player");
  ThirdPersonController& c = *f.controller;
  c.call("ToggleCrouch");  // as the crouch button's action list calls it
  EXPECT_TRUE(c.isCrouching);
  f.play(10);
  EXPECT_TRUE(a.currentState(0).isName("Free Crouch"));
  Input::setAxis("Vertical", 1);
  f.play(60);
  Input::setAxis("Vertical", 0);
  EXPECT_NEAR(f.object("Player").transform().position().z, c.crouchSpeed, 0.1) << "a second at the crouch speed";
  EXPECT_TRUE(c.knockOutStart());
  f.play(10);
  EXPECT_TRUE(a.currentState(0).isName("KnockOutAnim1")) << "the knockout leaves the crouch";
  // The knockout has not cleared the crouch flag, so this toggle turns it off, not on again.
  c.call("ToggleCrouch");
  EXPECT_FALSE(c.isCrouching);
}

}  // namespace
}  // namespace aw
