// Perception: the vision volumes (front cone, rear sense, security camera, lookout), the smoke's
// blindness, and the player's activity bubble that wakes, lists and puts fighters to sleep.
#include <gtest/gtest.h>

#include "enemies/PedestrianPool.h"
#include "enemies/PlayerDetected.h"
#include "enemies/SightList.h"
#include "enemies/enemyInSight.h"
#include "fight_fixture.h"
#include "platform/widgets.h"

namespace aw {
namespace {

using test::FightFixture;
using json = nlohmann::json;
using AI = EnemyAI_Alternate;
using Vision = PlayerDetected::VisionType;

// The fight scene with the player's combat controller, whose enemies in sight the bubble keeps;
// a wall 4 ahead of the player (x from -1 to 1), a caught message and a spot to run to.
std::string perceptionScene(const std::string& extra = "", const std::function<void(json&)>& vary = {}) {
  // The text is parsed into a tree so that the steps below and `vary` can edit it in place. The
  // wall's box is 3 high around y 1.5, so it stands from the ground to y 3, above the top of the
  // player's capsule at 1.9.
  json scene = json::parse(test::fightScene(5, R"(
    {"name":"Wall","layer":"Ground","position":[0,1.5,4],"components":[{"type":"BoxCollider","size":[2,3,0.4]}]},
    {"id":"caught","name":"Caught","active":false},
    {"id":"spot","name":"Spot","position":[10,0,10]})" +
                                                   (extra.empty() ? "" : "," + extra)));
  // The player is found by name, so its place in the objects list does not matter here.
  for (json& o : scene["objects"])
    if (o["name"] == "Player") {
      o["components"].push_back({{"type", "PlayerScript"}});
      o["children"][0]["components"][2]["playerscript"] = "player";
    }
  // This runs last, so `vary` gets the tree with the extra objects and the player's changes
  // already in it. An empty function tests false and is skipped.
  if (vary) vary(scene);
  return scene.dump();
}

// The mission's screens, for the reason a watcher gives on the failed panel.
void withScreens(json& scene) {
  // This goes by position: `fightScene` puts the mission manager first, with the GameManager
  // component as its first component. Reordering that scene would set the field on another object.
  // The ids "ui" and "reason" are those of the two objects appended below.
  scene["objects"][0]["components"][0]["uicontroller"] = "ui";
  scene["objects"].push_back(json::parse(R"({"id":"ui","name":"UIController","components":[
    {"type":"UIController","failReason_UI":"reason"}]})"));
  scene["objects"].push_back(json::parse(R"({"id":"reason","name":"FailReason","components":[{"type":"Text"}]})"));
}

class Perception : public FightFixture {
 public:
  explicit Perception(const std::string& scene = perceptionScene()) : FightFixture(scene) {}

  // The path is relative to the owner. Nothing is checked on the way, so the path must exist and
  // end at an object that carries a PlayerDetected.
  static PlayerDetected& volume(SceneObject& owner, const char* path) {
    return *owner.transform().find(path)->object().getComponent<PlayerDetected>();
  }
  // Tells whether the holder of the fighter's volumes is switched on, not whether it has noticed
  // the player: after a detection this is false while `playerDetected` is true.
  static bool seeing(SceneObject& fighter) { return fighter.transform().find("EnemyVision")->object().activeSelf(); }
  // Returns the list by reference, so a test can put an entry in before the bubble does.
  std::vector<Ref<SceneObject>>& inSight() { return player->getComponent<SightList>()->sightList(); }
  // Counts the trace lines of the LevelFailed routine. A watcher that raised the alarm on each
  // step would show up here as a number above one.
  std::size_t failures() const { return events("routine", "\"name\":\"LevelFailed\"").size(); }
};

// ---------------------------------------------------------------------------------------------
// The front cone

TEST(FrontVision, AWallHidesThePlayerAndStepingIntoTheOpenIsSeenOnTheNextStep) {
  Perception f;
  // The half turn makes the fighter face -z, towards the player at the origin. The line between
  // them runs along x 0 and meets the wall at z 4.
  SceneObject& o = f.spawn("FistFighter", {0, 0, 8}, 180);  // the wall stands between
  f.seconds(1);
  EXPECT_TRUE(f.volume(o, "EnemyVision/FrontVision").castLine) << "the player is inside the cone";
  EXPECT_FALSE(f.ai(o).playerDetected);
  // Seen from z 8, the line to x 3.5 at z 0 passes the wall's middle (z 4) at x 1.75, and the wall
  // ends at x 1.
  f.placePlayer({3.5f, 0, 0});  // still in the cone, past the wall's end
  f.frames(2);                  // one physics step at least
  EXPECT_TRUE(f.ai(o).playerDetected);
  EXPECT_FALSE(f.seeing(o)) << "the volumes' holder switches off after a detection";
  ASSERT_EQ(f.events("detected").size(), 1u);
  // The line names the template's object, the full path of the volume and the kind of vision,
  // which shows that the front cone made the detection and not the rear sense.
  EXPECT_NE(f.events("detected")[0].find(
                R"("object":"FistFighter","volume":"FistFighter/EnemyVision/FrontVision","vision":"FrontVision")"),
            std::string::npos);
}

// The counterpart of the rear sense's test below: neither crouching nor the disguise helps against
// the cone. The wall is on the player's far side here, so it hides nothing.
TEST(FrontVision, SeesACrouchingOrDisguisedPlayerAsWell) {
  for (bool disguised : {false, true}) {
    SCOPED_TRACE(disguised ? "disguised" : "crouching");
    Perception f;
    // The disguise is carried by the player object's name, so renaming it is all the setup needed.
    if (disguised)
      f.player->setName("PoliceDisguise");
    else
      f.controller->isCrouching = true;
    SceneObject& o = f.spawn("FistFighter", {0, 0, -6});
    f.seconds(0.5);
    EXPECT_TRUE(f.ai(o).playerDetected);
  }
}

// ---------------------------------------------------------------------------------------------
// The rear sense

TEST(RearVision, NoticesAStandingPlayerAtOnceUnlessCrouchingOrDisguised) {
  struct Case {
    const char* what;
    bool crouching;
    const char* name;
    bool noticed;
  };
  for (const Case& c : {Case{"standing", false, "Player", true}, Case{"crouching", true, "Player", false},
                        Case{"disguised", false, "PoliceDisguise", false}}) {
    SCOPED_TRACE(c.what);
    Perception f;
    // Crouching and the name are set before the fighter is spawned, so its very first contact
    // already meets the player in that state.
    f.controller->isCrouching = c.crouching;
    f.player->setName(c.name);
    SceneObject& o = f.spawn("FistFighter", {0, 0, 1});  // its back to the player, one unit away
    f.frames(6);                                         // the stay moment comes a step after the entry
    EXPECT_EQ(f.ai(o).playerDetected, c.noticed);
    EXPECT_EQ(f.seeing(o), !c.noticed);
    EXPECT_FALSE(f.volume(o, "EnemyVision/RearVision").castLine) << "the rear sense tests no line of sight";
    // A longer stay inside the volume must change nothing: an unnoticed player stays so, and a
    // noticed one is not detected a second time, as the count of trace lines shows.
    f.seconds(2);
    EXPECT_EQ(f.ai(o).playerDetected, c.noticed) << "a crouching or disguised player stays unnoticed";
    EXPECT_EQ(f.events("detected").size(), c.noticed ? 1u : 0u);
  }
}

// ---------------------------------------------------------------------------------------------
// Cameras and lookouts

TEST(SecurityCamera, SeeingThePlayerFailsTheMissionAfterOneSecondAndShowsTheCaughtMessage) {
  // The template with its volume under a holder, and a bare volume at the root, which has no
  // holder to switch off: it switches itself off, or it would fail the mission every step.
  const std::string bare = R"({"id":"bare","name":"BareCamera","position":[-6,0,0],"rotation":[0,90,0],
    "layer":"Vision","components":[{"type":"BoxCollider","isTrigger":true,"center":[0,1.5,6],"size":[6,3,10]},
    {"type":"PlayerDetected","parentEnemyObject":"bare","visionType":"Camera","caughtText":"caught"}]})";
  // Turned by 90 degrees, the bare camera's box lies along +x: its local z from 1 to 11 becomes
  // world x from -5 to 5, with z from -3 to 3. The player at the origin is therefore inside from
  // the start.
  for (bool fromTemplate : {true, false}) {
    SCOPED_TRACE(fromTemplate ? "template" : "bare volume");
    Perception f(perceptionScene(fromTemplate ? "" : bare, withScreens));
    if (fromTemplate) {
      SceneObject& camera = f.spawn("SecurityCamera", {-6, 0, 0}, 90);
      // The message is an object of this scene, so it is handed to the spawned copy here, before
      // the first frame runs. The bare camera names it in its own data instead.
      f.volume(camera, "CameraVision/View").caughtText = &f.object("Caught");
    }
    while (f.failures() == 0 && f.controller->timeScale > 0) f.frames(1);
    ASSERT_EQ(f.failures(), 1u);
    // The alarm's trace line gives the moment of the sighting, and the delay is measured from it
    // and not from the start of the test.
    double seen = test::traceGameTime(f.events("routine", "LevelFailed")[0]);
    EXPECT_TRUE(f.object("Caught").activeSelf());
    EXPECT_FALSE(f.object(fromTemplate ? "CameraVision" : "BareCamera").activeSelf());
    // The two waits bracket the one second delay: the mission is still running after 0.9 s and has
    // ended after 1.1 s.
    f.seconds(0.9);
    EXPECT_FALSE(f.gm->missionEnded());
    f.seconds(0.2);
    EXPECT_TRUE(f.gm->missionEnded());
    // The last change of the time scale is taken as the moment the mission ended. It must come
    // between 0.979 and 1.021 s of game time after the alarm.
    std::string ended = f.events("time_scale").back();
    EXPECT_NEAR(test::traceGameTime(ended) - seen, 1, 0.021);
    EXPECT_EQ(f.failures(), 1u);
    EXPECT_EQ(f.events("detected", "\"vision\":\"Camera\"").size(), 1u);
    EXPECT_EQ(f.component<Text>("FailReason").text(), "Seen by the camera");
  }
}

// The lookout stands 8 to the player's left, turned to face him along +x. `f` must stay declared
// before `lookout`, because members are initialised in that order and the lookout is spawned into
// the fixture's scene.
class Lookout : public ::testing::Test {
 protected:
  Lookout() : f(perceptionScene("", withScreens)), lookout(f.spawn("Lookout", {-8, 0, 0}, 90)) {
    // Set before any frame runs. A lookout without this target logs a warning and stays where it
    // is, as the bad data cases below show.
    f.volume(lookout, "EnemyVision/LookoutVision").runOnSightTarget = &f.object("Spot");
  }
  Perception f;
  SceneObject& lookout;
};

TEST_F(Lookout, FailsTheMissionAfterTwoSecondsOnceHoweverLongItSeesAndRunsToItsPoint) {
  f.seconds(0.5);
  ASSERT_EQ(f.failures(), 1u);
  AI& ai = f.ai(lookout);
  EXPECT_FALSE(ai.playerDetected) << "a lookout runs, it does not hunt";
  EXPECT_EQ(lookout.getComponent<CharacterSteering>()->target.get(), &f.object("Spot"));
  EXPECT_FLOAT_EQ(lookout.getComponent<NavMeshAgent>()->speed, 1);
  EXPECT_TRUE(f.seeing(lookout)) << "a lookout's volume stays on";
  double seen = test::traceGameTime(f.events("routine", "LevelFailed")[0]);
  // At most 1.7 s have passed since the sighting, which is short of the two second delay. The
  // later wait brings the total to 2.2 s, so the mission has ended by then only if the sighting
  // came in about the first 0.2 s.
  f.seconds(1.2);
  EXPECT_FALSE(f.gm->missionEnded());
  EXPECT_EQ(f.failures(), 1u) << "one alarm, not one per step in sight";
  f.seconds(0.5);
  EXPECT_TRUE(f.gm->missionEnded());
  EXPECT_NEAR(test::traceGameTime(f.events("time_scale").back()) - seen, 2, 0.021);
  EXPECT_EQ(f.events("detected", "\"vision\":\"RunOnSight\"").size(), 1u);
  EXPECT_FALSE(f.object("Caught").activeSelf()) << "no caught message is set on this lookout";
  EXPECT_EQ(f.component<Text>("FailReason").text(), "Seen by the lookout");
}

TEST_F(Lookout, ADeadLookoutSeesNothing) {
  f.placePlayer({0, 0, -20});  // out of its sight
  f.frames(3);
  // The order matters: the hit lands while the player is out of sight, so the lookout is dead
  // before it could raise an alarm.
  f.ai(lookout).GetHit(1000, false);
  f.placePlayer({0, 0, 0});
  // Longer than the two seconds from alarm to failure, so a late alarm would show in the mission's
  // state as well.
  f.seconds(3);
  EXPECT_EQ(f.failures(), 0u);
  EXPECT_FALSE(f.gm->missionEnded());
}

// ---------------------------------------------------------------------------------------------
// Smoke: "ResetDetection"

class Smoke : public ::testing::Test {
 protected:
  // A fighter that has seen the player and come to fight.
  Smoke() : o(f.spawn("FistFighter", {0, 0, -4})) {
    f.seconds(3);
    // These are EXPECT checks because googletest's ASSERT macros return from the function and
    // cannot be used in a constructor. A failure here means that the starting state the smoke
    // tests rely on was not reached.
    EXPECT_TRUE(f.ai(o).inFightingStance);
    EXPECT_TRUE(f.volume(o, "EnemyVision/FrontVision").castLine) << "switched off with the player inside";
  }
  // Declared before `o`, which refers to an object spawned into this fixture's scene.
  Perception f;
  SceneObject& o;
};

TEST_F(Smoke, GivesSevenSecondsWithoutVisionThenTheFighterSeesAgain) {
  f.ai(o).startRoutine("ResetDetection");
  // No frame runs between starting the routine and this check, so the flags must be cleared in the
  // routine's first stretch, before it waits.
  for (PlayerDetected* v : o.getComponentsInChildren<PlayerDetected>(true)) EXPECT_FALSE(v->castLine);
  f.seconds(6.9);
  EXPECT_FALSE(f.ai(o).playerDetected) << "the player stood in its cone all along";
  // The waits add up to 7.1 s, so sight must return between 6.9 and 7.1 s after the smoke.
  f.seconds(0.2);
  EXPECT_TRUE(f.ai(o).playerDetected) << "the volumes come back on over the player";
}

// The player was inside the cone when the volumes went off. If that memory outlived the smoke, the
// fighter would see him from outside the cone, as nothing stands between them.
TEST_F(Smoke, AVolumeComingBackOnDoesNotSeeAPlayerWhoLeftIt) {
  f.ai(o).startRoutine("ResetDetection");
  f.placePlayer(o.transform().position() + o.transform().right() * 6);  // in plain view, outside the cone
  f.seconds(8);
  // Makes sure the blindness is over; otherwise the next check would pass merely because the
  // volumes were still off.
  EXPECT_TRUE(f.seeing(o));
  EXPECT_FALSE(f.ai(o).playerDetected);
}

TEST_F(Smoke, AHitDuringTheSevenSecondsHuntsAtOnce) {
  f.ai(o).startRoutine("ResetDetection");
  f.seconds(2);
  // No frame runs after the hit, so `GetHit` itself must set the detection, the target and the
  // chase speed.
  f.ai(o).GetHit(5, false);
  EXPECT_TRUE(f.ai(o).playerDetected);
  EXPECT_EQ(o.getComponent<CharacterSteering>()->target.get(), f.player);
  EXPECT_FLOAT_EQ(o.getComponent<NavMeshAgent>()->speed, f.ai(o).ChaseSpeed);
  EXPECT_FALSE(f.seeing(o)) << "still blind: it hunts by the hit";
}

// ---------------------------------------------------------------------------------------------
// The activity bubble

float distanceBetween(SceneObject& a, SceneObject& b) {
  return Vec3::distance(a.transform().position(), b.transform().position());
}

// Answers whether a fighter is fully awake and fails the test if its parts disagree. A sleeping
// body is kinematic, an awake one is not. A mixed state returns false along with the failure, so
// callers need no check of their own for it.
bool awake(SceneObject& o) {
  bool on = o.getComponent<Animator>()->enabled() && o.getComponent<NavMeshAgent>()->enabled() &&
            o.getComponent<Locomotion>()->enabled() && o.getComponent<CharacterSteering>()->enabled() &&
            o.getComponent<EnemyAI_Alternate>()->enabled() && !o.getComponent<Rigidbody>()->isKinematic();
  // Locomotion and the AI are left out of this half, so a test that cares about them checks them
  // separately, as the next one does after the fighter falls asleep.
  bool off = !o.getComponent<Animator>()->enabled() && !o.getComponent<NavMeshAgent>()->enabled() &&
             !o.getComponent<CharacterSteering>()->enabled() && o.getComponent<Rigidbody>()->isKinematic();
  EXPECT_TRUE(on || off) << "half awake";
  return on;
}

TEST(Bubble, WakesAndListsAnUnawareFighterAndPutsItToSleepWhenItLeaves) {
  Perception f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 36});  // outside the bubble of radius 30
  f.frames(3);
  EXPECT_FALSE(awake(o)) << "dormant from the start";
  EXPECT_TRUE(f.inSight().empty());
  // Now 26 away and inside the bubble. The next move, to z -20, makes it 56.
  f.placePlayer({0, 0, 10});
  f.frames(3);
  EXPECT_TRUE(awake(o));
  ASSERT_EQ(f.inSight().size(), 1u);
  EXPECT_EQ(f.inSight()[0].get(), &o);
  f.placePlayer({0, 0, -20});
  f.frames(3);
  EXPECT_FALSE(awake(o));
  EXPECT_FALSE(o.getComponent<Locomotion>()->enabled());
  EXPECT_FALSE(f.ai(o).enabled());
  EXPECT_TRUE(f.inSight().empty());
  f.placePlayer({0, 0, 10});
  f.frames(3);
  EXPECT_TRUE(awake(o)) << "it resumes when the bubble reaches it again";
  EXPECT_EQ(f.inSight().size(), 1u);
  EXPECT_EQ(f.events("bubble", "\"awake\":true").size(), 2u);
  // One line for one departure: being dormant from the start writes no "awake":false line.
  EXPECT_EQ(f.events("bubble", "\"awake\":false").size(), 1u);
}

TEST(Bubble, AnAwareFighterLeavingItKeepsHuntingAndIsUnlisted) {
  Perception f;
  // 25 away, so inside the bubble, and turned towards the player.
  SceneObject& o = f.spawn("FistFighter", {0, 0, 25}, 180);
  // The state is set directly, so the test does not depend on a vision volume: the wall stands
  // between the two.
  f.ai(o).NPCState = AI::NPC_STATE::Player_Detected;
  f.frames(3);
  ASSERT_TRUE(awake(o));
  f.placePlayer({0, 0, -12});  // 37 away
  f.frames(3);
  EXPECT_TRUE(awake(o));
  EXPECT_TRUE(f.inSight().empty());
  float before = distanceBetween(o, *f.player);
  f.seconds(1);
  // Merely staying awake is not enough: within one second the fighter must have come more than 2
  // closer.
  EXPECT_LT(distanceBetween(o, *f.player), before - 2);
}

TEST(Bubble, AFighterAlreadyListedIsNotListedTwice) {
  Perception f;
  SceneObject& o = f.spawn("FistFighter", {0, 0, 10});
  // Added before the first frame, so the entry is there when the bubble first meets the fighter.
  f.inSight().push_back(&o);
  f.frames(3);
  EXPECT_EQ(f.inSight().size(), 1u);
}

// The bubble has a body of its own: what it meets is its business, not the player's. A story
// volume the bubble reaches is no story volume the player stands in.
TEST(Bubble, WhatItMeetsDoesNotReachThePlayersBehaviours) {
  // The story volume is about 17 from the player at the origin, well within the bubble's 30 but
  // far from his own capsule. Moving him to its centre then makes the body itself enter.
  Perception f(perceptionScene(R"({"name":"Story","position":[12,0,12],"components":[
      {"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[3,2,3]},
      {"type":"TriggerActionScript_Old","activatorTags":["Player"]}]})"));
  f.frames(3);
  EXPECT_FALSE(f.gm->currentAreaOfBreak);
  f.placePlayer({12, 0, 12});
  f.frames(3);
  // The positive half shows that the volume does work, so the empty field above was not caused by
  // a broken scene.
  EXPECT_EQ(f.gm->currentAreaOfBreak.get(), f.object("Story").getComponent<Behaviour>());
}

// A pool standing in for the city's, which the bubble drives through its seam.
struct Pool : PedestrianPool {
  // Calls are kept in order with the object's name. Nothing is switched or moved, so any change to
  // a pedestrian would have to come from the bubble itself.
  std::vector<std::string> calls;
  void Shoot(SceneObject& node) override { calls.push_back("Shoot " + node.name()); }
  void Return(SceneObject& pedestrian) override { calls.push_back("Return " + pedestrian.name()); }
};

TEST(Bubble, PlacesPedestriansAtTheNodesItReachesAndReturnsThoseItLeaves) {
  const std::string city = R"(
    {"name":"Node","tag":"PedestrianNode","position":[5,0,5],"components":[
      {"type":"SphereCollider","isTrigger":true,"radius":0.5}]},
    {"name":"Walker","tag":"Pedestrian","position":[-5,0,-5],"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3}]})";
  for (bool withPool : {true, false}) {
    SCOPED_TRACE(withPool ? "a pool" : "no pool");
    Perception f(perceptionScene(city));
    // Added before the first frame. The other run has no pool at all and checks that the bubble
    // copes without one.
    Pool* pool = withPool ? &Scene::create("PedestrianManager").addComponent<Pool>() : nullptr;
    f.frames(3);
    f.placePlayer({30, 0, 30});  // the walker is left behind, the node stays inside
    f.frames(3);
    if (pool) {
      // The whole list is compared, so an extra call fails too: meeting the walker at the start,
      // for example, must not report anything.
      EXPECT_EQ(pool->calls, (std::vector<std::string>{"Shoot Node", "Return Walker"}));
    }
    EXPECT_TRUE(f.object("Walker").activeSelf()) << "only the pool takes its pedestrians back";
  }
}

// ---------------------------------------------------------------------------------------------
// Scene data the volumes and the bubble cannot use

struct BadData {
  const char* what;
  std::function<void(Perception&)> spoil;  // before the first frame
  // Matched as a part of everything logged, so other warnings may appear beside it.
  const char* warning;
};

class BadSceneData : public ::testing::TestWithParam<BadData> {};

TEST_P(BadSceneData, IsNamedInAWarningAndNothingBreaks) {
  Perception f;
  // The scene is already loaded but no frame has run, so the components meet the spoiled data when
  // they start.
  GetParam().spoil(f);
  f.seconds(2);
  EXPECT_NE(f.diagnostics.str().find(GetParam().warning), std::string::npos) << f.diagnostics.str();
}

// Spawns a copy and hands back its volume, so that a case can spoil a field in one expression.
PlayerDetected& spawnedVolume(Perception& f, const char* templateName, const char* path, Vec3 at, float yaw) {
  return Perception::volume(f.spawn(templateName, at, yaw), path);
}

INSTANTIATE_TEST_SUITE_P(
    Perception, BadSceneData,
    ::testing::Values(
        BadData{"a volume serving nobody",
                [](Perception& f) {
                  spawnedVolume(f, "FistFighter", "EnemyVision/FrontVision", {0, 0, -6}, 0).parentEnemyObject = nullptr;
                },
                "PlayerDetected on FistFighter/EnemyVision/FrontVision: parentEnemyObject is not set"},
        BadData{"a front cone on an object without a fighter",
                [](Perception& f) {
                  // "Spot" is a bare object without components, so the reference is set but leads
                  // to no fighter.
                  spawnedVolume(f, "FistFighter", "EnemyVision/FrontVision", {0, 0, -6}, 0).parentEnemyObject =
                      &f.object("Spot");
                },
                "parentEnemyObject Spot has no EnemyAI_Alternate; nobody is told"},
        BadData{"a camera without its caught message",
                [](Perception& f) {
                  // Spawning is all it takes, because the template comes without a caught message;
                  // the camera test above sets it by hand.
                  f.spawn("SecurityCamera", {-6, 0, 0}, 90);
                },
                "PlayerDetected on SecurityCamera/CameraVision/View: caughtText is not set"},
        BadData{"a lookout without its point",
                [](Perception& f) {
                  f.spawn("Lookout", {-8, 0, 0}, 90);
                },
                "PlayerDetected on Lookout/EnemyVision/LookoutVision: runOnSightTarget is not set; the lookout "
                "stands where it is"},
        BadData{"an \"Enemy\" object that is no fighter",
                [](Perception&) {
                  // At x 3, z 3 the crate is well inside the bubble. The collider gives the bubble
                  // something to meet, and the kinematic body keeps the crate from falling or
                  // being pushed.
                  SceneObject& o = Scene::create("Crate");
                  o.setTag("Enemy");
                  o.transform().setPosition({3, 0, 3});
                  o.addComponent<Rigidbody>().setKinematic(true);
                  o.addComponent<BoxCollider>();
                },
                "enemyInSight on Player/Bubble: Crate is tagged \"Enemy\" but has no EnemyAI_Alternate"},
        BadData{"a bubble tagged \"Player\"", [](Perception& f) { f.object("Bubble").setTag("Player"); },
                "enemyInSight on Player/Bubble: the bubble's object is tagged \"Player\""},
        BadData{"a bubble in the player's body",
                [](Perception& f) { f.object("Bubble").getComponent<Rigidbody>()->setEnabled(false); },
                "enemyInSight on Player/Bubble: no Rigidbody of its own"}));

TEST(BadSceneData, APlayerWithoutItsCombatControllerIsSeenByNoVolume) {
  // The plain fixture is used on purpose: it is `perceptionScene` that adds the PlayerScript. The
  // fighter stands where the crouching and disguised players were seen within half a second, so
  // the two seconds below are ample.
  FightFixture f;  // its player has no PlayerScript
  SceneObject& o = f.spawn("FistFighter", {0, 0, -6});
  f.seconds(2);
  EXPECT_FALSE(f.ai(o).playerDetected);
  EXPECT_NE(f.diagnostics.str().find("PlayerDetected on FistFighter/EnemyVision/FrontVision: GameManager.player has "
                                     "no PlayerScript; it never sees the player"),
            std::string::npos);
  EXPECT_NE(f.diagnostics.str().find("enemyInSight on Player/Bubble: playerscript is not set"), std::string::npos);
}

TEST(BadSceneData, ACameraWithoutItsCaughtMessageStillFailsTheMission) {
  Perception f;
  f.spawn("SecurityCamera", {-6, 0, 0}, 90);
  // Beyond the camera's one second delay. The bad data case above checks the warning; this one
  // checks that the failure still goes through.
  f.seconds(1.5);
  EXPECT_TRUE(f.gm->missionEnded());
}

}  // namespace
}  // namespace aw
