// Melee blows: a hit volume meeting a fighter or a prop inside the swing's damage window, the
// attack states' window by normalised time, and the state behaviour serving a fighter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "combat_fixture.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "enemies/PropHealth.h"
#include "player/MeleeAttack_StateScript.h"
#include "player/MoveWindow.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;
using test::owning;

int health(SceneObject& fighter) { return fighter.getComponent<HealthManager>()->health; }

// A fist fighter facing the player, close enough that the held fists already overlap him.
SceneObject& fighterInReach(CombatFixture& f) {
  // Spawned fighters are blind, so he stays put in front of the player. The three frames below
  // last 50 ms, at least two physics steps, so the fists have met him before any swing starts.
  // Callers mark the fists as owned first.
  SceneObject& fighter = f.spawn("FistFighter", {0, 0, 0.7f}, 180);
  f.press("SwitchMeleeButton");
  f.run(3);
  return fighter;
}

// The attack states' damage window narrowed to [start, end] of their normalised time.
std::function<void(std::map<std::string, std::string>&)> damageWindow(float start, float end) {
  // Captured by copy, since the fixture calls this after damageWindow has returned. Only states of
  // the first layer are looked at, and those without behaviours are skipped. update() overwrites
  // just these two keys and leaves the behaviour's other settings alone.
  return [=](std::map<std::string, std::string>& files) {
    json c = json::parse(files["animators/Player.json"]);
    for (json& state : c["layers"][0]["states"])
      if (state.contains("behaviours"))
        for (json& b : state["behaviours"])
          if (b["type"] == "MeleeAttack_StateScript") b.update({{"startDamage", start}, {"endDamage", end}});
    files["animators/Player.json"] = c.dump();
  };
}

TEST(MeleeHits, AFistFighterAlreadyInReachTakesTheBlowWhenTheWindowOpens) {
  CombatFixture f(owning({"fists"}));
  SceneObject& fighter = fighterInReach(f);
  f.runSeconds(0.5);
  EXPECT_EQ(health(fighter), 100) << "overlapping outside a swing deals nothing";
  f.press("MeleeButton");
  f.runSeconds(0.8);
  EXPECT_EQ(health(fighter), 75);
  // Comparing the whole trace, instead of searching in it, also proves that exactly one blow
  // landed: a second line would break the equality.
  EXPECT_EQ(f.traced("melee_hit"), "\"event\":\"melee_hit\",\"weapon\":\"Player/Rig/Fists\",\"target\":\"" +
                                       fighter.path() + "\",\"damage\":25}\n");
  EXPECT_TRUE(fighter.getComponent<EnemyAI_Alternate>()->playerDetected) << "the blow woke him";
  f.press("MeleeButton");
  f.runSeconds(0.8);
  EXPECT_EQ(health(fighter), 50) << "the next swing's window meets him again";
}

TEST(MeleeHits, APropTakesOneBlowPerWindowWhileItStaysInReach) {
  CombatFixture f(owning({"fists"}));
  SceneObject& prop = f.spawn("BreakableProp", {0.25f, 0.5f, 0.7f});
  // The fists act only on the tags they list, and Enemy is one of them.
  prop.setTag("Enemy");
  f.press("SwitchMeleeButton");
  f.run(3);
  f.press("MeleeButton");
  f.runSeconds(0.8);
  EXPECT_EQ(prop.getComponent<PropHealth>()->propHealth, 75) << "one window, many physics steps, one blow";
  f.press("MeleeButton");
  f.runSeconds(0.8);
  EXPECT_EQ(prop.getComponent<PropHealth>()->propHealth, 50);
}

TEST(MeleeHits, NoBlowLandsWithoutAllThreeOfTargetWindowAndDamagingVolume) {
  // scene edits the JSON before it is loaded; set acts on the running scene, once the fighter is
  // already in reach.
  struct Case {
    const char* why;
    std::function<void(json&)> scene;
    std::function<void(CombatFixture&, SceneObject& fighter)> set;
    bool swing = true;
  };
  const Case cases[] = {
      {"a fist volume that is not a special melee volume",
       [](json& s) { (*findById(s["objects"], "fists"))["components"][0]["hittingObject"] = "rightHand"; },
       [](CombatFixture&, SceneObject&) {}},
      {"a tag the volume does not list",
       {},
       [](CombatFixture&, SceneObject& fighter) { fighter.setTag("Pedestrian"); }},
      {"no swing", {}, [](CombatFixture&, SceneObject&) {}, false},
      {"the fighter's hit cool-down",
       {},
       [](CombatFixture&, SceneObject& fighter) { fighter.getComponent<EnemyAI_Alternate>()->canBeHit = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // owning comes first, so a case's own edit is applied to a scene where the fists are already
    // available. Capturing c by reference works because the constructor calls this before it
    // returns.
    CombatFixture f([&](json& s) {
      owning({"fists"})(s);
      if (c.scene) c.scene(s);
    });
    SceneObject& fighter = fighterInReach(f);
    // The fists already overlap him here, so a tag changed now has to be checked when the blow
    // would land, not remembered from first contact.
    c.set(f, fighter);
    if (c.swing) f.press("MeleeButton");
    f.runSeconds(0.8);
    EXPECT_EQ(health(fighter), 100);
    EXPECT_EQ(f.traced("melee_hit"), "");
  }
}

// The post has a listed tag and a collider in reach, but neither EnemyAI_Alternate nor PropHealth
// to take the damage. The fixture's destructor also checks that meeting it logs no warning.
TEST(MeleeHits, AListedTargetThatIsNeitherFighterNorPropIsIgnored) {
  CombatFixture f(owning({"fists"}));
  SceneObject& post = Scene::create("Post");
  post.setTag("Enemy");
  post.transform().setPosition({0.25f, 1.2f, 0.6f});
  post.addComponent<BoxCollider>();
  f.press("SwitchMeleeButton");
  f.press("MeleeButton");
  f.runSeconds(0.8);
  EXPECT_EQ(f.traced("melee_hit"), "");
}

// Frames sample the state's time every 1/60 s, physics steps run every 1/50 s: a window of 3 ms
// falls between samples and between steps, at every phase of the two clocks.
TEST(MeleeHits, AWindowShorterThanAFrameStillLandsItsBlow) {
  // Six frames last 100 ms, exactly five physics steps, after which the phases of the two clocks
  // repeat; delays 0 to 5 therefore cover each phase once.
  for (int delay = 0; delay < 6; ++delay) {
    SCOPED_TRACE("swing after " + std::to_string(delay) + " frames");
    CombatFixture f(owning({"fists"}), damageWindow(0.51f, 0.515f));
    SceneObject& fighter = fighterInReach(f);
    f.run(delay);
    f.press("MeleeButton");
    f.runSeconds(0.7);
    EXPECT_EQ(health(fighter), 75);
  }
}

TEST(MeleeAttackState, EnteringResetsTheAttackIdAndPlaysTheHeldWeaponsSwing) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "bat in hand" : "bare hands");
    CombatFixture f(owning({"bat"}));
    if (held) f.press("SwitchMeleeButton");
    // A leftover id other than 0, so that the reset on entry can be seen.
    f.animator->setInteger("MeleeAttackID", 2);
    MeleeAttack_StateScript state;
    state.onStateEnter(*f.animator, {}, 0);
    EXPECT_EQ(f.animator->getInteger("MeleeAttackID"), 0);
    EXPECT_EQ(f.events("sound").size(), held ? 1u : 0u);
  }
}

// No frame runs between the two calls, so the first sound is still playing at the second. The
// calls leave two log lines but start one sound.
TEST(MeleeHits, TheAttackSoundPlaysUnlessItIsStillPlaying) {
  CombatFixture f(owning({"bat"}));
  f.press("SwitchMeleeButton");
  auto& bat = f.component<PlayerAttackCheck>("Bat");
  bat.AttackSound();
  bat.AttackSound();
  EXPECT_EQ(f.events("sound").size(), 1u);
  auto logs = f.events("log");
  // An assertion that ends the test on failure, as logs[1] is read next.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[1].find("\"level\":\"info\",\"text\":\"Sound\""), std::string::npos) << logs[1];
}

// A fighter's animator: the window drives the fighter's own `hitting`, and nothing of the player.
TEST(MeleeAttackState, OnAFightersAnimatorItOpensAndClosesTheFightersWindow) {
  CombatFixture f;
  SceneObject& fighter = f.spawn("FistFighter", {0, 0, 5});
  f.run(1);
  auto& ai = *fighter.getComponent<EnemyAI_Alternate>();
  auto& animator = *fighter.getComponent<Animator>();
  MeleeAttack_StateScript state;
  state.startDamage = 0.3f;
  state.endDamage = 0.6f;
  state.allowMovementAt = 0.8f;
  state.characterType = MeleeAttack_StateScript::CharacterType::EnemyAlternate_AI;
  state.onStateEnter(animator, {}, 0);
  // before is what the fighter's flag holds going into an update, after what it must hold when the
  // update returns. At 0.5 the open flag is left as it is. At 0.9 the flag is raised again
  // although 0.7 already closed it, so closing has to be repeated on later updates past endDamage,
  // not done just once.
  const struct {
    float t;
    bool before, after;
  } steps[] = {{0.2f, false, false}, {0.4f, false, true}, {0.5f, true, true}, {0.7f, true, false}, {0.9f, true, false}};
  for (const auto& s : steps) {
    ai.hitting = s.before;
    state.onStateUpdate(animator, {.name = "Punch", .normalizedTime = s.t}, 0);
    EXPECT_EQ(ai.hitting, s.after) << "at " << s.t;
  }
  EXPECT_FALSE(f.ps->meleeHitting);
}

// The window of one visit of a state, as successive updates see the state's normalised time.
TEST(MoveWindow, OpensOnceForEveryWayTheStatesTimeCanPassIt) {
  using AfterEnd = MoveWindow::AfterEnd;
  struct Case {
    const char* why;
    std::vector<float> times;
    float start, end, endOfMove;
    AfterEnd afterEnd;
    std::string expected;  // per update: o(pen), c(lose), - (neither); + when the move is over
  };
  // Times 0.29 then 0.33 step over the window 0.3 to 0.31, so it opens late, at 0.33, and closes
  // on the next update. Times are not wrapped: 1.2 does not reopen a window of 0.1 to 0.3. With
  // the move over at 0.4, Shuts still opens at 0.45 but no longer at 0.5, while StaysOpen reports
  // open at 0.5 too and closes once 0.6 has passed.
  const Case cases[] = {
      {"frames inside the window", {0.2f, 0.35f, 0.5f, 0.65f, 0.95f}, 0.3f, 0.6f, 0.9f, AfterEnd::Shuts, "- o o c c+"},
      {"a frame that jumps the window", {0.29f, 0.33f, 0.36f}, 0.3f, 0.31f, 0.9f, AfterEnd::Shuts, "- o c"},
      {"a first frame past the whole window", {0.5f, 0.6f}, 0.1f, 0.2f, 0.9f, AfterEnd::Shuts, "o c"},
      {"a looping state past 1", {0.5f, 1.2f, 1.5f, 2.2f}, 0.1f, 0.3f, 5, AfterEnd::Shuts, "o c c c"},
      {"an end set inside the window", {0.35f, 0.45f, 0.5f, 0.7f}, 0.3f, 0.6f, 0.4f, AfterEnd::Shuts, "o o+ -+ c+"},
      {"an end inside a window that stays open",
       {0.35f, 0.45f, 0.5f, 0.7f},
       0.3f,
       0.6f,
       0.4f,
       AfterEnd::StaysOpen,
       "o o+ o+ c+"},
      {"a jumped window that stays open", {0.2f, 0.5f, 0.6f}, 0.3f, 0.31f, 0.25f, AfterEnd::StaysOpen, "- o+ c+"},
  };
  for (const Case& c : cases) {
    MoveWindow w(c.afterEnd);
    w.enter();
    std::string got;
    for (float t : c.times) {
      MoveWindow::Step s = w.update(t, c.start, c.end, c.endOfMove);
      // open is tested first, so an update that reported both would print o.
      got += std::string(got.empty() ? "" : " ") + (s.open ? "o" : s.close ? "c" : "-") + (s.over ? "+" : "");
    }
    EXPECT_EQ(got, c.expected) << c.why;
  }
}

}  // namespace
}  // namespace aw
