// Timed routines and scheduled calls: waits of each kind, time scale, stopping and ending.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_types.h"
#include "platform/reflection.h"
#include "platform/time.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Drives routines and scheduled calls on a small behaviour and checks when each part of them runs.
// Timer's bodies write entries such as "child@2", the text plus the frame number, so one
// comparison covers both order and timing. The fixture loads a scene holding one Timer and runs a
// frame before each test, so work begins at frame 1. Tests then start routines by name, change the
// time scale or the object's state, advance whole frames, and compare the log, the tick count, the
// trace or the diagnostics.
struct Timer : Behaviour {
  std::vector<std::string> log;
  int ticks = 0;

  void mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

  Routine WaitGame(float s) {
    co_await waitSeconds(s);
    mark("game");
  }
  Routine WaitReal(float s) {
    co_await waitRealSeconds(s);
    mark("real");
  }
  // Never ends by itself, so whatever stops the ticks in a test is the stop under test. It counts
  // before it waits, which is why starting it already gives one tick.
  Routine Ticker() {
    for (;;) {
      ++ticks;
      co_await nextFrame();
    }
  }
  Routine Steps() {
    for (int i = 0; i < 3; ++i) {
      co_await nextFixedStep();
      mark("step");
    }
  }
  Routine Parent() {
    mark("parent-begin");
    co_await Child();
    mark("parent-end");
  }
  // Not registered in reflect: Parent calls it directly and awaits the Routine it returns, so no
  // lookup by name takes place.
  Routine Child() {
    co_await nextFrame();
    mark("child");
  }
  // The stop comes while this body is still running. The code after it goes on up to the next
  // co_await, and nothing past that wait may run.
  Routine StopsItself() {
    mark("before");
    stopRoutine("StopsItself");
    co_await nextFrame();
    mark("never");
  }
  void Beep() { mark("beep"); }
  void Cancel() { cancelInvoke("Beep"); }

  // Tests start routines and schedule calls by these strings, so a new body needs an entry here
  // before it can be used that way.
  static void reflect(Reflect<Timer>& r) {
    r.routine("WaitGame", &Timer::WaitGame)
        .routine("WaitReal", &Timer::WaitReal)
        .routine("Ticker", &Timer::Ticker)
        .routine("Steps", &Timer::Steps)
        .routine("Parent", &Timer::Parent)
        .routine("StopsItself", &Timer::StopsItself);
    r.op("Beep", &Timer::Beep).op("Cancel", &Timer::Cancel);
  }
};

class Routines : public ::testing::Test {
 protected:
  // Static because the constructor calls it to build f, before any member exists. The types must
  // be registered by then, since loading the scene creates a Timer from its type name.
  static std::vector<std::string> scene() {
    registerEngineTypes();  // Behaviour before Timer, its base
    TypeRegistry::global().add<Timer, Behaviour>("Timer");
    return {R"({"objects":[{"name":"T","components":[{"type":"Timer"}]}]})"};
  }
  // Uses EXPECT because the fatal ASSERT macros cannot be used in a constructor. The single frame
  // makes frameCount 1, the base for every "@n" in the expected logs.
  Routines() : f(scene()) {
    EXPECT_TRUE(f.load());
    f.engine->runFrame();
    timer = &f.component<Timer>("T");
  }
  test::SceneFixture f;
  // Points into the scene and owns nothing; do not use it once object T has been destroyed.
  Timer* timer = nullptr;
};

// At 60 frames a second, 0.5 s is 30 frames. The real wait starts at frame 1 and ends at 31
// despite scale 0. The game wait stands still through frame 61, then needs 30 running frames and
// ends at 91; the last batch has one frame to spare.
TEST_F(Routines, GameTimeWaitsFollowTheTimeScaleWhileRealTimeWaitsDoNot) {
  timer->startRoutine("WaitGame", 0.5f);
  timer->startRoutine("WaitReal", 0.5f);
  Time::setTimeScale(0);
  f.engine->runFrames(60);
  EXPECT_EQ(timer->log, (std::vector<std::string>{"real@31"}));
  Time::setTimeScale(1);
  f.engine->runFrames(31);
  EXPECT_EQ(timer->log, (std::vector<std::string>{"real@31", "game@91"}));
}

// Each frame adds 1/120 s of game time, so 0.5 s takes 60 frames: still waiting after 59, done by
// 61.
TEST_F(Routines, HalfTimeScaleDoublesAGameWait) {
  Time::setTimeScale(0.5f);
  timer->startRoutine("WaitGame", 0.5f);
  f.engine->runFrames(59);
  EXPECT_TRUE(timer->log.empty());
  f.engine->runFrames(2);
  EXPECT_EQ(timer->log.size(), 1u);
}

TEST_F(Routines, FrameWaitResumesOncePerFrameFromTheNextFrame) {
  timer->startRoutine("Ticker");
  EXPECT_EQ(timer->ticks, 1) << "a routine runs to its first wait at once";
  f.engine->runFrames(5);
  EXPECT_EQ(timer->ticks, 6);
  Time::setTimeScale(0);
  f.engine->runFrames(5);
  EXPECT_EQ(timer->ticks, 11) << "frame waits go on at time scale 0";
}

TEST_F(Routines, PhysicsStepWaitsResumeOnlyWhenStepsRun) {
  timer->startRoutine("Steps");
  Time::setTimeScale(0);
  f.engine->runFrames(30);
  EXPECT_TRUE(timer->log.empty());
  Time::setTimeScale(1);
  f.engine->runFrames(4);  // 4/60 s holds 3 steps of 0.02 s
  // The loop in Steps ends after three waits, so a further physics step could not add an entry.
  EXPECT_EQ(timer->log.size(), 3u);
}

TEST_F(Routines, AwaitingAChildRoutineResumesWhenTheChildEnds) {
  timer->startRoutine("Parent");
  f.engine->runFrames(3);
  // The parent goes on in the same frame in which its child ends, not one frame later.
  EXPECT_EQ(timer->log, (std::vector<std::string>{"parent-begin@1", "child@2", "parent-end@2"}));
}

TEST_F(Routines, StoppingAParentStopsTheChildItAwaits) {
  timer->startRoutine("Parent");
  timer->stopRoutine("Parent");
  f.engine->runFrames(3);
  EXPECT_EQ(timer->log, (std::vector<std::string>{"parent-begin@1"}));
  // The count is 0 only if the awaited child is gone too; an empty log alone would not show that.
  EXPECT_EQ(f.engine->routines().routineCount(), 0u);
}

TEST_F(Routines, StoppingByNameHandleAndAll) {
  RoutineHandle a = timer->startRoutine("Ticker");
  RoutineHandle b = timer->startRoutine("Ticker");
  RoutineHandle w = timer->startRoutine("WaitGame", 0.1f);
  EXPECT_TRUE(timer->isRunning(a));
  // Stopping by handle ends this one routine; the two Tickers stay until they are stopped by name.
  timer->stopRoutine(w);
  EXPECT_FALSE(timer->isRunning(w));
  timer->stopRoutine("Ticker");  // every routine of that name
  EXPECT_FALSE(timer->isRunning(a));
  EXPECT_FALSE(timer->isRunning(b));
  // The count is 2 here, one tick from the start of each Ticker. The ten frames that follow also
  // exceed the 6 frames of the 0.1 s wait, so the empty log proves that w was really stopped.
  int ticks = timer->ticks;
  f.engine->runFrames(10);
  EXPECT_EQ(timer->ticks, ticks);
  EXPECT_TRUE(timer->log.empty());
  RoutineHandle c = timer->startRoutine("Ticker");
  timer->stopAllRoutines();
  EXPECT_FALSE(timer->isRunning(c));
}

TEST_F(Routines, ARoutineThatStopsItselfEndsAtItsNextWait) {
  timer->startRoutine("StopsItself");
  f.engine->runFrames(3);
  EXPECT_EQ(timer->log, (std::vector<std::string>{"before@1"}));
}

TEST_F(Routines, RoutinesEndWithTheirObjectButNotWhenOnlyTheBehaviourIsDisabled) {
  RoutineHandle h = timer->startRoutine("Ticker");
  timer->setEnabled(false);
  f.engine->runFrames(2);
  EXPECT_TRUE(timer->isRunning(h));
  // One tick at the start and one in each of the two frames, all while the behaviour was disabled.
  EXPECT_EQ(timer->ticks, 3);
  f.object("T").setActive(false);
  // Checked with no frame in between: switching the object off ends its routines at once.
  EXPECT_FALSE(timer->isRunning(h));
  f.object("T").setActive(true);
  f.engine->runFrames(2);
  EXPECT_EQ(timer->ticks, 3) << "switching the object on again does not revive its routines";
  // The object is active again here, so it is the empty Routine itself that gives a false handle.
  EXPECT_FALSE(timer->startRoutine(Routine{}));

  RoutineHandle g = timer->startRoutine("Ticker");
  Scene::destroy(f.object("T"));
  f.engine->runFrame();
  // Asked of the engine, because timer went away with its object.
  EXPECT_FALSE(f.engine->routines().running(g));
  EXPECT_EQ(f.engine->routines().routineCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectOrAnUnknownNameStartsNothing) {
  EXPECT_FALSE(timer->startRoutine("NoSuchRoutine"));
  EXPECT_FALSE(timer->startRoutine("WaitGame", std::string("not a number")));
  f.object("T").setActive(false);
  EXPECT_FALSE(timer->startRoutine("Ticker"));
  // A refused start does not even run the part before the first wait, which would have made this
  // 1.
  EXPECT_EQ(timer->ticks, 0);
  EXPECT_NE(f.diagnostics.str().find("inactive"), std::string::npos);
}

TEST_F(Routines, StartByNameIsTraced) {
  timer->startRoutine("WaitGame", 1);  // an int serves a float argument
  auto lines = f.events("routine");
  // No frame has run yet, so the trace line is written by the start itself and not by a later
  // resume.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"name\":\"WaitGame\""), std::string::npos);
}

TEST_F(Routines, ActionListsStartRoutinesByTheirName) {
  const TypeInfo& type = *timer->typeInfo();
  ActionList list;
  for (const char* name : {"Ticker", "NoSuchRoutine"})
    list.calls.push_back({Ref<SceneObject>(&f.object("T")), &type, type.operation("StartRoutine"), std::string(name)});
  list.invoke();
  f.engine->runFrames(2);
  EXPECT_GT(timer->ticks, 1);
  // The unknown name leaves no routine event; it is reported through the diagnostics instead.
  ASSERT_EQ(f.events("routine").size(), 1u);
  EXPECT_NE(f.events("routine")[0].find("\"name\":\"Ticker\""), std::string::npos);
  EXPECT_NE(f.diagnostics.str().find("Timer on T has no routine 'NoSuchRoutine'"), std::string::npos)
      << f.diagnostics.str();
}

TEST_F(Routines, ScheduledCallsFireInGameTimeAndCancelByName) {
  timer->invoke("Beep", 0.1f);
  timer->invoke("Beep", 0.2f);
  timer->invoke("Cancel", 0.15f);
  EXPECT_TRUE(timer->isInvoking("Beep"));
  // Thirty frames are 0.5 s of real time, longer than all three delays, so an empty log shows that
  // the delays count game time.
  Time::setTimeScale(0);
  f.engine->runFrames(30);
  EXPECT_TRUE(timer->log.empty());
  Time::setTimeScale(1);
  f.engine->runFrames(30);
  // The first fires; the cancel at 0.15 s drops the second.
  EXPECT_EQ(timer->log.size(), 1u);
  EXPECT_FALSE(timer->isInvoking("Beep"));
  // One event for the first Beep and one for Cancel; the dropped Beep leaves none.
  EXPECT_EQ(f.events("invoke").size(), 2u);
}

TEST_F(Routines, ScheduledCallsAreDroppedWithTheirBehaviour) {
  timer->invoke("Beep", 0.1f);
  Scene::destroy(f.object("T"));
  f.engine->runFrames(30);
  // The trace is checked because timer no longer exists to be asked for its log.
  EXPECT_TRUE(f.events("invoke").empty());
}

}  // namespace
}  // namespace aw
