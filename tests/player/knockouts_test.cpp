// The special attacks: the zone's target, the choice between a knockout from behind and a
// counter-knockout, the step in to the stand-off, the stripped target and the scheduled ends.
#include <gtest/gtest.h>

#include <cmath>

#include "combat_fixture.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace aw {
namespace {

using test::CombatFixture;

// A fighter `distance` in front of the player, who faces `playerYaw`; the fighter faces
// `fighterYaw`. One physics step later it stands in the special-attack zone.
SceneObject& fighterAhead(CombatFixture& f, float playerYaw, float fighterYaw, float distance = 1.2f) {
  // The player has to be turned before the fighter is placed, because the spawn point follows the
  // same yaw. Yaw 0 looks along +z, so x comes from the sine and z from the cosine: yaw 30 at
  // distance 1.5 gives about (0.75, 0, 1.30) from the origin.
  f.object("Player").transform().setEulerAngles({0, playerYaw, 0});
  float r = playerYaw * math::kDegToRad;
  SceneObject& fighter = f.spawn("FistFighter", {std::sin(r) * distance, 0, std::cos(r) * distance}, fighterYaw);
  // One frame is shorter than a physics step, so a single frame might pass without the zone
  // noticing the fighter.
  f.run(2);
  return fighter;
}

// Height is dropped, so a difference in the y of the two origins does not count towards the
// stand-off.
float levelDistance(SceneObject& a, SceneObject& b) {
  Vec3 p = a.transform().position(), q = b.transform().position();
  return Vec2::distance({p.x, p.z}, {q.x, q.z});
}

// Gives the name in the latest player_move event, or an empty string when there has been none. The
// search text is eight characters long, so adding 8 lands on the first letter of the name, which
// then runs to the next quote.
std::string move(CombatFixture& f) {
  auto moves = f.events("player_move");
  if (moves.empty()) return "";
  const std::string& line = moves.back();
  auto at = line.find("\"move\":\"") + 8;
  return line.substr(at, line.find('"', at) - at);
}

TEST(SpecialAttackZone, TheNewestEnemyInsideIsTheTargetAndOnlyItsLeavingClearsIt) {
  CombatFixture f;
  SceneObject& first = fighterAhead(f, 0, 0);
  EXPECT_EQ(f.ps->saz->currentTarget.get(), &first);
  EXPECT_TRUE(f.interactable("SpecialButton"));
  SceneObject& second = f.spawn("FistFighter", {0.5f, 0, 1.2f});
  f.run(2);
  EXPECT_EQ(f.ps->saz->currentTarget.get(), &second);
  // The fighter that leaves first is the one already replaced as the target, so a zone that
  // cleared on any exit would fail the next check.
  first.transform().setPosition({0, 0, 8});
  f.run(2);
  EXPECT_EQ(f.ps->saz->currentTarget.get(), &second) << "an older target leaving clears nothing";
  second.transform().setPosition({8, 0, 8});
  f.run(2);
  EXPECT_FALSE(f.ps->saz->currentTarget);
  EXPECT_FALSE(f.interactable("SpecialButton"));
}

TEST(SpecialAttackZone, ACrateAtHandShowsTheActionButtonUnlessThePlayerCrouches) {
  for (bool crouching : {false, true}) {
    CombatFixture f;
    // The crouch is set before the crate exists, so it is already in force when the zone first
    // meets the crate.
    f.controller->isCrouching = crouching;
    SceneObject& crate = Scene::create("D_Crate");
    crate.transform().setPosition({0, 0.5f, 1.2f});
    // A kinematic body is not pulled down by gravity, so the crate stays at the height it was
    // given.
    crate.addComponent<Rigidbody>().setKinematic(true);
    crate.addComponent<BoxCollider>().setSize({0.6f, 0.6f, 0.6f});
    f.run(2);
    auto& zone = *f.ps->saz;
    EXPECT_EQ(f.shown("ActionButton"), !crouching);
    EXPECT_EQ(zone.currentTarget_Dynamic.get(), crouching ? nullptr : &crate);
    // The comparison yields a flag that must be the opposite of crouching: a standing player may
    // pick the crate up, a crouching one may not.
    EXPECT_EQ(zone.interactionType == SpecialAttackZoneScript::InteractionType::allowPick, !crouching);
    crate.transform().setPosition({0, 0.5f, 9});
    f.run(2);
    EXPECT_FALSE(f.shown("ActionButton"));
    EXPECT_FALSE(zone.currentTarget_Dynamic);
  }
}

TEST(SpecialAttackZone, AZoneWithoutThePlayerIsWarnedAbout) {
  CombatFixture f(
      [](test::json& scene) { (*test::findById(scene["objects"], "zone"))["components"][1].erase("Player_parent"); });
  EXPECT_NE(f.diagnostics.str().find("SpecialAttackZoneScript on Player/SpecialAttackZone: Player_parent has no "
                                     "PlayerScript"),
            std::string::npos)
      << f.diagnostics.str();
  f.diagnostics.str("");
}

TEST(SpecialAttack, FromBehindIsAKnockoutAndFaceToFaceACounterKnockout) {
  struct Case {
    float player, fighter;
    const char* move;
  };
  // The choice rests on the plain difference of the two yaws, with 89 and 91 on either side of the
  // limit. Yaws 180 and 260 differ by 80 and give a knockout. Yaws 350 and 10 are 20 degrees apart
  // on the compass, but their plain difference is 340, so they give a counter-knockout.
  const Case cases[] = {
      {0, 0, "knockout"},
      {0, 89, "knockout"},
      {0, 91, "counter_knockout"},
      {0, 180, "counter_knockout"},
      {180, 100, "knockout"},
      {180, 260, "knockout"},
      {350, 10, "counter_knockout"},  // the same way across north, but no wrap-around
      {10, 350, "counter_knockout"},
      {350, 300, "knockout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << ", fighter " << c.fighter);
    CombatFixture f;
    fighterAhead(f, c.player, c.fighter);
    f.press("SpecialButton");
    EXPECT_EQ(move(f), c.move);
  }
}

TEST(SpecialAttack, ThePlayerStepsInToTheMovesStandOff) {
  struct Case {
    const char* move;
    bool crouched;
    float standOff;
  };
  // Crouching shortens the stand-off of both counters but leaves the knockout's at 0.6. Each
  // distance is below the starting 1.5, so the player has to move in to reach it.
  const Case cases[] = {
      {"knockout", false, 0.6f},        {"knockout", true, 0.6f},           {"counter_knockout", false, 0.5932034f},
      {"counter_knockout", true, 0.3f}, {"counter_knockout2", false, 1.0f}, {"counter_knockout2", true, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.move << (c.crouched ? " crouched" : ""));
    CombatFixture f;
    std::string m = c.move;
    // The player faces 30. A knockout needs the fighter turned the same way, while 210 is 30 plus
    // 180 and puts him face to face.
    SceneObject& fighter = fighterAhead(f, 30, m == "knockout" ? 30 : 210, 1.5f);
    if (c.crouched) {
      f.controller->isCrouching = true;
      // The flag alone does not change the pose at once; the animator needs some frames to reach
      // the crouch state, and the assertion stops the case if it has not.
      f.run(12);
      ASSERT_TRUE(f.animator->currentState(0).isName("Free Crouch"));
    }
    if (m == "counter_knockout2")
      f.ps->CounterKnockOutAttack2Start();
    else
      f.press("SpecialButton");
    ASSERT_EQ(move(f), m);
    EXPECT_NEAR(levelDistance(f.object("Player"), fighter), c.standOff, 0.01f);
    // A knocked-out fighter keeps the player's yaw of 30. In the second counter he faces the
    // player at 210, and in the first he is turned 30 degrees from that, to 180.
    float expectedYaw = m == "knockout" ? 30 : m == "counter_knockout" ? 180 : 210;
    // deltaAngle takes the short way round the circle, so a yaw of 359.99 compared with 0 would
    // count as nearly equal.
    EXPECT_NEAR(std::fabs(math::deltaAngle(fighter.transform().eulerAngles().y, expectedYaw)), 0, 0.05f)
        << "knockout: turned away; counter: looking at the player, turned 30 degrees";
    EXPECT_FALSE(f.controller->movementInput);
  }
}

TEST(SpecialAttack, TheTargetIsStrippedOfMovementAndBodyAndPlaysItsReaction) {
  struct Case {
    bool second;
    const char* blinded;
    const char* sighted;
    const char* reaction;
  };
  // The two moves treat the vision objects in opposite ways: the knockout switches EnemyVision off
  // and leaves EnemyVisionFront on, and the second counter does the reverse.
  for (const Case& c : {Case{false, "EnemyVision", "EnemyVisionFront", "GetKnockOutAnim1"},
                        Case{true, "EnemyVisionFront", "EnemyVision", "GetCounterKnockOut2Anim1"}}) {
    SCOPED_TRACE(c.reaction);
    CombatFixture f;
    SceneObject& fighter = fighterAhead(f, 0, c.second ? 180 : 0);
    if (c.second)
      f.ps->CounterKnockOutAttack2Start();
    else
      f.press("SpecialButton");
    EXPECT_FALSE(fighter.transform().find(c.blinded)->object().activeSelf());
    EXPECT_TRUE(fighter.transform().find(c.sighted)->object().activeSelf());
    EXPECT_EQ(fighter.getComponent<NavMeshAgent>()->speed, 0);
    // Vision and speed are checked straight after the move starts, but the removed components are
    // looked for one frame later.
    f.run();
    EXPECT_EQ(fighter.getComponent<CharacterSteering>(), nullptr);
    EXPECT_EQ(fighter.getComponent<Locomotion>(), nullptr);
    EXPECT_EQ(fighter.getComponent<CapsuleCollider>(), nullptr);
    EXPECT_EQ(fighter.getComponent<Rigidbody>(), nullptr);
    auto* animator = fighter.getComponent<Animator>();
    EXPECT_FALSE(animator->applyRootMotion());
    // The reaction may still be blending in, in which case it is the animator's next state and not
    // yet its current one.
    EXPECT_TRUE(animator->currentState(0).isName(c.reaction) || animator->nextState(0).isName(c.reaction));
  }
}

TEST(SpecialAttack, AKnockoutFinishesTheThugThroughItsReactionAndEndsFiveSecondsLater) {
  CombatFixture f;
  SceneObject& thug = fighterAhead(f, 0, 0);
  f.press("SpecialButton");
  EXPECT_TRUE(f.animator->getBool("KnockOut"));
  f.runSeconds(3);
  EXPECT_TRUE(thug.getComponent<EnemyAI_Alternate>()->isDead);
  EXPECT_EQ(f.component<GameManager>("GameManager").enemiesDefeated, 1);
  // This makes 4.9 s since the press, just before the end at 5 s; the 0.2 s that follows carries
  // the clock past it.
  f.runSeconds(1.9);
  EXPECT_FALSE(f.controller->movementInput);
  f.runSeconds(0.2);
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_FALSE(f.animator->getBool("KnockOut"));
  EXPECT_FALSE(f.controller->isJumping);
  EXPECT_FALSE(f.ps->saz->currentTarget);
  EXPECT_TRUE(f.interactable("SpecialButton")) << "the destroyed capsule never left the zone";
  f.runSeconds(0.5);
  EXPECT_TRUE(f.animator->currentState(0).isName("Free Movement"));
  // The button still accepts presses, so it is the cleared target that stops a second move, and
  // the event count stays at 1.
  f.press("SpecialButton");
  EXPECT_EQ(f.events("player_move").size(), 1u) << "no target: the press does nothing";
}

TEST(SpecialAttack, EachMovesEndComesAfterItsOwnDelay) {
  struct Case {
    const char* move;
    float fighterYaw;
    double endsAfter;
    const char* flag;
  };
  // Each end is bracketed by a tenth of a second: the first counter is checked at 2.9 s and 3.1 s,
  // the second at 1.9 s and 2.1 s.
  for (const Case& c :
       {Case{"counter_knockout", 180, 3, "CounterKnockOut"}, Case{"counter_knockout2", 180, 2, "CounterKnockOut2"}}) {
    SCOPED_TRACE(c.move);
    CombatFixture f;
    fighterAhead(f, 0, c.fighterYaw);
    if (std::string(c.move) == "counter_knockout2")
      f.ps->CounterKnockOutAttack2Start();
    else
      f.press("SpecialButton");
    ASSERT_EQ(move(f), c.move);
    f.runSeconds(c.endsAfter - 0.1);
    EXPECT_FALSE(f.controller->movementInput);
    EXPECT_TRUE(f.animator->getBool(c.flag));
    f.runSeconds(0.2);
    EXPECT_TRUE(f.controller->movementInput);
    EXPECT_FALSE(f.animator->getBool(c.flag));
    EXPECT_FALSE(f.ps->saz->currentTarget);
  }
}

TEST(SpecialAttack, AnEndOutsideTheMovesLastStateGivesTheStickBackButLeavesTheMoveSet) {
  CombatFixture f;
  fighterAhead(f, 0, 0);
  // The end is scheduled in seconds, not by the animation. At 0.3 speed, 5.1 s plays about 1.5 s
  // of the move, so the end arrives too early for the last state.
  f.animator->setSpeed(0.3f);  // at 5 s the knockout is still in its second state
  f.press("SpecialButton");
  f.runSeconds(5.1);
  EXPECT_TRUE(f.animator->currentState(0).isName("KnockOutAnim2"));
  EXPECT_TRUE(f.controller->movementInput);
  EXPECT_FALSE(f.ps->saz->currentTarget);
  // The flags that a normal end clears stay set here, while movement input and the zone's target
  // are released all the same.
  EXPECT_TRUE(f.animator->getBool("KnockOut"));
  EXPECT_TRUE(f.animator->getBool("IsJumping"));
  EXPECT_TRUE(f.controller->isJumping);
}

TEST(SpecialAttack, IsRefusedOnADeadTargetMidSwingOrByADeadPlayer) {
  struct Case {
    const char* why;
    std::function<void(CombatFixture&, SceneObject&)> set;
  };
  const Case cases[] = {
      {"dead target", [](CombatFixture&, SceneObject& thug) { thug.getComponent<HealthManager>()->health = 0; }},
      {"mid-swing",
       [](CombatFixture& f, SceneObject&) {
         f.ps->currentMeleeWeapon = &f.component<PlayerAttackCheck>("Fists");
         f.ps->MeleeAttack_Start();
         f.runSeconds(0.2);
         f.ps->MeleeAttack_End();
         // The test passes on an empty player_move trace, so whatever the swing wrote is emptied
         // before the button is pressed.
         f.trace.str("");
       }},
      {"dead player", [](CombatFixture& f, SceneObject&) { f.controller->currentHealth = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CombatFixture f;
    SceneObject& thug = fighterAhead(f, 0, 0);
    c.set(f, thug);
    f.press("SpecialButton");
    EXPECT_EQ(f.traced("player_move"), "");
    EXPECT_TRUE(f.controller->movementInput);
    // A started move would have removed the capsule, so its presence shows that the refusal came
    // before the target was stripped.
    EXPECT_NE(thug.getComponent<CapsuleCollider>(), nullptr);
  }
}

TEST(SpecialAttack, ADeadPlayersZoneTargetWithHealthLeftIsSentToAlertEveryStep) {
  CombatFixture f;
  SceneObject& thug = fighterAhead(f, 0, 0);
  // The player dies with the fighter already in the zone and no button is pressed, so the alert
  // comes from the zone's own updates.
  f.controller->currentHealth = 0;
  f.run(3);
  auto* animator = thug.getComponent<Animator>();
  EXPECT_TRUE(animator->currentState(0).isName("Alert") || animator->nextState(0).isName("Alert"));
}

}  // namespace
}  // namespace aw
