// The fighter's state machine: waking, hunting, engaging, hit reactions, death and what follows.
#include <gtest/gtest.h>

#include "fight_fixture.h"
#include "platform/time.h"

namespace aw {
namespace {

using test::FightFixture;
using AI = EnemyAI_Alternate;

// One call of an operation with an optional constant, as scene data writes it.
ActionList callOn(SceneObject& target, const char* type, const char* op, Value arg = {}) {
  ActionCall call;
  call.target = &target;
  // The operation is looked up on this type, so the two assignments cannot be swapped, and the
  // name must be one the registry knows.
  call.type = TypeRegistry::global().find(type);
  call.operation = call.type->operation(op);
  call.arg = std::move(arg);
  ActionList list;
  list.calls.push_back(call);
  return list;
}

// Reads the speed set on the agent, not the ground it covers, so a test can check a change of
// state at once, without running more frames. The object must have a NavMeshAgent.
float speed(SceneObject& o) { return o.getComponent<NavMeshAgent>()->speed; }
float distanceToPlayer(FightFixture& f, SceneObject& o) {
  return Vec3::distance(o.transform().position(), f.player->transform().position());
}

TEST(Waking, AHitMakesAWatchingFighterHuntAtOnceAndPunchThePlayerDown) {
  FightFixture f;
  // The player stands at the origin and a yaw of 180 faces -z, so a fighter spawned on the +z axis
  // with it looks straight at the player.
  SceneObject& o = f.spawn("FistFighter", {0, 0, 8}, 180);
  f.frames(2);
  AI& ai = f.ai(o);
  EXPECT_FALSE(ai.playerDetected);
  EXPECT_EQ(o.tag(), "Enemy");
  ai.GetHit(10, true);
  EXPECT_TRUE(ai.playerDetected);
  // No frame has run since the hit, so the speed must be set inside GetHit itself. Leaving it to a
  // later update would fail here.
  EXPECT_FLOAT_EQ(speed(o), ai.ChaseSpeed) << "a first hit on a watching fighter sets it running at once";
  EXPECT_EQ(f.health(o), 90);
  EXPECT_EQ(f.events("instantiate", "BloodBurst").size(), 1u);
  EXPECT_EQ(f.events("instantiate", "BloodSplash").size(), 1u);
  EXPECT_EQ(f.events("sound", "fighterGrunt").size(), 1u);
  f.seconds(4);
  // Four seconds must be enough to cover the 7.3 units from z = 8 to the fists' stopping distance
  // of 0.7.
  EXPECT_NEAR(distanceToPlayer(f, o), 0.7, 0.1);
  EXPECT_TRUE(ai.inFightingStance);
  EXPECT_TRUE(o.getComponent<Animator>()->getBool("FightStance"));
  f.seconds(6);
  // A punch takes 5, so two of them leave exactly 90 and it takes a third to get below. This
  // agrees with the three hits asked for on the next line.
  EXPECT_LT(f.controller->currentHealth, 90) << "several punches landed";
  EXPECT_GE(f.events("hit", "\"object\":\"Player\"").size(), 3u);
}

TEST(Waking, AHitOnAnAwareFighterStaggersItForASecond) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 20}, 180);
  // Writing the state before the first frame starts the fighter aware, without a sighting or a
  // hit. The GetHit below then meets a fighter that is already hunting, which is staggered instead
  // of being set running.
  f.ai(o).NPCState = AI::NPC_STATE::Player_Detected;
  f.seconds(1);
  f.ai(o).GetHit(10, false);
  EXPECT_FLOAT_EQ(speed(o), 0);
  // The two waits stand on either side of the one-second stagger: at 0.9 seconds the speed must
  // still be 0, and at 1.1 it must be back at ChaseSpeed.
  f.seconds(0.9);
  EXPECT_FLOAT_EQ(speed(o), 0);
  f.seconds(0.2);
  EXPECT_FLOAT_EQ(speed(o), f.ai(o).ChaseSpeed);
}

TEST(Waking, ADormantFighterOutsideTheBubbleStaysStillEvenWhenAware) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 36}, 180);
  EXPECT_EQ(f.ai(o).Optimized_AI, AI::OPTIMIZED_AI::YES) << "the templates' default";
  f.ai(o).NPCState = AI::NPC_STATE::Player_Detected;
  f.seconds(2);
  // Being aware and being active are separate things. The flag goes up at 36 units as it would
  // nearer by, while the kinematic body and the disabled agent, steering and animator keep the
  // fighter where it was spawned.
  EXPECT_TRUE(f.ai(o).playerDetected);
  EXPECT_TRUE(o.getComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(o.getComponent<NavMeshAgent>()->enabled());
  EXPECT_FALSE(o.getComponent<CharacterSteering>()->enabled());
  EXPECT_FALSE(o.getComponent<Animator>()->enabled());
  EXPECT_NEAR(o.transform().position().z, 36, 1e-3);
}

TEST(Engaging, LeavingAndReenteringRangeKeepsOneAttackLoop) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 3}, 180);
  f.ai(o).NPCState = AI::NPC_STATE::Player_Detected;
  f.seconds(2);
  ASSERT_TRUE(f.ai(o).inFightingStance);
  for (int i = 0; i < 4; ++i) {
    // Even turns put the player at x = 6 and odd turns back at x = 0. The fighter has just stopped
    // beside the other spot, so each move leaves it more than 5 units short and it has to give up
    // its stance and walk over again.
    f.placePlayer({i % 2 ? 0.f : 6.f, 0, 0});
    f.seconds(0.5);
    EXPECT_FALSE(f.ai(o).inFightingStance);
    f.seconds(3);
    EXPECT_TRUE(f.ai(o).inFightingStance);
  }
  // The fighter came into range five times, once at the start and four times in the loop. One
  // routine event means the first punching loop was kept throughout; a new one at each entry would
  // leave several loops punching side by side.
  EXPECT_EQ(f.events("routine", "StartPunching").size(), 1u);
}

TEST(Engaging, AMeleeFighterSwingsItsWeaponsTwoTriggers) {
  FightFixture f;
  SceneObject& o = f.spawn("MeleeFighter", {0, 0, 4}, 180);
  f.ai(o).NPCState = AI::NPC_STATE::Player_Detected;
  f.seconds(8);
  EXPECT_NEAR(distanceToPlayer(f, o), 1.1, 0.1);
  std::vector<std::string> hits = f.events("hit", "\"by\":\"MeleeFighter/rightforearm/Bat\"");
  EXPECT_GE(hits.size(), 2u);
  // Each swing that lands takes 12, so two hits leave 76. The cast keeps the arithmetic signed,
  // since size() is unsigned.
  EXPECT_EQ(f.controller->currentHealth, 100 - 12 * static_cast<int>(hits.size()));
  // The closing quote matters: it ends the path at the forearm, so hits by the Bat, whose path
  // goes on below it, do not match.
  EXPECT_TRUE(f.events("hit", "\"by\":\"MeleeFighter/rightforearm\"").empty()) << "the fist rests";
}

TEST(Death, TwoLethalHitsCountOneKillAndFireTheListsOnce) {
  FightFixture f(test::fightScene(1));
  f.gm->allKilledComplete = false;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  AI& ai = f.ai(o);
  // The two lists add different amounts so that the total tells which of them ran and how often.
  // Once each gives 1 + 10 = 11, while running both again on the second hit would give 22.
  ai.ThisKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 1);
  ai.AllKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 10);
  f.frames(2);
  ai.GetHit(150, true);
  EXPECT_EQ(ai.s.size(), 2u) << "the bar's and the radar's sprites";
  // No frame runs between the two hits, so the second reaches a fighter that died a moment ago in
  // the same frame. It must change nothing: the count, the lists and the trace below all describe
  // a single death.
  ai.GetHit(150, true);
  EXPECT_EQ(f.gm->enemiesDefeated, 1);
  EXPECT_EQ(f.gm->lockpickCount, 11);
  EXPECT_TRUE(ai.isDead);
  EXPECT_EQ(f.health(o), 0);
  EXPECT_EQ(o.tag(), "Untagged");
  EXPECT_EQ(f.events("kill").size(), 1u);
  EXPECT_EQ(f.events("death").size(), 1u);
  // The text is the common start of BloodBurst and BloodSplash, so this one check covers both
  // effects.
  EXPECT_TRUE(f.events("instantiate", "Blood").empty()) << "a lethal hit spills no blood";
  EXPECT_TRUE(o.getComponent<Animator>()->getBool("Dead"));
  EXPECT_FALSE(o.getComponent<CapsuleCollider>()->enabled());
  EXPECT_FALSE(o.getComponent<NavMeshAgent>()->enabled());
  EXPECT_TRUE(o.getComponent<Rigidbody>()->isKinematic());
  EXPECT_FALSE(ai.enabled());
  EXPECT_FALSE(o.transform().find("radarSprite")->object().activeSelf()) << "off the radar";
  // The body stays for five seconds after the death: still active at 4.9, gone at 5.1.
  f.seconds(4.9);
  EXPECT_TRUE(o.activeSelf());
  f.seconds(0.2);
  EXPECT_FALSE(o.activeSelf());
}

TEST(Death, AFighterThatDoesNotCountStillComparesTheCount) {
  FightFixture f(test::fightScene(2));
  // The count already equals both the mission's two enemies and NoKilled. This death adds nothing
  // to it, yet both comparisons still hold, so both lists run and give 1 + 10 = 11.
  f.gm->enemiesDefeated = 2;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  AI& ai = f.ai(o);
  ai.incrementEnemiesKilled = false;
  ai.NoKilled = 2;
  ai.AllKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 1);
  ai.NoOfKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 10);
  f.frames(2);
  ai.GetHit(500, false);
  EXPECT_EQ(f.gm->enemiesDefeated, 2);
  EXPECT_EQ(f.gm->lockpickCount, 11);
  EXPECT_TRUE(f.events("kill").empty());
}

// The lists fire when the count reaches their number, not on every kill after it.
TEST(Death, AKillPastTheCountsFiresNeitherCountsList) {
  FightFixture f(test::fightScene(2));
  // This death takes the count from 2 to 3, past the mission's total of 2 and past NoKilled.
  // Comparing with "at least" would run all three lists and give 111; comparing for equality
  // leaves just the 100.
  f.gm->enemiesDefeated = 2;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  AI& ai = f.ai(o);
  ai.NoKilled = 2;
  ai.ThisKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 100);
  ai.AllKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 1);
  ai.NoOfKilled = callOn(f.object("GameManager"), "GameManager", "AddLockPick", 10);
  f.frames(2);
  ai.GetHit(500, false);
  EXPECT_EQ(f.gm->enemiesDefeated, 3);
  EXPECT_EQ(f.gm->lockpickCount, 100) << "only this kill's own list";
}

// One rule, the count before the death and the expected outcome. The death is counted before the
// rule is compared, so a killsBefore of 2 is tested as 3.
struct SpawnCase {
  AI::EnableAfter rule;
  int killsBefore;  // the mission has 3 enemies; this death adds one
  bool spawns;
};
class SpawnAfterDeath : public ::testing::TestWithParam<SpawnCase> {};

TEST_P(SpawnAfterDeath, CopiesTheObjectAboveTheBodyWhenItsRuleHolds) {
  FightFixture f(test::fightScene(3, R"({"id":"reward","name":"Reward","active":false,
      "components":[{"type":"BoxCollider","isTrigger":true}]})"));
  f.gm->enemiesDefeated = GetParam().killsBefore;
  SceneObject& o = f.spawn("FistFighter", {2, 0, 6}, 180);
  AI& ai = f.ai(o);
  // The three lists run in parallel: entry 0 of each belongs to the same spawn.
  // InstantiateAfter_NoKilled supplies the number that the NumberOfEnemies rule compares with.
  ai.instantiateObject = {&f.object("Reward")};
  ai.instantiateAfter = {GetParam().rule};
  ai.InstantiateAfter_NoKilled = {3};
  f.frames(2);
  // Taken before the lethal hit, so the copy is compared with the place where the fighter stood
  // when it was struck.
  Vec3 at = o.transform().position();
  ai.GetHit(1000, false);
  std::vector<SceneObject*> copies;
  Scene::forEachObject([&](SceneObject& x) {
    // The original has the same name but is inactive, so asking for active objects leaves the
    // copies alone.
    if (x.name() == "Reward" && x.activeSelf()) copies.push_back(&x);
  });
  ASSERT_EQ(copies.size(), GetParam().spawns ? 1u : 0u);
  if (!copies.empty()) {
    Vec3 p = copies[0]->transform().position();
    EXPECT_NEAR(p.x, at.x, 1e-4);
    EXPECT_NEAR(p.y, at.y + 0.1f, 1e-4);
    EXPECT_NEAR(p.z, at.z, 1e-4);
  }
  EXPECT_FALSE(f.object("Reward").activeSelf()) << "the original stays as it was";
}
// Both counting rules need an exact match with 3. Two kills before give 2 + 1 = 3 and spawn; one
// gives 2 and falls short; three give 4, and overshooting is a miss as well. ThisEnemyKilled
// spawns at a count of 1, since it does not depend on the number.
INSTANTIATE_TEST_SUITE_P(Rules, SpawnAfterDeath,
                         ::testing::Values(SpawnCase{AI::EnableAfter::ThisEnemyKilled, 0, true},
                                           SpawnCase{AI::EnableAfter::AllEnemiesKilled, 2, true},
                                           SpawnCase{AI::EnableAfter::AllEnemiesKilled, 1, false},
                                           SpawnCase{AI::EnableAfter::AllEnemiesKilled, 3, false},
                                           SpawnCase{AI::EnableAfter::NumberOfEnemies, 2, true},
                                           SpawnCase{AI::EnableAfter::NumberOfEnemies, 0, false},
                                           SpawnCase{AI::EnableAfter::NumberOfEnemies, 3, false}));

TEST(Death, ShortSpawnRuleListsAreNamedInWarningsAndSpawnNothing) {
  FightFixture f(test::fightScene(3, R"({"id":"reward","name":"Reward","active":false})"));
  SceneObject& o = f.spawn("FistFighter", {2, 0, 6}, 180);
  AI& ai = f.ai(o);
  // Two objects get one rule and no counts at all. The second object has no rule, and the first
  // has a NumberOfEnemies rule with no number to compare with, so neither can spawn.
  ai.instantiateObject = {&f.object("Reward"), &f.object("Reward")};
  ai.instantiateAfter = {AI::EnableAfter::NumberOfEnemies};
  f.frames(2);
  // Read before the hit, so the warnings must come while the fighter starts up and not first at
  // its death.
  std::string log = f.diagnostics.str();
  EXPECT_NE(log.find("EnemyAI_Alternate on FistFighter: instantiateAfter has 1 entries for 2 in instantiateObject"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("EnemyAI_Alternate on FistFighter: InstantiateAfter_NoKilled has no entry 0"), std::string::npos);
  ai.GetHit(1000, false);
  EXPECT_TRUE(f.events("instantiate", "Reward").empty());
  EXPECT_TRUE(ai.isDead);
}

TEST(Death, AFighterWithoutHitSoundsWarnsAndTakesHitsSilently) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {2, 0, 6}, 180);
  f.ai(o).getHitAudio.clear();
  f.frames(2);
  EXPECT_NE(f.diagnostics.str().find("EnemyAI_Alternate on FistFighter: getHitAudio is empty"), std::string::npos);
  f.ai(o).GetHit(10, false);
  EXPECT_TRUE(f.events("sound", "fighterGrunt").empty());
  EXPECT_EQ(f.health(o), 90);
}

// The player's takedown destroys the steering, the locomotion, the capsule and the body; the
// reaction animation's event then finishes the fighter.
TEST(Death, AfterATakedownTheReactionFinishesTheFighter) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 0.9f}, 180);
  f.ai(o).NPCState = AI::NPC_STATE::Player_Detected;
  f.seconds(1);
  // No GetHit is called in this test. An ordinary death disables the capsule and makes the body
  // kinematic, so here the death path has to get through with both of them already gone.
  Scene::destroy(*o.getComponent<CharacterSteering>());
  Scene::destroy(*o.getComponent<Locomotion>());
  Scene::destroy(*o.getComponent<CapsuleCollider>());
  Scene::destroy(*o.getComponent<Rigidbody>());
  o.getComponent<Animator>()->play("GetKnockOutAnim1");
  f.frames(1);
  EXPECT_EQ(o.getComponent<CapsuleCollider>(), nullptr);
  f.seconds(3);
  EXPECT_TRUE(f.ai(o).isDead);
  EXPECT_EQ(f.gm->enemiesDefeated, 1);
  // The animator may still be blending into the state after three seconds, so either side of a
  // transition counts.
  EXPECT_TRUE(o.getComponent<Animator>()->currentState(0).isName("Dead") ||
              o.getComponent<Animator>()->nextState(0).isName("Dead"));
  f.seconds(5);
  EXPECT_FALSE(o.activeSelf());
}

TEST(Death, ACarRunningIntoAFighterKillsItWithoutBlood) {
  FightFixture f(test::fightScene(5, R"({"name":"Car","tag":"PlayerCar","position":[0,0.6,12],"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"BoxCollider","size":[1.8,1.2,4]}]})"));
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  f.frames(2);
  Rigidbody& car = f.component<Rigidbody>("Car");
  // The car's box is 4 long, so its front starts at z = 10, and 0.2 a frame brings it to the
  // fighter at z = 6 in about 20 frames. The limit of 40 only ends the loop if no contact ever
  // kills.
  for (int i = 0; i < 40 && !f.ai(o).isDead; ++i) {
    car.movePosition(car.position() + Vec3{0, 0, -0.2f});
    f.frames(1);
  }
  EXPECT_TRUE(f.ai(o).isDead);
  EXPECT_EQ(f.gm->enemiesDefeated, 1);
  EXPECT_TRUE(f.events("instantiate", "Blood").empty());
}

TEST(Hits, ALevelFailFighterStartsTheFailureOnAHitItSurvives) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  // Whatever the setter's name suggests, the fighter need not be killed: a hit of 10 that it
  // survives already starts the failure.
  f.ai(o).SetLevelFailIfKilled(true);
  f.frames(2);
  f.ai(o).GetHit(10, false);
  EXPECT_FALSE(f.ai(o).isDead);
  ASSERT_EQ(f.events("routine", "LevelFailed").size(), 1u);
  // The failure routine waits a second before it ends the mission, so 0.9 seconds is too early and
  // 1.1 is enough. The end also stops game time.
  f.seconds(0.9);
  EXPECT_FALSE(f.gm->missionEnded());
  f.seconds(0.2);
  EXPECT_TRUE(f.gm->missionEnded());
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST(Hits, AMeleeHitBlocksTheNextForFourTenthsOfASecond) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  f.frames(2);
  // In spite of its name, the call first turns canBeHit off. The flag comes back by itself, after
  // 0.35 seconds and before 0.45.
  f.ai(o).SetCanBeHit();
  EXPECT_FALSE(f.ai(o).canBeHit);
  f.seconds(0.35);
  EXPECT_FALSE(f.ai(o).canBeHit);
  f.seconds(0.1);
  EXPECT_TRUE(f.ai(o).canBeHit);
}

struct AlertCase {
  AI::AlertPartnersAfter when;
  bool alerts;
};
class Partners : public ::testing::TestWithParam<AlertCase> {};

TEST_P(Partners, AreAlertedOnDetectionOrTheFirstHitOnlyWhenTheRuleSaysSo) {
  FightFixture f;
  SceneObject& a = f.spawn("FistFighter", {0, 0, 10}, 180);
  SceneObject& b = f.spawn("FistFighter", {3, 0, 10}, 180);
  SceneObject& c = f.spawn("FistFighter", {-3, 0, 10}, 180);
  f.ai(a).partners = {&b, &c};
  f.ai(a).alertPartnersAfter = GetParam().when;
  // The dead fighter stays in the partner list, so alerting has to pass over it and still reach
  // the living one.
  f.ai(c).GetHit(1000, false);  // a dead partner is not woken
  f.frames(2);
  f.ai(a).PlayerDetected();
  EXPECT_EQ(f.ai(b).playerDetected, GetParam().alerts);
  EXPECT_EQ(f.ai(a).partnersAlerted, GetParam().alerts);
  f.ai(a).GetHit(1000, false);
  // For the Killed and None rows this shows that dying wakes nobody. In the other two rows the
  // partner was woken at detection and simply stays aware.
  EXPECT_EQ(f.ai(b).playerDetected, GetParam().alerts) << "nor at death";
  EXPECT_FALSE(f.ai(c).playerDetected);
}
INSTANTIATE_TEST_SUITE_P(Rules, Partners,
                         ::testing::Values(AlertCase{AI::AlertPartnersAfter::Killed, false},
                                           AlertCase{AI::AlertPartnersAfter::None, false},
                                           AlertCase{AI::AlertPartnersAfter::PlayerDetected, true},
                                           AlertCase{AI::AlertPartnersAfter::Both, true}));

TEST(Partners, AreAlertedByTheFirstHitOnAWatchingFighter) {
  FightFixture f;
  SceneObject& a = f.spawn("FistFighter", {0, 0, 10}, 180);
  SceneObject& b = f.spawn("FistFighter", {3, 0, 10}, 180);
  f.ai(a).partners = {&b};
  f.ai(a).alertPartnersAfter = AI::AlertPartnersAfter::Both;
  f.frames(2);
  f.ai(a).GetHit(10, false);
  EXPECT_TRUE(f.ai(b).playerDetected);
  // An alerted partner is also given the player as its steering target, so it sets out after him
  // instead of merely having its flag raised.
  EXPECT_EQ(f.ai(b).getComponent<CharacterSteering>()->target.get(), f.player);
}

TEST(Awareness, SmokeMakesTheFighterLoseThePlayerForSevenSeconds) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 2}, 180);
  AI& ai = f.ai(o);
  ai.NPCState = AI::NPC_STATE::Player_Detected;
  f.seconds(2);
  ASSERT_TRUE(ai.inFightingStance);
  ai.startRoutine("ResetDetection");
  // No frame has run since startRoutine, so everything down to the tag check is done by the
  // routine's first step, before it waits.
  EXPECT_FALSE(ai.playerDetected);
  EXPECT_FALSE(ai.inFightingStance);
  EXPECT_FALSE(o.getComponent<Animator>()->getBool("FightStance"));
  EXPECT_FLOAT_EQ(speed(o), 0);
  EXPECT_FALSE(o.getComponent<CharacterSteering>()->target);
  EXPECT_FALSE(o.transform().find("EnemyVision")->object().activeSelf());
  EXPECT_EQ(o.tag(), "Enemy");
  f.seconds(1);  // a punch under way may still land
  std::size_t punches = f.events("hit", "\"object\":\"Player\"").size();
  // With the second above this makes 6.8 seconds, when the vision object must still be off; 0.3
  // more makes 7.1, past the seven-second wait. Hits are counted from the first second on, so a
  // late punch does not spoil the comparison.
  f.seconds(5.8);
  EXPECT_FALSE(o.transform().find("EnemyVision")->object().activeSelf());
  EXPECT_EQ(f.events("hit", "\"object\":\"Player\"").size(), punches) << "its loops stopped";
  f.seconds(0.3);
  EXPECT_TRUE(o.transform().find("EnemyVision")->object().activeSelf());
  ai.GetHit(5, false);
  EXPECT_TRUE(ai.playerDetected) << "a hit makes it hunt again";
}

TEST(Awareness, IdleWatchStandsTheFighterDownAndRunToPointSendsItOff) {
  FightFixture f(test::fightScene(5, R"({"id":"spot","name":"Spot","position":[10,0,10]})"));
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  AI& ai = f.ai(o);
  ai.NPCState = AI::NPC_STATE::Player_Detected;
  f.frames(2);
  ai.IdleWatch();
  EXPECT_EQ(ai.NPCState, AI::NPC_STATE::Idle_Watch);
  // Standing down does not make the fighter forget the player: the flag stays up while the
  // steering target is cleared. ResetDetection, by contrast, clears both.
  EXPECT_TRUE(ai.playerDetected);
  EXPECT_TRUE(o.getComponent<Animator>()->getBool("StartAnim"));
  EXPECT_FALSE(o.getComponent<CharacterSteering>()->target);
  ai.RunToPoint(&f.object("Spot"));
  EXPECT_FALSE(o.getComponent<Animator>()->getBool("StartAnim"));
  EXPECT_FLOAT_EQ(speed(o), 1);
  // From (0, 6) to (10, 10) is about 10.8 units, so at a speed of 1 the walk takes some 10
  // seconds. Sixteen leaves room for turning and starting.
  f.seconds(16);
  EXPECT_LT(Vec3::distance(o.transform().position(), f.object("Spot").transform().position()), 0.75f)
      << "within the fists' stopping distance";
}

TEST(Awareness, TheStartPosePlaysUntilTheFighterIsHit) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  f.ai(o).startAnim = "Sitting";
  f.frames(3);
  Animator& a = *o.getComponent<Animator>();
  EXPECT_TRUE(a.currentState(0).isName("Sitting"));
  EXPECT_TRUE(a.getBool("StartAnim"));
  f.ai(o).GetHit(5, false);
  EXPECT_FALSE(a.getBool("StartAnim"));
}

TEST(Awareness, PressingOnAFighterTurnsThePlayerToIt) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {5, 0, 0}, 180);
  f.frames(2);
  f.ai(o).onPointerDown();
  // The fighter is on the player's +x side, and a yaw of 90 faces +x.
  EXPECT_NEAR(f.player->transform().eulerAngles().y, 90, 0.5);
}

TEST(Beating, TakesFiftyEveryFourSecondsAndPlaysDeadWithoutDying) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  f.frames(2);
  f.ai(o).startRoutine("StartGettingHit");
  f.seconds(4.1);
  EXPECT_EQ(f.health(o), 50);
  f.seconds(4);
  EXPECT_EQ(f.health(o), 0);
  EXPECT_TRUE(o.getComponent<Animator>()->getBool("Dead"));
  // Zero health and the animator's Dead flag do not prove a death. The beating reaches both by two
  // steps of 50, yet isDead stays false and no kill is counted, so code that asks whether a
  // fighter died must not judge by its health.
  EXPECT_FALSE(f.ai(o).isDead);
  EXPECT_EQ(f.gm->enemiesDefeated, 0);
}

}  // namespace
}  // namespace aw
