// The life-cycle moments, their order, and objects made, switched or destroyed mid-frame.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/reflection.h"
#include "platform/time.h"
#include "support/fixture.h"
#include "support/recorder.h"

namespace aw {
namespace {

using test::Recorder;
using test::takeMoments;

// Each test loads a scene whose components log their moments as "label.moment", then compares the
// log with the exact list it expects.
class Lifecycle : public ::testing::Test {
 protected:
  // Scene data names components by a type string, so the type has to be registered before a test
  // loads its scene.
  void SetUp() override { TypeRegistry::global().add<Recorder, Behaviour>("Recorder"); }
};

// A carries two recorders and a child, which shows component order within an object and parent
// before child. Off starts inactive, so any "O." entry before it is switched on would be out of
// place.
const char* kTwoObjects = R"({"objects":[
  {"name":"A","components":[{"type":"Recorder","label":"A1"},{"type":"Recorder","label":"A2"}],
   "children":[{"name":"Child","components":[{"type":"Recorder","label":"C"}]}]},
  {"name":"Off","active":false,"components":[{"type":"Recorder","label":"O"}]}
]})";

TEST_F(Lifecycle, LoadAwakensActiveObjectsInOrderAndStartsBeforeTheFirstUpdate) {
  test::SceneFixture f({kTwoObjects});
  ASSERT_TRUE(f.load());
  // awake and onEnable run as a pair for one component before the next component is touched.
  // Reading the log also empties it, so each later check sees just what happened since.
  EXPECT_EQ(takeMoments(),
            (std::vector<std::string>{"A1.awake", "A1.onEnable", "A2.awake", "A2.onEnable", "C.awake", "C.onEnable"}));
  // One frame at 60 Hz holds no 0.02 s physics step yet; the second frame holds one.
  f.engine->runFrame();
  // Each moment sweeps all the objects before the next begins: every start comes before the first
  // update, and every update before the first lateUpdate.
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"A1.start", "A2.start", "C.start", "A1.update", "A2.update",
                                                     "C.update", "A1.lateUpdate", "A2.lateUpdate", "C.lateUpdate"}));
  f.engine->runFrame();
  auto frame2 = takeMoments();
  // Guards the index below; a fatal check stops the test before an empty log is read.
  ASSERT_GE(frame2.size(), 3u);
  EXPECT_EQ(frame2[0], "A1.fixedUpdate");
}

TEST_F(Lifecycle, ObjectThatStartsOffAwakensWhenFirstSwitchedOnAndStartsBeforeItsFirstUpdate) {
  test::SceneFixture f({kTwoObjects});
  ASSERT_TRUE(f.load());
  f.engine->runFrame();
  takeMoments();
  f.object("Off").setActive(true);
  // Both moments run inside setActive, before any frame. start is left for the next frame.
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"O.awake", "O.onEnable"}));
  f.engine->runFrame();
  auto log = takeMoments();
  auto startAt = std::find(log.begin(), log.end(), "O.start");
  auto updateAt = std::find(log.begin(), log.end(), "O.update");
  // A missing start would leave startAt at end(), and the order comparison below would say
  // nothing.
  ASSERT_NE(startAt, log.end());
  EXPECT_LT(startAt, updateAt);
  // Switching off and on again calls onDisable/onEnable only: awake and start run once.
  f.object("Off").setActive(false);
  f.object("Off").setActive(true);
  f.engine->runFrame();
  log = takeMoments();
  EXPECT_EQ(std::count(log.begin(), log.end(), "O.awake"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "O.start"), 0);
  // The two setActive calls log at once, so their entries precede all those of the frame that
  // follows.
  EXPECT_EQ(log[0], "O.onDisable");
  EXPECT_EQ(log[1], "O.onEnable");
}

TEST_F(Lifecycle, DisabledBehaviourAwakensButNeitherEnablesNorStartsUntilEnabled) {
  test::SceneFixture f(
      {R"({"objects":[{"name":"A","components":[{"type":"Recorder","label":"D","enabled":false}]}]})"});
  ASSERT_TRUE(f.load());
  // Several frames show that start is held back by the disabled flag and not merely late. awake
  // depends on the object being active, not on that flag.
  f.engine->runFrames(3);
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"D.awake"}));
  f.component<Recorder>("A").setEnabled(true);
  f.engine->runFrame();
  auto log = takeMoments();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "D.onEnable");
  EXPECT_EQ(log[1], "D.start");
}

TEST_F(Lifecycle, SwitchingOffAParentDisablesTheSubtreeAndStopsItsUpdates) {
  test::SceneFixture f({kTwoObjects});
  ASSERT_TRUE(f.load());
  f.engine->runFrame();
  takeMoments();
  // The switch reaches the whole subtree at once. Child keeps its own flag (activeSelf) but counts
  // as inactive through its parent, and Scene::find passes over it for that reason.
  f.object("A").setActive(false);
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"A1.onDisable", "A2.onDisable", "C.onDisable"}));
  EXPECT_FALSE(f.object("Child").activeInHierarchy());
  EXPECT_TRUE(f.object("Child").activeSelf());
  EXPECT_EQ(Scene::find("Child"), nullptr);
  f.engine->runFrames(5);
  EXPECT_TRUE(takeMoments().empty());
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateAwakensAtOnceAndUpdatesFromTheNextFrame) {
  test::SceneFixture f({R"({"objects":[{"name":"A","components":[{"type":"Recorder"}]}]})"});
  ASSERT_TRUE(f.load());
  takeMoments();
  // The hook runs after the moment is logged. std::exchange returns the old flag while setting it,
  // so the first update spawns and later ones return; without it each frame would create another
  // object.
  f.component<Recorder>("A").then = [spawned = false](std::string_view moment) mutable {
    if (moment != "update" || std::exchange(spawned, true)) return;
    SceneObject& o = Scene::create("spawned");
    // Adding a component to an active object awakens it immediately, before its label can be set.
    // With the object off, awake waits until setActive(true) and is logged as "S".
    o.setActive(false);
    o.addComponent<Recorder>().label = "S";
    o.setActive(true);
  };
  f.engine->runFrame();
  // S awakens in the middle of A's update, yet takes no part in the update or lateUpdate of that
  // same frame.
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"A.start", "A.update", "S.awake", "S.onEnable", "A.lateUpdate"}));
  f.engine->runFrame();
  auto log = takeMoments();
  // Starts run before each physics step too, so the newcomer joins this frame's step.
  EXPECT_EQ(log, (std::vector<std::string>{"S.start", "A.fixedUpdate", "S.fixedUpdate", "A.update", "S.update",
                                           "A.lateUpdate", "S.lateUpdate"}));
}

TEST_F(Lifecycle, AwakeThatSwitchesItsObjectOffStopsTheRestOfTheObjectsMoments) {
  test::SceneFixture f({R"({"objects":[{"name":"A","components":[
      {"type":"Recorder","label":"X"},{"type":"Recorder","label":"Y"}]}]})"});
  ASSERT_TRUE(f.load());
  takeMoments();
  SceneObject& o = Scene::create("B");
  Recorder& first = o.addComponent<Recorder>();
  first.label = "first";  // awake already ran, under the object's name
  // With the object off, the second component's awake is put off until its hook has been set.
  o.setActive(false);
  takeMoments();
  Recorder& second = o.addComponent<Recorder>();
  second.label = "second";
  EXPECT_TRUE(takeMoments().empty()) << "components added to an inactive object wait for its activation";
  second.then = [&o](std::string_view moment) {
    if (moment == "awake") o.setActive(false);
  };
  // first has already awakened, so it gets onEnable alone. The nested setActive(false) then
  // disables it, while second, never enabled, logs neither onEnable nor onDisable.
  o.setActive(true);
  // first is enabled, then second's awake switches the object off before second is enabled.
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"first.onEnable", "second.awake", "first.onDisable"}));
}

TEST_F(Lifecycle, DestroyRunsAtFrameEndAndEmptiesHandles) {
  test::SceneFixture f({kTwoObjects});
  ASSERT_TRUE(f.load());
  f.engine->runFrame();
  takeMoments();
  // These handles test false once their target is destroyed. The child and its component are held
  // too, to show that they go with the parent.
  Ref<SceneObject> a = &f.object("A");
  Ref<SceneObject> child = &f.object("Child");
  Ref<Recorder> rec = f.object("Child").getComponent<Recorder>();
  Scene::destroy(*a);
  EXPECT_TRUE(a) << "destruction waits for the end of the frame";
  EXPECT_EQ(Scene::find("A"), nullptr) << "an object being destroyed is no longer found";
  f.engine->runFrame();
  EXPECT_FALSE(a);
  EXPECT_FALSE(child);
  EXPECT_FALSE(rec);
  auto log = takeMoments();
  // The frame's ordinary moments are logged first, so the destruction is read from the last six
  // entries: the whole subtree is disabled before any of it gets onDestroy.
  std::vector<std::string> tail(log.end() - 6, log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"A1.onDisable", "A2.onDisable", "C.onDisable", "A1.onDestroy",
                                            "A2.onDestroy", "C.onDestroy"}));
  // Two objects went, but one destroy call reports one event.
  EXPECT_EQ(f.events("destroyed").size(), 1u);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTimeAndStopsAtTimeScaleZero) {
  test::SceneFixture f({kTwoObjects});
  ASSERT_TRUE(f.load());
  Ref<SceneObject> a = &f.object("A");
  // The delay counts scaled time: 20 frames give 0.333 s, the 60 frames at scale zero add nothing,
  // and 12 more bring it to 32/60 = 0.533 s, past 0.5.
  Scene::destroy(*a, 0.5f);
  f.engine->runFrames(20);  // 0.333 s
  EXPECT_TRUE(a);
  Time::setTimeScale(0);
  f.engine->runFrames(60);
  EXPECT_TRUE(a);
  Time::setTimeScale(1);
  f.engine->runFrames(12);
  EXPECT_FALSE(a);
}

TEST_F(Lifecycle, MessagesAndActionListsCallOperationsByName) {
  test::SceneFixture f({kTwoObjects});
  ASSERT_TRUE(f.load());
  takeMoments();
  f.object("A").sendMessage("Ping");
  f.object("A").sendMessage("NoSuchOperation");
  // The message goes to both recorders on A but not to its child, and the unknown name leaves no
  // entry.
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"A1.Ping", "A2.Ping"}));
}

TEST_F(Lifecycle, ReparentingKeepsOrResetsTheWorldPlacement) {
  test::SceneFixture f({R"({"objects":[
    {"name":"P","position":[10,0,0],"rotation":[0,90,0],"scale":[2,2,2]},
    {"name":"C","position":[1,2,3]}]})"});
  ASSERT_TRUE(f.load());
  Transform& p = f.object("P").transform();
  Transform& c = f.object("C").transform();
  // With true the world placement is kept: the world scale stays 1 under a parent scaled by 2, so
  // the local scale has to shrink to match.
  c.setParent(&p, true);
  EXPECT_NEAR(c.position().x, 1, 1e-4);
  EXPECT_NEAR(c.position().y, 2, 1e-4);
  EXPECT_NEAR(c.position().z, 3, 1e-4);
  EXPECT_NEAR(c.lossyScale().x, 1, 1e-4);
  // Detaching with true leaves C at world (1,2,3), so those same numbers become its local position
  // when it is attached with false.
  c.setParent(nullptr, true);
  c.setParent(&p, false);
  // Local (1,2,3) under a parent turned 90 degrees about Y and scaled 2: (10 + 6, 4, -2).
  EXPECT_NEAR(c.position().x, 16, 1e-4);
  // The scale is applied first, giving (2,4,6). The turn then carries the z of 6 to +x and the x
  // of 2 to -z, and leaves the height alone.
  EXPECT_NEAR(c.position().y, 4, 1e-4);
  EXPECT_NEAR(c.position().z, -2, 1e-4);
}

}  // namespace
}  // namespace aw
