// Fighters' health bars and breakable props.
#include <gtest/gtest.h>

#include "fight_fixture.h"
#include "platform/tween.h"

namespace aw {
namespace {

using test::FightFixture;

// The health a prop starts with and the number of blows it takes before the one that breaks it.
struct PropCase {
  float start;
  int blowsBeforeBreaking;  // -1: never breaks
};

class PropBlows : public ::testing::TestWithParam<PropCase> {};

// A prop authored above 1 always breaks once a blow has brought it to 1 or below; one authored
// in (0, 1] keeps ignoring blows.
TEST_P(PropBlows, TakeTwentyFiveAPieceAndBreakOnTheBlowThatFindsThemSpent) {
  FightFixture f;
  SceneObject& prop = f.spawn("BreakableProp", {3, 0, 3});
  PropHealth& p = *prop.getComponent<PropHealth>();
  // Set before the first frame, so the prop starts up with this value as if it had been authored.
  p.propHealth = GetParam().start;
  f.frames(1);
  int blows = 0;
  // The limit of 12 ends the loop for props that never break; the longest case needs 5 blows.
  for (; blows < 12 && !p.isDestroyed; ++blows) p.GetDamage();
  int expected = GetParam().blowsBeforeBreaking;
  if (expected < 0) {
    EXPECT_FALSE(p.isDestroyed);
    // Ignored blows must leave the health untouched, not merely fail to break the prop.
    EXPECT_EQ(p.propHealth, GetParam().start);
    return;
  }
  ASSERT_TRUE(p.isDestroyed);
  // The counter includes the breaking blow. From 100 four blows leave 75, 50, 25 and 0, the fifth
  // breaks the prop, and blows - 1 gives 4.
  EXPECT_EQ(blows - 1, expected);
  EXPECT_EQ(p.propHealth, 0);
  EXPECT_EQ(f.events("hit").size(), static_cast<std::size_t>(expected)) << "the breaking blow shows no hit";
  EXPECT_EQ(f.events("instantiate", "HitSpark").size(), static_cast<std::size_t>(expected));
  EXPECT_EQ(f.events("sound", "propHit").size(), static_cast<std::size_t>(expected));
}

// The cases 26 and 1 show that the current value alone does not decide: 26 drops to 1 and breaks
// on the next blow, while a prop that starts at 1 never does. Starting at 0 or below, the first
// blow breaks it.
INSTANTIATE_TEST_SUITE_P(Props, PropBlows,
                         ::testing::Values(PropCase{100, 4}, PropCase{30, 2}, PropCase{26, 1}, PropCase{51, 2},
                                           PropCase{25.5f, 1}, PropCase{1.5f, 1}, PropCase{0, 0}, PropCase{-5, 0},
                                           PropCase{1, -1}, PropCase{0.5f, -1}));

// The crate's list adds one lockpick to the mission manager, which gives the test a count of how
// often the list fired.
TEST(Prop, BreaksOnceFiresItsListOnceAndPlaysItsFall) {
  FightFixture f(test::fightScene(5, R"({"id":"crate","name":"Crate","components":[
      {"type":"BoxCollider"},{"type":"AudioSource"},
      {"type":"TweenRotation","enabled":false,"to":[80,0,0],"duration":0.5},
      {"type":"PropHealth","propHealth":26,"hitSound":"propHit",
       "AfterDestroyed":[{"target":"gm","type":"GameManager","op":"AddLockPick","arg":1}]}]})"));
  PropHealth& p = f.component<PropHealth>("Crate");
  f.frames(1);
  p.GetDamage();
  EXPECT_EQ(p.propHealth, 1);
  EXPECT_FALSE(p.isDestroyed);
  p.GetDamage();
  EXPECT_TRUE(p.isDestroyed);
  // Blows on a broken prop must be ignored, or the lockpick count and the death events would grow.
  for (int i = 0; i < 3; ++i) p.GetDamage();
  EXPECT_EQ(f.gm->lockpickCount, 1) << "AfterDestroyed fires once";
  EXPECT_EQ(f.events("death", "Crate").size(), 1u);
  // The fall is a rotation of 0.5 s that starts switched off, so after 1 s it has ended at 80
  // degrees only if the breaking switched it on.
  f.seconds(1);
  EXPECT_NEAR(f.object("Crate").transform().localEulerAngles().x, 80, 0.5) << "the fall played";
}

// A missing sound source must cost only the sound: the blow still takes its 25 and leaves 25 of
// 50.
TEST(Prop, WithoutASoundSourceWarnsAndStillTakesBlows) {
  FightFixture f(test::fightScene(5, R"({"name":"Crate","components":[
      {"type":"PropHealth","propHealth":50,"hitSound":"propHit"}]})"));
  f.frames(1);
  EXPECT_NE(f.diagnostics.str().find("PropHealth on Crate: hitSound needs an AudioSource"), std::string::npos);
  f.component<PropHealth>("Crate").GetDamage();
  EXPECT_EQ(f.component<PropHealth>("Crate").propHealth, 25);
}

TEST(HealthBar, ShrinksWithHealthFacesTheCameraAndGoesAStepAfterZero) {
  FightFixture f;
  SceneObject& fighter = f.spawn("FistFighter", {0, 0, 6});
  // Set before the first frame because the bar takes its maximum from the health it finds at its
  // start. With 200 as the maximum, a blow of 100 leaves a width of 0.5.
  fighter.getComponent<HealthManager>()->health = 200;
  f.frames(1);
  SceneObject& bar = fighter.transform().find("HealthBarHolder/HealthBar")->object();
  auto& script = *bar.getComponent<EnemyHealthBarScript>();
  EXPECT_EQ(script.maxHealth, 200);
  EXPECT_FLOAT_EQ(bar.transform().localScale().x, 1);
  f.ai(fighter).GetHit(100, false);
  f.frames(2);
  EXPECT_FLOAT_EQ(bar.transform().localScale().x, 0.5f);
  // Turned at the last physics step; the fighter may have turned a little since.
  Vec3 toCamera = f.object("Camera").transform().position() - bar.transform().position();
  EXPECT_GT(Vec3::dot(bar.transform().forward(), toCamera.normalized()), 0.95f);
  ASSERT_EQ(f.events("health_bar").size(), 1u);
  EXPECT_NE(f.events("health_bar")[0].find("\"width\":0.5"), std::string::npos);

  // This blow takes more than the 100 left. The width must stop at 0 and not turn negative.
  f.ai(fighter).GetHit(150, false);
  // At most one physics step per frame: the bar shows zero width for one step, then goes.
  Ref<SceneObject> alive = &bar;
  // The Ref becomes empty once the bar is destroyed, so the loop can test it safely where the
  // plain reference would dangle. A frame without a physics step can show the zero width a second
  // time, hence the range of 1 to 2.
  int zeroFrames = 0;
  for (int i = 0; i < 5 && alive; ++i) {
    f.runFrame();
    if (alive && alive->transform().localScale().x == 0) ++zeroFrames;
  }
  EXPECT_FALSE(alive);
  EXPECT_GE(zeroFrames, 1);
  EXPECT_LE(zeroFrames, 2);
}

// The bar has just one level above it, so the search for a fighter two levels up finds nothing.
// The bar then removes itself, and looking it up by name throws.
TEST(HealthBar, WithoutAFighterTwoLevelsUpWarnsAndGoes) {
  FightFixture f(test::fightScene(5, R"({"name":"Loose","children":[{"name":"Bar","components":[
      {"type":"EnemyHealthBarScript"}]}]})"));
  f.frames(3);
  EXPECT_THROW(f.object("Bar"), std::runtime_error);
  EXPECT_NE(f.diagnostics.str().find("EnemyHealthBarScript on Loose/Bar: no HealthManager two levels up"),
            std::string::npos);
}

}  // namespace
}  // namespace aw
