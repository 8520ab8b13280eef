// Throws: the release in the throw state's window, blades flying straight and what they strike,
// explosives lobbed to land on the target.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "combat_fixture.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "platform/physics.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;
using test::owning;

using Files = std::map<std::string, std::string>;

// The grenade slot throws `templateName`.
std::function<void(json&)> grenadeThrows(const char* templateName, int rounds = 2) {
  // Captures by copy, because the fixture runs this lambda after the function has returned. The
  // pointer itself is what gets copied, so the name has to outlive the fixture, as a string
  // literal does.
  return [=](json& s) {
    owning({"grenade"})(s);
    // A reference, so the two writes below land in the scene itself. The weapon's fields are
    // expected on the object's first component.
    json& w = (*findById(s["objects"], "grenade"))["components"][0];
    w["projectileWeapon_template"] = templateName;
    w["roundLeft"] = rounds;
  };
}

// An explosive of that kind and mass, fused long enough to watch it fly.
std::function<void(Files&)> explosive(const char* name, const char* itemType, float mass) {
  return [=](Files& files) {
    // The file map is keyed by path, so this adds the template or replaces one already under that
    // name.
    files[std::string("templates/") + name + ".json"] =
        json{{"name", name},
             {"components",
              {{{"type", "Rigidbody"}, {"mass", mass}},
               {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 2}},
               {{"type", "GenericExplosion"}, {"itemType", itemType}, {"detonateDelay", 5}}}}}
            .dump();
  };
}

// The fields of the one "throw" event.
json thrown(CombatFixture& f) {
  auto lines = f.events("throw");
  // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void. With no
  // event the result is a null json instead of a read past the end of an empty list.
  EXPECT_EQ(lines.size(), 1u);
  return lines.empty() ? json() : json::parse(lines[0]);
}

TEST(Throws, TheThrowAimsAtTheEnemyInSightOrTenUnitsAhead) {
  struct Case {
    const char* why;
    bool enemy, deadAfterIt;
    double distance;
  };
  // In the last case the live enemy 6 ahead is still first in the list, yet the throw falls back
  // to 10: the dead one listed after it decides the aim.
  for (Case c : {Case{"no enemy in sight", false, false, 10}, Case{"an enemy 6 ahead", true, false, 6},
                 Case{"an enemy 6 ahead, a dead one listed after it", true, true, 10}}) {
    SCOPED_TRACE(c.why);
    CombatFixture f(owning({"blades"}));
    // Sight is filled in by hand, so the case doesn't depend on how enemies come to be noticed.
    if (c.enemy) f.ps->enemiesInSight.push_back(&f.spawn("FistFighter", {0, 0, 6}, 180));
    if (c.deadAfterIt) {
      SceneObject& dead = f.spawn("FistFighter", {3, 0, 0});
      f.ps->enemiesInSight.push_back(&dead);
      dead.getComponent<EnemyAI_Alternate>()->isDead = true;
    }
    f.press("SwitchThrowableButton");
    f.press("ThrowButton");
    // The button only starts the throw; the release comes later, inside the throw state, so frames
    // have to pass before the event and the knife exist.
    f.runSeconds(0.5);
    json t = thrown(f);
    EXPECT_NEAR(t.value("distance", 0.0), c.distance, 1e-4);
    EXPECT_EQ(t["speed"], 20);
    EXPECT_EQ(t["roundLeft"], 2);
    EXPECT_EQ(f.text("ThrowText"), "2");
    SceneObject& knife = f.object("ThrowingKnife");
    // The same 20 is expected at 6 and at 10 units, with no upward part: a blade's speed doesn't
    // depend on the distance, and gravity hasn't bent its path by now.
    Vec3 v = knife.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 20, 1e-3) << "straight along the player's aim";
    EXPECT_NEAR(v.y, 0, 1e-3);
  }
}

TEST(Throws, TheThrowStatePlaysTheSelectedThrowablesSound) {
  CombatFixture f([](json& s) {
    owning({"blades"})(s);
    (*findById(s["objects"], "blades"))["components"].push_back({{"type", "AudioSource"}, {"clip", "swing"}});
  });
  f.press("SwitchThrowableButton");
  f.press("ThrowButton");
  f.run(2);
  auto sounds = f.events("sound");
  ASSERT_EQ(sounds.size(), 1u);
  // The sound has to come from the throwable's own object, which is where the AudioSource was
  // added.
  EXPECT_NE(sounds[0].find("\"object\":\"Player/Rig/Blades\""), std::string::npos) << sounds[0];
}

// 11.5 units away, 1.5 short of it, under 9.8: the lob leaves at sqrt(98), 45 degrees up.
TEST(Throws, AnExplosiveLeavesAtTheSpeedThatLandsItOnTargetWhateverItsMass) {
  for (float mass : {1.0f, 0.25f, 4.0f}) {
    SCOPED_TRACE("mass " + std::to_string(mass));
    CombatFixture f(grenadeThrows("Bomb"), explosive("Bomb", "Grenade", mass));
    f.press("SwitchThrowableButton");
    // Called directly, without the throw state, and the velocity is read before another frame
    // runs, so gravity has not changed it yet.
    f.ps->currentThrowWeapon->ThrowBladeAttack(11.5f);
    Vec3 v = f.object("Bomb").getComponent<Rigidbody>()->velocity();
    // The range is 11.5 - 1.5 = 10, and 10 × 9.8 = 98. At 45 degrees the speed of 9.8995 splits
    // into 7 up and 7 forward.
    EXPECT_NEAR(v.length(), std::sqrt(98.0f), 1e-3);
    EXPECT_NEAR(v.y, 7, 1e-3);
    EXPECT_NEAR(v.z, 7, 1e-3);
    EXPECT_NEAR(thrown(f).value("speed", 0.0), 9.8995, 1e-3);
    EXPECT_EQ(f.ps->currentThrowWeapon->roundLeft, 1);
  }
}

TEST(Throws, ATargetCloserThanTheAimAndASmokeBombDropTheExplosiveWhereItIsReleased) {
  const struct {
    const char* why;
    const char* itemType;
    // At 1 unit the range would be 1 - 1.5 = -0.5, so there is no lob to compute. The smoke bomb
    // gets the distance that gives a grenade 9.8995, which shows that its kind alone makes it
    // drop.
    float distance;
  } cases[] = {{"a grenade at 1 unit", "Grenade", 1}, {"a smoke bomb at 11.5", "SmokeBomb", 11.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    CombatFixture f(grenadeThrows("Bomb"), explosive("Bomb", c.itemType, 1));
    f.press("SwitchThrowableButton");
    f.ps->currentThrowWeapon->ThrowBladeAttack(c.distance);
    SceneObject& bomb = f.object("Bomb");
    EXPECT_EQ(bomb.getComponent<Rigidbody>()->velocity().length(), 0);
    EXPECT_EQ(thrown(f)["speed"], 0);
    // Well short of the template's detonateDelay of 5, so the bomb is still there to be measured.
    f.runSeconds(0.5);
    Vec3 at = bomb.transform().position();
    EXPECT_NEAR(at.x, 0, 1e-3);
    EXPECT_NEAR(at.z, 0.6, 1e-3) << "it falls straight down";
  }
}

// A throwable carries kThrowReach (12): a blade flies no farther, an explosive is lobbed no
// farther, so a fighter across a yard is out of its reach.
TEST(Throws, AThrowReachesTwelveUnitsAndNoFarther) {
  struct Case {
    const char* why;
    float ahead;
    bool reached;
  };
  for (const Case& c : {Case{"a fighter 11 ahead", 11, true}, Case{"a fighter 20 ahead", 20, false}}) {
    SCOPED_TRACE(c.why);
    CombatFixture f(owning({"blades"}));
    SceneObject& fighter = f.spawn("FistFighter", {0, 0, c.ahead}, 180);
    f.ps->enemiesInSight.push_back(&fighter);
    f.press("SwitchThrowableButton");
    f.press("ThrowButton");
    // Covers the release and the whole flight: at 20 units a second, 12 units take 0.6 s.
    f.runSeconds(2.5);
    auto blades = f.events("blade");
    ASSERT_EQ(blades.size(), 1u);
    json b = json::parse(blades[0]);
    // A blade that runs out of reach still traces one event, with an empty target, so the count
    // above holds in both cases.
    EXPECT_EQ(b["target"], c.reached ? fighter.path() : "") << "out of reach it falls spent, striking nothing";
    EXPECT_EQ(fighter.getComponent<HealthManager>()->health, c.reached ? 0 : 100);
  }
  CombatFixture f(grenadeThrows("Bomb"), explosive("Bomb", "Grenade", 1));
  f.press("SwitchThrowableButton");
  f.ps->currentThrowWeapon->ThrowBladeAttack(20);
  // The distance of 20 is cut to 12, and 12 - 1.5 = 10.5 gives about 10.14. Uncut, 18.5 would give
  // about 13.46.
  EXPECT_NEAR(f.object("Bomb").getComponent<Rigidbody>()->velocity().length(), std::sqrt(10.5f * 9.8f), 1e-3)
      << "lobbed to land 1.5 short of 12";
  EXPECT_NEAR(thrown(f).value("distance", 0.0), 20, 1e-4) << "the trace keeps the target's distance";
}

TEST(Throws, AThrowNeedsARoundLeft) {
  CombatFixture f(owning({"blades"}));
  f.press("SwitchThrowableButton");
  PlayerWeaponScript& blades = *f.ps->currentThrowWeapon;
  blades.roundLeft = 0;
  blades.ThrowBladeAttack(10);
  EXPECT_EQ(blades.roundLeft, 0);
  EXPECT_EQ(f.traced("throw"), "");
  // Looking up an object that isn't in the scene throws, so this shows that no blade was created.
  EXPECT_THROW(f.object("ThrowingKnife"), std::runtime_error);
}

// With the throw's end inside the release window, every update after the end and still in the
// window releases again, one blade a frame, while a round is left.
TEST(Throws, AThrowThatEndsInsideTheReleaseWindowReleasesOnEveryLaterFrameOfItWhileARoundIsLeft) {
  auto endingAtHalf = [](Files& files) {
    json controller = json::parse(files["animators/Player.json"]);
    for (json& state : controller["layers"][0]["states"])
      if (state["name"] == "Throw") state["behaviours"][0]["allowMovementAt"] = 0.5;
    // The parsed controller is a copy, so the change counts once it is written back as text.
    files["animators/Player.json"] = controller.dump();
  };
  // 20 rounds outlast the window, so leaving the state ends the releases; 2 run out first.
  for (int rounds : {20, 2}) {
    SCOPED_TRACE(rounds);
    CombatFixture f(
        [&](json& s) {
          owning({"blades"})(s);
          (*findById(s["objects"], "blades"))["components"][0]["roundLeft"] = rounds;
        },
        endingAtHalf);
    f.press("SwitchThrowableButton");
    f.press("ThrowButton");
    f.runSeconds(2.5);
    std::vector<int> frames;  // of the releases
    for (const std::string& line : f.events("throw")) frames.push_back(json::parse(line)["frame"]);
    int left = f.ps->currentThrowWeapon->roundLeft;
    // Each traced release costs exactly one round.
    EXPECT_EQ(left, rounds - static_cast<int>(frames.size()));
    if (rounds == 2) {
      EXPECT_EQ(left, 0) << "the last round goes, and no further release takes it below 0";
    } else {  // the one in the window before the end, then one a frame until the state is left
      ASSERT_GT(frames.size(), 3u);
      // Starts at 2 because the first release comes before the throw's end, and the gap between it
      // and the second may be longer than a frame.
      for (std::size_t i = 2; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);
    }
    // The repeated releases must not leave the player stuck in the attack or unable to move.
    EXPECT_FALSE(f.ps->isAttacking);
    EXPECT_TRUE(f.controller->movementInput);
  }
}

// A blade placed on its target strikes it at the next physics step.
TEST(Blades, WhatABladeStrikesAndWhatItDeals) {
  struct Case {
    const char* why;
    // A factory, not an object: the table is built before any fixture exists, and each case makes
    // its target in its own scene.
    std::function<SceneObject&(CombatFixture&)> target;
    int dealt;       // the blade's "blade" event, -1 for none
    bool destroyed;  // the blade
    std::function<void(CombatFixture&, SceneObject&)> check;
  };
  auto fighter = [](bool aware, bool dead) {
    // The explicit reference return type matters; without it the lambda would return the object by
    // value.
    return [=](CombatFixture& f) -> SceneObject& {
      SceneObject& o = f.spawn("FistFighter", {0, 0, 6});
      auto* ai = o.getComponent<EnemyAI_Alternate>();
      ai->playerDetected = aware;
      ai->isDead = dead;
      return o;
    };
  };
  auto healthIs = [](int h) {
    return [=](CombatFixture&, SceneObject& o) { EXPECT_EQ(o.getComponent<HealthManager>()->health, h); };
  };
  auto wall = [](const char* layer) {
    return [=](CombatFixture&) -> SceneObject& {
      SceneObject& o = Scene::create("Wall");
      o.setLayer(Layers::nameToLayer(layer));
      o.transform().setPosition({0, 0, 6});
      o.addComponent<BoxCollider>().setSize({3, 3, 3});
      return o;
    };
  };
  const Case cases[] = {
      {"an unaware fighter", fighter(false, false), 200, true, healthIs(0)},
      {"a fighter who has noticed the player", fighter(true, false), 60, true, healthIs(40)},
      {"a dead fighter", fighter(false, true), 0, true, healthIs(100)},
      {"the player", [](CombatFixture& f) -> SceneObject& { return f.object("Player"); }, 20, true,
       [](CombatFixture& f, SceneObject&) { EXPECT_EQ(f.controller->currentHealth, 80); }},
      {"a wall-clipping volume", wall("IgnoreWallClipping"), 0, true, {}},
      {"any other wall", wall("Default"), -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CombatFixture f;
    SceneObject& target = c.target(f);
    f.run(1);
    Vec3 at = target.transform().position() + Vec3{0, 1, 0};
    // Placed straight from the template, with no throw. The Ref turns false once the blade is
    // destroyed, which the check after the run relies on.
    Ref<SceneObject> blade = Scene::instantiate(*Scene::findTemplate("ThrowingKnife"), at, Quat());
    f.run(3);
    auto struck = f.events("blade");
    // -1 means no event at all, unlike 0, where the blade is spent and traces an event with no
    // damage.
    if (c.dealt < 0) {
      EXPECT_TRUE(struck.empty());
    } else {
      ASSERT_EQ(struck.size(), 1u);
      EXPECT_EQ(json::parse(struck[0])["damage"], c.dealt);
      EXPECT_EQ(json::parse(struck[0])["target"], target.path());
    }
    EXPECT_EQ(!blade, c.destroyed);
    if (c.check) c.check(f, target);
  }
}

TEST(Blades, ABladeThatMeetsTwoFightersAtOnceStrikesOnlyOne) {
  CombatFixture f;
  SceneObject& a = f.spawn("FistFighter", {0, 0, 6});
  SceneObject& b = f.spawn("FistFighter", {0.3f, 0, 6});
  f.run(1);
  // Midway between the fighters at x 0 and 0.3, so it meets both in the same step.
  Scene::instantiate(*Scene::findTemplate("ThrowingKnife"), {0.15f, 1, 6}, Quat());
  f.run(3);
  EXPECT_EQ(f.events("blade").size(), 1u);
  // One unaware fighter drops from 100 to 0 and the other keeps 100. Two hits would sum to 0, none
  // to 200.
  EXPECT_EQ(a.getComponent<HealthManager>()->health + b.getComponent<HealthManager>()->health, 100);
}

}  // namespace
}  // namespace aw
