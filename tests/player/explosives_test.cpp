// Explosives placed or launched directly: the fuse from their start, the blast sphere's tenth of
// a second, who it reaches (living listed fighters and props inside it, each once) and what each
// kind does to them.
#include <gtest/gtest.h>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "enemies/PropHealth.h"
#include "items_fixture.h"
#include "platform/physics.h"
#include "player/GenericExplosion.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::place;

// This and the next helper dereference the component they look up without testing it, so the
// object passed must carry a HealthManager or a PropHealth.
int health(SceneObject& fighter) { return fighter.getComponent<HealthManager>()->health; }
float propHealth(SceneObject& prop) { return prop.getComponent<PropHealth>()->propHealth; }

// A copy of an explosive template at `at`, with its fuse and damage set before it starts.
GenericExplosion& arm(const char* templateName, Vec3 at, float fuse, int damage = 40) {
  auto& e = *place(templateName, at).getComponent<GenericExplosion>();
  e.detonateDelay = fuse;
  e.damage = damage;
  return e;
}

// The targets stand at known distances from the blast at (0, 0.1, 5.5): the near fighter about
// 1.1, the crate about 2.1 and the player 2.5, all within the radius of 4, while the far crate is
// 8.5 away. A target that stays unhurt inside the sphere is therefore spared by a rule and not by
// distance.
TEST(Explosives, AGrenadeHurtsTheLivingListedFightersAndPropsInsideItsSphereOnce) {
  CombatFixture f;
  f.object("Player").transform().setPosition({0, 0, 3});  // inside too
  SceneObject& near = f.spawn("FistFighter", {1, 0, 6});
  near.addComponent<BoxCollider>().setCenter({0, 1, 0});  // a second collider of the same fighter
  SceneObject& far = f.spawn("FistFighter", {0, 0, 12});  // 6.5 from the blast: outside the 4 of the sphere
  SceneObject& dead = f.spawn("FistFighter", {-1, 0, 6});
  SceneObject& bystander = f.spawn("FistFighter", {0, 0, 7});
  bystander.setTag("Pedestrian");  // a tag the grenade does not list
  SceneObject& crate = place("BreakableProp", {2, 0, 5});
  SceneObject& farCrate = place("BreakableProp", {0, 0, -3});
  f.run();
  dead.getComponent<EnemyAI_Alternate>()->isDead = true;  // its body not yet switched off
  GenericExplosion& grenade = arm("Grenade", {0, 0.1f, 5.5f}, 1.5f);
  f.run();
  // The clock stands just past 1.4 s here, short of the 1.5 s fuse. The next 0.15 s brings it to
  // about 1.57 s, after the blast but before the sphere's end at 1.6 s.
  f.runSeconds(1.4);
  EXPECT_TRUE(f.events("blast").empty()) << "the fuse runs from the grenade's start";
  EXPECT_EQ(health(near), 100);

  f.runSeconds(0.15);
  ASSERT_EQ(f.events("blast").size(), 1u);
  EXPECT_NE(f.events("blast")[0].find(R"("object":"Grenade","type":"Grenade")"), std::string::npos);
  EXPECT_EQ(health(near), 60) << "once, however many of its colliders entered";
  EXPECT_EQ(health(far), 100);
  EXPECT_EQ(health(bystander), 100);
  EXPECT_EQ(health(dead), 100);
  EXPECT_EQ(f.events("hit").size(), 2u) << "the near fighter and the crate";
  // The crate drops from 100 to 75 although the grenade's damage is 40, so a prop's loss is not
  // the figure that takes the fighter from 100 to 60.
  EXPECT_EQ(propHealth(crate), 75);
  EXPECT_EQ(propHealth(farCrate), 100);
  EXPECT_EQ(f.controller->currentHealth, 100) << "the player is never hurt";
  EXPECT_NE(f.traced("instantiate").find(R"("template":"Explosion")"), std::string::npos);
  EXPECT_NE(f.traced("instantiate").find(R"("template":"BloodBurst")"), std::string::npos) << "with blood";
  // The sphere is still on at this moment, which makes the single blow above a matter of counting
  // each target once, not of the sphere having closed early.
  EXPECT_TRUE(grenade.object().getComponent<SphereCollider>()->enabled());

  f.runSeconds(0.1);
  EXPECT_EQ(Scene::find("Grenade"), nullptr) << "gone a tenth of a second after the blast";
  EXPECT_EQ(health(near), 60);
}

TEST(Explosives, EachKindDoesItsOwnThingToTheFightersInside) {
  struct Kind {
    const char* templateName;
    int healthAfter;
    float propAfter;
    bool stillHunting;
  };
  // Grenade and C4 share one outcome: 40 off the fighter, 25 off the crate, and the hunt goes on.
  // The smoke bomb leaves both at 100 and ends the hunt.
  for (const Kind& k : {Kind{"Grenade", 60, 75, true}, Kind{"C4", 60, 75, true}, Kind{"SmokeBomb", 100, 100, false}}) {
    SCOPED_TRACE(k.templateName);
    CombatFixture f;
    f.object("Player").transform().setPosition({0, 0, -20});
    SceneObject& thug = f.spawn("FistFighter", {1, 0, 5});
    SceneObject& crate = place("BreakableProp", {-1, 0, 5});
    crate.setTag("Enemy");  // listed by every kind
    f.run();
    auto& ai = *thug.getComponent<EnemyAI_Alternate>();
    // The fighter is put on the hunt by hand; otherwise playerDetected could be false from the
    // start and the smoke bomb's row would prove nothing.
    ai.PlayerDetected();
    arm(k.templateName, {0, 0.1f, 5}, 0.5f);
    // 0.7 s covers the 0.5 s fuse and the tenth of a second of the sphere, so the results are read
    // after the blast is over.
    f.runSeconds(0.7);
    EXPECT_EQ(health(thug), k.healthAfter);
    EXPECT_EQ(propHealth(crate), k.propAfter);
    EXPECT_EQ(ai.playerDetected, k.stillHunting);
    EXPECT_EQ(f.object("EnemyVision").activeSelf(), k.stillHunting) << "a smoked fighter is blind for 7 s";
  }
}

TEST(Explosives, AMolotovTouchesNoOne) {
  CombatFixture f;
  SceneObject& thug = f.spawn("FistFighter", {1, 0, 5});
  f.run();
  GenericExplosion& molotov = arm("Grenade", {0, 0.1f, 5}, 0.5f);
  // Changing just the kind keeps the grenade template's sphere, tags and damage, so the kind alone
  // accounts for the fighter going unhurt.
  molotov.itemType = GenericExplosion::ItemType::Moltov;
  f.runSeconds(0.7);
  EXPECT_NE(f.events("blast")[0].find(R"("type":"Moltov")"), std::string::npos);
  EXPECT_EQ(health(thug), 100);
  EXPECT_TRUE(f.events("hit").empty());
  // Unchanged health could still hide another effect on the fighter, so the trace is also searched
  // for the ResetDetection routine.
  EXPECT_EQ(f.traced("routine").find("ResetDetection"), std::string::npos);
}

TEST(Explosives, FrozenPlayStopsTheFuse) {
  CombatFixture f;
  arm("C4", {0, 0.1f, 5}, 1);
  f.runSeconds(0.5);
  Time::setPlayTimeScale(0);
  // Counted with the frozen time, the fuse would stand at 3.5 s and have gone off. In play time it
  // stands at 0.5 s, then 0.9 s, and passes its 1 s in the last run at 1.1 s.
  f.runSeconds(3);
  EXPECT_TRUE(f.events("blast").empty());
  Time::setPlayTimeScale(1);
  f.runSeconds(0.4);
  EXPECT_TRUE(f.events("blast").empty());
  f.runSeconds(0.2);
  EXPECT_EQ(f.events("blast").size(), 1u);
}

TEST(Explosives, ALaunchedGrenadeThatHasNotLandedExplodesInTheAir) {
  CombatFixture f;
  GenericExplosion& grenade = arm("Grenade", {0, 0.5f, 5}, 1);
  // VelocityChange sets the speed without regard to mass, so the height after one second can be
  // worked out without knowing the grenade's mass.
  grenade.getComponent<Rigidbody>()->addForce({0, 8, 0}, ForceMode::VelocityChange);
  f.runSeconds(1.05);
  ASSERT_EQ(f.events("blast").size(), 1u);
  std::string blast = f.events("blast")[0];
  // The search text is four characters long, so adding 4 lands on the number itself, and stod
  // stops at the first character that is not part of it.
  double y = std::stod(blast.substr(blast.find("\"y\":") + 4));
  EXPECT_GT(y, 2.5) << blast;  // about 0.5 + 8 - 4.9
}

TEST(Explosives, AnExplosiveWithoutABlastSphereIsWarnedAboutAndStillGoesOff) {
  CombatFixture f(test::withObjects(
      {{{"name", "Dud"},
        {"components",
         {{{"type", "GenericExplosion"}, {"detonateDelay", 0.5}, {"damage", 50}, {"HitObjectTags", {"Enemy"}}}}}}}));
  EXPECT_NE(f.diagnostics.str().find("GenericExplosion on Dud: no SphereCollider; the blast reaches no one"),
            std::string::npos)
      << f.diagnostics.str();
  f.diagnostics.str("");
  f.runSeconds(0.7);
  // The missing sphere costs the blast its targets but not its event or its clean-up: the Dud
  // still reports one blast and leaves the scene.
  EXPECT_EQ(f.events("blast").size(), 1u);
  EXPECT_EQ(Scene::find("Dud"), nullptr);
}

}  // namespace
}  // namespace aw
