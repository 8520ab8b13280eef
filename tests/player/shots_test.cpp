// Gun shots: one ray from the muzzle per shot, what stops it (layer masks, never a trigger
// volume), what it hurts, and the rounds it uses.
#include <gtest/gtest.h>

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

// The pistol in hand (30 a shot, 7 rounds of 12), a fist fighter 6 units ahead facing the player.
struct Range {
  // The caller's changes run after the pistol is made available, so they can override anything set
  // up for it, such as its layers or its enemy tags.
  explicit Range(const std::function<void(json&)>& vary = {})
      : f([&](json& s) {
          owning({"pistol"})(s);
          if (vary) vary(s);
        }),
        fighter(f.spawn("FistFighter", {0, 0, 6}, 180)) {
    f.press("SwitchGunButton");
    gun = f.ps->currentRangedWeapon.get();
    f.run(1);
  }
  int health() { return fighter.getComponent<HealthManager>()->health; }
  // A box across the line of fire, 3 units ahead.
  SceneObject& wall(const char* layer, bool trigger = false) {
    // The wall stands at z 3, between the player and the fighter at z 6, and high enough to cross
    // the line of fire. The frame run afterwards puts it in place before a shot is taken.
    SceneObject& o = Scene::create("Wall");
    o.setLayer(Layers::nameToLayer(layer));
    o.transform().setPosition({0, 1.3f, 3});
    o.addComponent<BoxCollider>().setTrigger(trigger);
    f.run(1);
    return o;
  }
  json shot() {
    auto lines = f.events("shot");
    return lines.empty() ? json() : json::parse(lines.back());
  }

  // Members are initialised in the order they are declared, so f has to stay ahead of fighter,
  // which is spawned through it. The gun can be set only in the constructor's body, once the
  // switch button has put it in hand.
  CombatFixture f;
  SceneObject& fighter;
  PlayerWeaponScript* gun;
};

// One shot takes 30 from the fighter's 100 and one round from the gun's 7, leaving 70 and 6. The
// hit record, the ammo text and the trace must all agree with that, and being hit also makes the
// fighter detect the player.
TEST(Shots, AShotHurtsTheListedEnemyItMeetsAndUsesARound) {
  Range r;
  r.f.ps->WeaponFire();
  EXPECT_EQ(r.health(), 70);
  EXPECT_EQ(r.gun->roundLeft, 6);
  EXPECT_EQ(r.f.text("AmmoText"), "6");
  EXPECT_EQ(r.gun->hit.collider->object().path(), r.fighter.path());
  json s = r.shot();
  EXPECT_EQ(s["weapon"], "Player/Rig/Pistol");
  EXPECT_EQ(s["target"], r.fighter.path());
  EXPECT_EQ(s["damage"], 30);
  EXPECT_EQ(s["roundLeft"], 6);
  EXPECT_TRUE(r.fighter.getComponent<EnemyAI_Alternate>()->playerDetected);
  EXPECT_NE(r.f.traced("sound").find("\"clip\":\"gunShot\""), std::string::npos);
}

TEST(Shots, LayerMasksDecideWhatStopsARayAndTriggerVolumesNeverDo) {
  struct Case {
    const char* why;
    std::function<void(json&)> scene;
    const char* wallLayer;  // nullptr: no wall
    bool triggerWall;
    bool hurt;
  };
  // The layers are copied into the returned function, since it runs later, when the scene is being
  // built.
  auto mask = [](std::vector<std::string> layers) {
    return [=](json& s) { (*findById(s["objects"], "pistol"))["components"][0]["shotLayers"] = layers; };
  };
  // A solid wall protects the fighter only if its layer is one the gun shoots at. The last row has
  // no wall: the mask leaves out the fighter's own layer, so the ray passes through him.
  const Case cases[] = {
      {"a solid wall in the way", {}, "Default", false, false},
      {"a wall on \"Ignore Raycast\"", {}, "Ignore Raycast", false, true},
      {"a wall on a layer the gun does not shoot at", mask({"Default", "Fighters"}), "Ground", false, true},
      {"a trigger volume in the way", {}, "Default", true, true},
      {"a fighter on a layer the gun does not shoot at", mask({"Default", "Ground"}), nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Range r(c.scene);
    if (c.wallLayer) r.wall(c.wallLayer, c.triggerWall);
    r.f.ps->WeaponFire();
    EXPECT_EQ(r.health(), c.hurt ? 70 : 100);
    EXPECT_EQ(r.gun->roundLeft, 6) << "a round is used, hit or miss";
  }
}

TEST(Shots, OnlyAListedEnemyTakesTheShot) {
  // Damage needs two things at once: the tag "Enemy" and an entry for that tag in the gun's list.
  // Each row meets one of them and fails the other.
  const struct {
    const char* why;
    std::vector<std::string> enemyTags;
    const char* fighterTag;
  } cases[] = {
      {"an enemy the gun does not list", {}, "Enemy"},
      {"a listed tag other than \"Enemy\"", {"Pedestrian"}, "Pedestrian"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Range r([&](json& s) { (*findById(s["objects"], "pistol"))["components"][0]["enemyTags"] = c.enemyTags; });
    r.fighter.setTag(c.fighterTag);
    r.f.ps->WeaponFire();
    EXPECT_EQ(r.health(), 100);
    EXPECT_EQ(r.shot()["target"], r.fighter.path()) << "the ray still stops at him";
    EXPECT_EQ(r.shot()["damage"], 0);
  }
}

TEST(Shots, AMissLeavesNoHitBehind) {
  Range r;
  r.f.ps->WeaponFire();
  // Turning the player round leaves nothing in the line of fire. The second shot must wipe the hit
  // left by the first, or the fighter would still appear as its target, and it uses a round all
  // the same: 7 - 2 = 5.
  r.f.object("Player").transform().setEulerAngles({0, 180, 0});
  r.f.run(1);
  r.f.ps->WeaponFire();
  EXPECT_FALSE(r.gun->hit.collider);
  EXPECT_EQ(r.shot()["target"], "");
  EXPECT_EQ(r.gun->roundLeft, 5);
}

TEST(Shots, WithNoRoundsLeftAShotFiresNothingAndTheCountReadsZero) {
  // A count below zero is handled like an empty gun and brought back to 0, so neither the field
  // nor the text shows -3.
  for (int rounds : {0, -3}) {
    SCOPED_TRACE(rounds);
    Range r;
    r.gun->roundLeft = rounds;
    r.f.ps->WeaponFire();
    EXPECT_EQ(r.gun->roundLeft, 0);
    EXPECT_EQ(r.f.text("AmmoText"), "0");
    EXPECT_EQ(r.health(), 100);
    EXPECT_EQ(r.f.traced("shot"), "");
    EXPECT_EQ(r.f.traced("sound"), "");
  }
}

TEST(Shots, TheShootingStateFiresOncePerLoop) {
  Range r;
  r.f.press("FireButton");
  // The next shot would fall at 1.05 s, just outside the second that is run, so three shots leave
  // 7 - 3 = 4 rounds.
  r.f.runSeconds(1);  // "Fire" loops every 0.3 s and fires half-way: at 0.15, 0.45 and 0.75 s
  EXPECT_EQ(r.f.events("shot").size(), 3u);
  EXPECT_EQ(r.gun->roundLeft, 4);
}

}  // namespace
}  // namespace aw
