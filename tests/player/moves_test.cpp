// The moves the combat buttons start: melee swings, gun fire and throws, with their guards, the
// movement input they hold off and the ends scheduled 2 s later.
#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;
using test::owning;

// The tests drive the player through button presses and simulated time, then read the controller,
// the animator and the event trace. A weapon has to be put in hand with its switch button before
// its move can start. A started melee swing or throw takes the movement input away and can end in
// two ways: through the animator's attack state, or through an end invoked 2 s after the start.
// Setting the animator's speed to 0 leaves just the second way. This helper counts the traced
// invokes of one operation, which tells a single end from two.
int invokes(CombatFixture& f, std::string_view op) {
  int n = 0;
  for (const std::string& line : f.events("invoke"))
    n += line.find("\"op\":\"" + std::string(op) + "\"") != std::string::npos;
  return n;
}

// The guard has to return before anything is touched: an attack id, a held stick or a scheduled
// end left by a refused press would disturb the player up to 2 s later.
TEST(Melee, WithoutAHeldWeaponNothingHappensAndTheStickStaysOn) {
  CombatFixture f;  // no melee weapon owned: the bare-hand button finds none to take
  f.press("AttackButton");
  f.run(30);
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_FALSE(f.controller->isJumping);
  EXPECT_FALSE(f.ps->isInvoking("MeleeAttack_End"));
  EXPECT_EQ(f.animator->getInteger("MeleeAttackID"), 0);
  EXPECT_EQ(f.traced("player_move"), "");
}

TEST(Melee, ASwingHoldsTheStickOffUntilTheAttackStateEndsIt) {
  CombatFixture f(owning({"bat"}));
  f.press("SwitchMeleeButton");
  f.press("MeleeButton");
  EXPECT_FALSE(f.controller->movementInput);
  EXPECT_TRUE(f.controller->isJumping);
  EXPECT_EQ(f.animator->getInteger("MeleeAttackID"), 2) << "the bat's attack id";
  EXPECT_EQ(f.traced("player_move"),
            "\"event\":\"player_move\",\"move\":\"melee\",\"target\":\"\",\"started\":true}\n");
  // At 0.3 s the damage window is open and at 0.7 s the swing is over. Both moments are well short
  // of the 2 s fallback, so it is the attack state that ended it.
  f.runSeconds(0.3);
  EXPECT_TRUE(f.animator->currentState(0).isName("AttackA"));
  EXPECT_TRUE(f.ps->meleeHitting) << "the attack state opens the damage window";
  f.runSeconds(0.4);
  EXPECT_FALSE(f.ps->meleeHitting);
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_FALSE(f.controller->isJumping);
  EXPECT_EQ(f.animator->getInteger("MeleeAttackID"), 0);
  EXPECT_FALSE(f.ps->isInvoking("MeleeAttack_End")) << "the end dropped the scheduled one";
}

TEST(Melee, ASwingTheAnimatorNeverEndsEndsTwoSecondsAfterItsStart) {
  CombatFixture f(owning({"bat"}));
  f.press("SwitchMeleeButton");
  // A stopped animator never reaches the attack state's own end, which leaves the scheduled end as
  // the one thing that can give the stick back.
  f.animator->setSpeed(0);
  f.press("MeleeButton");
  // 1.95 s stops just before the scheduled end and the next 0.1 s carries the clock to 2.05 s, so
  // the pair of checks pins the delay itself and not merely that an end came.
  f.runSeconds(1.95);
  EXPECT_FALSE(f.controller->movementInput);
  f.runSeconds(0.1);
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_FALSE(f.controller->isJumping);
}

TEST(Melee, AnEndDropsEveryPendingEndOfItsName) {
  CombatFixture f(owning({"fists"}));
  f.press("SwitchMeleeButton");
  f.animator->setSpeed(0);  // only the scheduled ends end these swings
  f.press("MeleeButton");
  f.runSeconds(1);
  // The stopped animator has not moved into an attack state, so this press is accepted while the
  // first end is still pending. The ends are now due at 2 s and at 3 s.
  f.press("MeleeButton");
  EXPECT_EQ(f.events("player_move").size(), 2u);
  // This takes the clock to 3.5 s, past both due times. A count of 1 therefore means the second
  // end was cancelled, not that it is still waiting.
  f.runSeconds(2.5);
  EXPECT_EQ(invokes(f, "MeleeAttack_End"), 1) << "the first end cancels the second swing's";
  EXPECT_TRUE(f.controller->movementInput) << "the stick came back at the first end, mid-swing";
}

TEST(Melee, IsRefusedWhileSwimmingCarryingOrMidSwing) {
  struct Case {
    const char* why;
    std::function<void(CombatFixture&)> set;
  };
  const Case cases[] = {
      {"swimming", [](CombatFixture& f) { f.ps->swimAnimatorValue = 0.5f; }},
      {"carrying", [](CombatFixture& f) { f.ps->inDynamicAction = true; }},
      {"mid-swing",
       [](CombatFixture& f) {
         f.press("MeleeButton");
         f.runSeconds(0.2);  // in "AttackA", which no swing starts from
         // Ending the swing by hand returns the stick while the animator is still in "AttackA".
         // The refusal then comes from the state alone, and the check on movementInput below can
         // hold.
         f.ps->MeleeAttack_End();
         // The setup swing traced a player_move of its own, which would fail the check for an
         // empty trace.
         f.trace.str("");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CombatFixture f(owning({"fists"}));
    f.press("SwitchMeleeButton");
    // The condition is set once the weapon is in hand, so a refusal cannot be put down to a
    // missing weapon.
    c.set(f);
    f.press("MeleeButton");
    EXPECT_TRUE(f.controller->movementInput);
    EXPECT_EQ(f.traced("player_move"), "");
  }
}

TEST(Melee, TheDamageWindowLightsTheHeldWeaponsTrailAndAnEndLeavesItLit) {
  CombatFixture f(owning({"bat"}));
  f.press("SwitchMeleeButton");
  auto& trail = f.component<TrailRenderer>("BatTrail");
  f.ps->SetMeleeHittingTrue();
  EXPECT_TRUE(f.ps->meleeHitting);
  EXPECT_TRUE(trail.enabled());
  f.ps->SetMeleeHittingFalse();
  EXPECT_FALSE(trail.enabled());

  f.ps->SetMeleeHittingTrue();
  // The end clears meleeHitting without touching the trail. The closing call that follows then
  // finds the window shut and returns early, so the trail stays lit.
  f.ps->MeleeAttack_End();
  EXPECT_FALSE(f.ps->meleeHitting);
  f.ps->SetMeleeHittingFalse();  // already closed: nothing
  EXPECT_TRUE(trail.enabled());
}

TEST(Melee, TheSpecialMeleeAttackNeedsALivePlayerAndNoThrowInFlight) {
  for (bool dead : {false, true}) {
    for (bool throwing : {false, true}) {
      CombatFixture f(owning({"fists"}));
      f.press("SwitchMeleeButton");
      if (dead) f.controller->currentHealth = 0;
      f.ps->isAttacking = throwing;
      f.ps->SpecialMeleeAttack();
      // Of the four combinations, just the living player with no throw in flight gets a move;
      // either condition alone is enough to refuse it.
      EXPECT_EQ(f.events("player_move").size(), dead || throwing ? 0u : 1u) << dead << throwing;
    }
  }
}

TEST(Firing, TheFireButtonStartsTheGunsShootingMoveAndStopPutsItDown) {
  CombatFixture f(owning({"rifle"}));
  f.press("SwitchGunButton");
  f.press("FireButton");
  EXPECT_TRUE(f.ps->isFiring);
  EXPECT_TRUE(f.animator->getBool("Firing"));
  EXPECT_EQ(f.animator->getInteger("WeaponShootID"), 2);
  f.runSeconds(0.3);
  EXPECT_TRUE(f.animator->currentState(0).isName("AutoRifle"));
  f.press("StopFireButton");
  EXPECT_FALSE(f.ps->isFiring);
  EXPECT_FALSE(f.animator->getBool("Firing"));
  EXPECT_EQ(f.animator->getInteger("WeaponShootID"), 0);
  // Stopping also resets the aim: the distance goes back to 100 and the target is dropped, so the
  // next burst does not inherit the last one's target.
  EXPECT_EQ(f.ps->closestDistance, 100);
  EXPECT_FALSE(f.ps->currentFireTarget);
  f.runSeconds(0.3);
  EXPECT_TRUE(f.animator->currentState(0).isName("Free Movement"));
}

TEST(Firing, IsRefusedWithoutAGunOrWhileCarrying) {
  {
    CombatFixture f;
    f.component<GameManager>("GameManager").Player_Firing();  // the fire button is not interactable
    EXPECT_FALSE(f.ps->isFiring);
  }
  // Here a gun is in hand, so carrying is the one reason left for the refusal.
  CombatFixture f(owning({"pistol"}));
  f.press("SwitchGunButton");
  f.ps->inDynamicAction = true;
  f.press("FireButton");
  EXPECT_FALSE(f.ps->isFiring);
  EXPECT_FALSE(f.animator->getBool("Firing"));
}

TEST(Firing, StoppingOutsideTheShootingStatesStillClearsTheShootId) {
  CombatFixture f(owning({"fists"}));
  f.press("SwitchMeleeButton");
  f.press("MeleeButton");
  f.runSeconds(0.2);  // "AttackA": the controller's stop does not take effect
  // No gun is held, so the shooting values are planted by hand. Afterwards the id is 0 while
  // "Firing" is still true, which shows that the id is cleared even when the rest of the stop is
  // held back.
  f.animator->setInteger("WeaponShootID", 2);
  f.animator->setBool("Firing", true);
  f.press("StopFireButton");
  EXPECT_EQ(f.animator->getInteger("WeaponShootID"), 0);
  EXPECT_TRUE(f.animator->getBool("Firing"));
}

TEST(Throwing, AThrowReleasesOnceAndEndsWithItsState) {
  CombatFixture f(owning({"blades"}));
  f.press("SwitchThrowableButton");
  f.press("ThrowButton");
  EXPECT_FALSE(f.controller->movementInput);
  EXPECT_TRUE(f.animator->getBool("throwBlades"));
  EXPECT_EQ(f.animator->getInteger("ThrowAttackID"), 1);
  EXPECT_EQ(f.traced("player_move"),
            "\"event\":\"player_move\",\"move\":\"throw\",\"target\":\"\",\"started\":true}\n");
  EXPECT_FALSE(f.ps->isAttacking) << "the release, not the start, marks the throw";
  // The throw state releases by 0.5 s and has ended by 0.85 s, again before the 2 s fallback could
  // act.
  f.runSeconds(0.5);
  EXPECT_TRUE(f.ps->isAttacking) << "released by the throw state";
  f.press("ThrowButton");
  EXPECT_EQ(f.events("player_move").size(), 1u) << "no new throw before the end";
  f.runSeconds(0.35);
  EXPECT_FALSE(f.ps->isAttacking);
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_FALSE(f.animator->getBool("throwBlades"));
  EXPECT_FALSE(f.ps->isInvoking("ThrowWeaponAttack_End"));
}

TEST(Throwing, AThrowTheAnimatorNeverEndsEndsTwoSecondsAfterItsStart) {
  CombatFixture f(owning({"blades"}));
  f.press("SwitchThrowableButton");
  f.animator->setSpeed(0);
  f.press("ThrowButton");
  // With the animator stopped, the release has to be called by hand. The repeated call must leave
  // the throw marked as in flight.
  f.ps->ThrowBladesFire();
  f.ps->ThrowBladesFire();
  EXPECT_TRUE(f.ps->isAttacking);
  f.runSeconds(1.95);
  EXPECT_FALSE(f.controller->movementInput);
  f.runSeconds(0.1);
  EXPECT_FALSE(f.ps->isAttacking);
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_EQ(invokes(f, "ThrowWeaponAttack_End"), 1);
}

TEST(Throwing, IsRefusedWithNoRoundsLeftOrOutsideTheIdleStates) {
  {
    CombatFixture f(owning({"grenade"}));  // no grenades left
    f.press("SwitchThrowableButton");
    // Calling the manager's operation directly puts the question to the throw's own guard,
    // whatever state the button is in.
    f.component<GameManager>("GameManager").ThrowAttackStart();
    EXPECT_TRUE(f.controller->movementInput);
    EXPECT_EQ(f.traced("player_move"), "");
  }
  CombatFixture f(owning({"blades", "fists"}));
  f.press("SwitchThrowableButton");
  f.press("SwitchMeleeButton");
  f.press("MeleeButton");
  f.runSeconds(0.2);
  // The swing is ended by hand so that its hold on the stick is gone, yet the animator remains in
  // "AttackA". That state is what refuses the throw.
  f.ps->MeleeAttack_End();
  f.press("ThrowButton");
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_EQ(f.events("player_move").size(), 1u) << "only the swing";
}

}  // namespace
}  // namespace aw
