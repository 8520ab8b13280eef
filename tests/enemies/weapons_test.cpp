// Fighters' fists, melee weapons and guns against the player.
#include <gtest/gtest.h>

#include "fight_fixture.h"

namespace aw {
namespace {

using test::FightFixture;
using Attack = EnemyAI_Alternate::ATTACK_TYPE;

// Turns the trace's hits on the player into game times. The tests compare the gaps between them,
// so it does not matter how long a fighter took to aim first. A blocked shot leaves no entry here.
std::vector<double> playerHitTimes(const FightFixture& f) {
  std::vector<double> out;
  for (const std::string& line : f.events("hit", "\"object\":\"Player\"")) out.push_back(test::traceGameTime(line));
  return out;
}

// A gun fighter 6 units from the player, facing it, hunting from the start.
SceneObject& gunner(FightFixture& f, int remainingBurst = 3) {
  SceneObject& o = f.spawn("GunFighter", {0, 0, 6}, 180);
  f.ai(o).NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
  // Written before any frame runs, so the fighter starts with this burst as if it came from scene
  // data.
  o.transform().find("rightforearm/Pistol")->object().getComponent<WeaponScript>()->remainingBurst = remainingBurst;
  return o;
}

TEST(Gun, BurstOfThreeHitsHalfASecondApartThenPausesThreeSeconds) {
  FightFixture f;
  SceneObject& o = gunner(f);
  f.seconds(6);
  std::vector<double> t = playerHitTimes(f);
  // Indexes up to 3 are used below, so the test must stop here if there are fewer hits. With a
  // first hit at 1.0 seconds, the burst goes on at 1.5 and 2.0 and the next one opens between 5.0
  // and 5.6, inside the 6 seconds played.
  ASSERT_GE(t.size(), 4u);
  EXPECT_NEAR(t[1] - t[0], 0.5, 0.021);
  EXPECT_NEAR(t[2] - t[1], 0.5, 0.021);
  EXPECT_GT(t[3] - t[2], 3.0) << "the pause, then a new fire trigger and its animation";
  EXPECT_LT(t[3] - t[2], 3.6);
  // Each shot that lands takes 8, so four hits leave 68.
  EXPECT_EQ(f.controller->currentHealth, 100 - 8 * static_cast<int>(t.size()));
  EXPECT_EQ(o.transform().find("rightforearm/Pistol")->object().activeSelf(), true) << "the gun in hand is shown";
}

TEST(Gun, ABurstLeftAtZeroInSceneDataIsASingleShot) {
  FightFixture f;
  gunner(f, 0);
  f.seconds(6);
  std::vector<double> t = playerHitTimes(f);
  ASSERT_GE(t.size(), 3u);
  // The zero shortens the first burst alone, because the pause refills it. Hits might come at 1.0,
  // 4.2 and 4.7: a long gap, then the usual half second.
  EXPECT_GT(t[1] - t[0], 3.0) << "one hit, then the pause";
  EXPECT_NEAR(t[2] - t[1], 0.5, 0.021) << "then full bursts";
}

TEST(Gun, ShotsBlockedByAWallKeepComingEveryFireRateWithoutAPause) {
  // A moving wall: it stops shots but is not part of the navigation mesh.
  FightFixture f(test::fightScene(5, R"({"name":"Wall","position":[0,1,3],"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"BoxCollider","size":[6,3,0.3]}]})"));
  gunner(f);
  f.seconds(5);
  EXPECT_TRUE(playerHitTimes(f).empty());
  std::size_t shots = f.events("sound", "gunShot").size();
  // One shot each half second makes about 10 in 5 seconds, less the time taken to begin. With a
  // three-second pause after every third shot the count would stay well under 8, so blocked shots
  // do not use up the burst.
  EXPECT_GE(shots, 8u);
  EXPECT_LE(shots, 10u);
}

TEST(Gun, AFighterWokenFarAwayHoldsFireUntilItIsInRange) {
  FightFixture f;
  SceneObject& o = f.spawn("GunFighter", {0, 0, 25}, 180);
  f.ai(o).NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
  // The fighter is aware but 17 units short of the gun's stopping distance of 8. Knowing of the
  // player must not be enough to make it shoot.
  f.seconds(1);
  EXPECT_TRUE(f.events("sound", "gunShot").empty()) << "no shot before its first path says it is in range";
  EXPECT_FALSE(o.getComponent<RangedWeapons>()->isFiring);
  f.seconds(8);
  EXPECT_NEAR(Vec3::distance(o.transform().position(), f.player->transform().position()), 8, 0.5);
  EXPECT_FALSE(playerHitTimes(f).empty());
}

TEST(Gun, LeavingAndReenteringRangeMidBurstKeepsOneBurst) {
  FightFixture f;
  gunner(f);
  while (playerHitTimes(f).empty()) f.frames(1);
  f.placePlayer({0, 0, -6});  // 12 away: out of range, the burst goes on
  f.seconds(0.3);
  // The player is back after 0.3 seconds, less than the half second between two shots, so the
  // fighter re-enters range while its burst is still running.
  f.placePlayer({0, 0, 0});
  f.seconds(6);
  std::vector<double> t = playerHitTimes(f);
  ASSERT_GE(t.size(), 4u);
  // Two bursts running together would interleave their shots and bring hits closer than half a
  // second apart. The limit is set slightly below 0.5 to allow for timing in frames.
  for (std::size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i] - t[i - 1], 0.48) << "hit " << i;
}

// One way to spoil a gun fighter and the warning it must cause. spoil is a plain function pointer,
// so its lambdas cannot capture anything, and what becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct GunFault {
  const char* what;
  void (*spoil)(SceneObject& fighter);
  const char* warning;
};
class GunFaults : public ::testing::TestWithParam<GunFault> {};

TEST_P(GunFaults, AreNamedInAWarningAndTheFighterFightsOnHarmlessly) {
  FightFixture f;
  SceneObject& o = gunner(f);
  // Must come after gunner(), which still writes to the pistol, and before the first frame, so
  // that the fighter starts up with the fault in place.
  GetParam().spoil(o);
  f.seconds(5);
  EXPECT_NE(f.diagnostics.str().find(std::string("EnemyAI_Alternate on GunFighter: ") + GetParam().warning),
            std::string::npos)
      << f.diagnostics.str();
  EXPECT_EQ(f.controller->currentHealth, 100);
}
INSTANTIATE_TEST_SUITE_P(
    Guns, GunFaults,
    ::testing::Values(
        GunFault{"NoOwnedGun",
                 [](SceneObject& o) {
                   o.transform().find("rightforearm/Pistol")->object().getComponent<WeaponScript>()->hasWeapon = false;
                 },
                 "a RangedWeapon fighter without an owned gun cannot shoot"},
        GunFault{"NoMuzzle", [](SceneObject& o) { o.getComponent<RangedWeapons>()->RayCast_Pos = nullptr; },
                 "RangedWeapons.RayCast_Pos is not set"}),
    [](const ::testing::TestParamInfo<GunFault>& i) { return std::string(i.param.what); });

// OnADeadPlayer uses this type too, but there stoppingDistance is the distance to spawn at. That
// is why its gun fighter has 6, a place within range, and not the 8 listed for StoppingDistance.
struct StopCase {
  const char* fighter;
  float stoppingDistance;
};
class StoppingDistance : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppingDistance, IsTheFistsOrTheWeaponsRangeAndTheFighterStandsThere) {
  FightFixture f;
  SceneObject& o = f.spawn(GetParam().fighter, {0, 0, 12}, 180);
  // The distance is set while the fighter starts up, so one frame must run before it is read.
  f.frames(1);
  EXPECT_FLOAT_EQ(o.getComponent<NavMeshAgent>()->stoppingDistance, GetParam().stoppingDistance);
  // The smallest of hits is enough to wake the fighter, which then walks in from 12 units and must
  // stop at the distance just checked.
  f.ai(o).GetHit(1, false);
  f.seconds(8);
  EXPECT_NEAR(Vec3::distance(o.transform().position(), f.player->transform().position()), GetParam().stoppingDistance,
              0.15);
}
INSTANTIATE_TEST_SUITE_P(Fighters, StoppingDistance,
                         ::testing::Values(StopCase{"FistFighter", 0.7f}, StopCase{"MeleeFighter", 1.1f},
                                           StopCase{"GunFighter", 8}));

// A fighter in range of a player with 5 health left: its first blow or shot takes him to 0, not
// below, and then it stops attacking him (no more blows, shots or fight stance).
class OnADeadPlayer : public ::testing::TestWithParam<StopCase> {};

TEST_P(OnADeadPlayer, TheFighterStopsAttackingAndHealthStopsAtZero) {
  FightFixture f;
  SceneObject& o = f.spawn(GetParam().fighter, {0, 0, GetParam().stoppingDistance}, 180);
  f.ai(o).NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
  // Five is no more than the weakest blow: a fist takes exactly 5, a shot 8 and the bat 12.
  // Without a floor at zero the bat would leave -7.
  f.controller->currentHealth = 5;
  f.seconds(10);
  std::vector<std::string> hits = f.events("hit", "\"object\":\"Player\"");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(hits[0])["health"], 0);
  EXPECT_EQ(f.controller->currentHealth, 0);
  EXPECT_TRUE(f.controller->isDead);
  double died = test::traceGameTime(hits[0]);
  // The small allowance admits a shot sound logged around the fatal hit itself. Fist and melee
  // fighters have no gunshots, so for them the loop has nothing to check.
  for (const std::string& shot : f.events("sound", "gunShot"))
    EXPECT_LE(test::traceGameTime(shot), died + 0.05) << shot;
  const Animator* animator = o.getComponent<Animator>();
  EXPECT_FALSE(animator->getBool("FightStance"));
  EXPECT_FALSE(animator->getBool("Aim"));
}
INSTANTIATE_TEST_SUITE_P(Fighters, OnADeadPlayer,
                         ::testing::Values(StopCase{"FistFighter", 0.7f}, StopCase{"MeleeFighter", 1.1f},
                                           StopCase{"GunFighter", 6}),
                         [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.fighter); });

// A fighter that came to a stop beside the player, side-on to him (facing +x), turns to him and
// lands a blow on a player standing still, whatever it fights with.
struct SideOnCase {
  const char* fighter;
  float distance;  // within its stopping distance
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SideOnCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SideOnCase& c, std::ostream* os) { *os << c.fighter << " at " << c.distance; }
class SideOn : public ::testing::TestWithParam<SideOnCase> {};

TEST_P(SideOn, AFighterInRangeFacesThePlayerAndLandsABlow) {
  FightFixture f;
  SceneObject& o = f.spawn(GetParam().fighter, {0, 0, GetParam().distance}, 90);
  f.ai(o).NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
  f.seconds(5);
  Vec3 toPlayer = f.player->transform().position() - o.transform().position();
  // Height is dropped so that a difference in level between the two cannot lower the dot product.
  toPlayer.y = 0;
  // The fighter starts side-on, where this product is 0. Above 0.99 means it has turned to within
  // about 8 degrees of the player.
  EXPECT_GT(Vec3::dot(o.transform().forward(), toPlayer.normalized()), 0.99f);
  EXPECT_LT(f.controller->currentHealth, 100);
  // The pattern has no closing quote, so it matches the fighter's path and whatever lies below it:
  // a forearm or a weapon held in it.
  EXPECT_FALSE(f.events("hit", std::string("\"by\":\"") + GetParam().fighter).empty());
}
INSTANTIATE_TEST_SUITE_P(Fighters, SideOn,
                         ::testing::Values(SideOnCase{"FistFighter", 0.7f}, SideOnCase{"MeleeFighter", 1.1f},
                                           SideOnCase{"GunFighter", 6}),
                         [](const ::testing::TestParamInfo<SideOnCase>& i) { return std::string(i.param.fighter); });

// A fist fighter standing at arm's length from the player, unaware, its fist against the player.
SceneObject& puncher(FightFixture& f) {
  // Left unaware, the fighter throws no punches of its own, so the tests decide when the hitting
  // window opens.
  SceneObject& o = f.spawn("FistFighter", {0, 0, 0.7f}, 180);
  f.frames(3);
  return o;
}

TEST(Fist, HurtsOnlyInsideTheWindowAndOnceInIt) {
  FightFixture f;
  EnemyAI_Alternate& ai = f.ai(puncher(f));
  f.frames(10);
  EXPECT_EQ(f.controller->currentHealth, 100) << "the window is closed";
  ai.SetMeleeHittingTrue();
  f.frames(10);
  // The fist touches the player for all ten frames, yet the loss is one blow of 5, because landing
  // it shuts the window. Damage on each frame of contact would take far more.
  EXPECT_EQ(f.controller->currentHealth, 95);
  EXPECT_FALSE(ai.hitting) << "the blow closes the window";
  ASSERT_EQ(f.events("hit", "\"object\":\"Player\"").size(), 1u);
  EXPECT_NE(f.events("hit", "\"object\":\"Player\"")[0].find("\"by\":\"FistFighter/rightforearm\""), std::string::npos);
  // Just the health is set here, and the window is opened again with the fist still in place. A
  // blow that ignored the player's health would take it to -5.
  f.controller->currentHealth = 0;
  ai.SetMeleeHittingTrue();
  f.frames(10);
  EXPECT_EQ(f.controller->currentHealth, 0) << "no blows on a dead player";
}

struct ModeCase {
  Attack fighting;
  HitCheck::AttackType volume;
  bool hurts;
};
class FistOrWeapon : public ::testing::TestWithParam<ModeCase> {};

TEST_P(FistOrWeapon, AVolumeHurtsOnlyWhileTheFighterFightsWithItsKind) {
  FightFixture f;
  SceneObject& o = puncher(f);
  EnemyAI_Alternate& ai = f.ai(o);
  ai.Current_Attack_Type = GetParam().fighting;
  // The same forearm volume is relabelled for each case, so place and contact do not change and
  // the outcome depends on the two kinds alone.
  o.transform().find("rightforearm")->object().getComponent<HitCheck>()->Attack_Type = GetParam().volume;
  ai.SetMeleeHittingTrue();
  f.frames(10);
  EXPECT_EQ(f.controller->currentHealth < 100, GetParam().hurts);
}
// Matching kinds hurt, and a mismatch fails in both directions. The last row shows that fists do
// nothing while the fighter uses a gun.
INSTANTIATE_TEST_SUITE_P(Modes, FistOrWeapon,
                         ::testing::Values(ModeCase{Attack::HandToHand, HitCheck::AttackType::Hand2Hand, true},
                                           ModeCase{Attack::MeleeWeapon, HitCheck::AttackType::Hand2Hand, false},
                                           ModeCase{Attack::HandToHand, HitCheck::AttackType::MeleeWeapon, false},
                                           ModeCase{Attack::MeleeWeapon, HitCheck::AttackType::MeleeWeapon, true},
                                           ModeCase{Attack::RangedWeapon, HitCheck::AttackType::Hand2Hand, false}));

TEST(Fist, APlayerTaggedObjectWithoutAControllerIsNamedInOneWarning) {
  FightFixture f(test::fightScene(5, R"({"name":"PoliceDisguise","tag":"Player","position":[0,1.3,5],
      "components":[{"type":"Rigidbody","isKinematic":true},{"type":"BoxCollider","size":[1,1,1]}]})"));
  // Moves the real player out of reach, so the tagged box in front of the fighter is what the fist
  // meets.
  f.placePlayer({10, 0, 10});
  SceneObject& o = f.spawn("FistFighter", {0, 0, 6}, 180);
  f.frames(3);
  f.ai(o).SetMeleeHittingTrue();
  f.frames(10);
  std::string log = f.diagnostics.str();
  std::string warning =
      "HitCheck on FistFighter/rightforearm: struck 'PoliceDisguise', which has no "
      "ThirdPersonController; no damage";
  ASSERT_NE(log.find(warning), std::string::npos) << log;
  // The first and last occurrences are at the same position, so the text appears exactly once
  // although contact lasts ten frames.
  EXPECT_EQ(log.find(warning), log.rfind(warning)) << "once";
  // A blow that does damage closes the window. This one did none, so it stays open.
  EXPECT_TRUE(f.ai(o).hitting) << "nothing landed";
}

TEST(Fist, WithoutItsFighterIsNamedInAWarningAndNeverHurts) {
  FightFixture f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 0.7f}, 180);
  // Cleared before the first frame, so the fighter's startup check can report it. Opening the
  // window later must still do no harm.
  o.transform().find("rightforearm")->object().getComponent<HitCheck>()->eai = nullptr;
  f.frames(3);
  EXPECT_NE(f.diagnostics.str().find("EnemyAI_Alternate on FistFighter: HitCheck.eai of FistFighter/rightforearm is "
                                     "not set"),
            std::string::npos);
  f.ai(o).SetMeleeHittingTrue();
  f.frames(10);
  EXPECT_EQ(f.controller->currentHealth, 100);
}

TEST(MeleeWeapons, TwoOwnedWeaponsAreBothShownAndTheLaterIsInHand) {
  FightFixture f;
  SceneObject& o = f.spawn("MeleeFighter", {0, 0, 6}, 180);
  Transform& forearm = *o.transform().find("rightforearm");
  SceneObject& pipe = Scene::create("Pipe");
  pipe.transform().setParent(&forearm, false);
  pipe.setActive(false);
  HitCheck& pipeCheck = pipe.addComponent<HitCheck>();
  pipeCheck.Attack_Type = HitCheck::AttackType::MeleeWeapon;
  pipeCheck.hasWeapon = true;
  pipeCheck.Weapon_Attack_Range = 1.6f;
  pipeCheck.MeleeWeapon_Animation = {"SwingA", "SwingB"};
  pipeCheck.eai = &f.ai(o);
  // The pipe has to be complete before this frame, in which the fighter gathers the weapons it
  // owns. It was created inactive, so finding it active below shows that startup turned it on.
  f.frames(1);
  MeleeWeapons& melee = *o.getComponent<MeleeWeapons>();
  ASSERT_EQ(melee.AvailableMeleeWeapon.size(), 2u);
  EXPECT_TRUE(forearm.find("Bat")->object().activeSelf());
  EXPECT_TRUE(pipe.activeSelf());
  EXPECT_EQ(melee.Current_Equipped_Weapon.get(), &pipeCheck);
  // The range follows the weapon in hand: the pipe's 1.6, not the bat's 1.1.
  EXPECT_FLOAT_EQ(o.getComponent<NavMeshAgent>()->stoppingDistance, 1.6f);
}

TEST(MeleeWeapons, AFighterWithNoOwnedWeaponWarnsAndItsLoopEnds) {
  FightFixture f;
  SceneObject& o = f.spawn("MeleeFighter", {0, 0, 3}, 180);
  o.transform().find("rightforearm/Bat")->object().getComponent<HitCheck>()->hasWeapon = false;
  o.getComponent<NavMeshAgent>()->stoppingDistance = 1.1f;  // kept: there is no weapon to give one
  f.ai(o).NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
  f.seconds(6);
  EXPECT_NE(f.diagnostics.str().find("a MeleeWeapon fighter without an owned melee weapon cannot swing"),
            std::string::npos);
  EXPECT_TRUE(f.ai(o).inFightingStance);
  // The fighter stays in its stance for the rest of the 6 seconds, but the attack loop is not
  // started again after it ends for want of a weapon.
  EXPECT_EQ(f.events("routine", "StartMeleeAttack").size(), 1u);
  EXPECT_FALSE(o.getComponent<Animator>()->getBool("SwingA")) << "nothing to swing";
  EXPECT_FALSE(o.transform().find("rightforearm/Bat")->object().activeSelf());
  EXPECT_EQ(f.controller->currentHealth, 100);
}

}  // namespace
}  // namespace aw
