// Animation events: once per pass, in time order even within long frames, never after the
// state was left, delivered like a message.
#include <gtest/gtest.h>

#include <algorithm>

#include "animation_support.h"

namespace aw {
namespace {

using test::AnimatedScene;
using Lines = std::vector<std::string>;

long count(const Lines& lines, const std::string& line) { return std::count(lines.begin(), lines.end(), line); }

std::string oneState(const std::string& state) { return R"({"layers":[{"name":"Base","states":[)" + state + "]}]}"; }

TEST(AnimationEvents, ALoopingStateFiresEachEventOncePerLoop) {
  // Events at 0, 0.5 and 1 of a 1 s loop, over 2.5 s.
  AnimatedScene s(oneState(R"({"name":"Walk","loop":true,"events":[
      {"time":1,"op":"Say","arg":"end"},{"time":0.5,"op":"Say","arg":"middle"},{"time":0,"op":"Say","arg":"start"}]})"));
  s.frames(20);
  EXPECT_EQ(test::takeMoments(), (Lines{"Hero.Say start", "Hero.Say middle",                     // pass 0
                                        "Hero.Say end", "Hero.Say start", "Hero.Say middle",     // pass 1
                                        "Hero.Say end", "Hero.Say start", "Hero.Say middle"}));  // pass 2
}

TEST(AnimationEvents, LongFramesFireEveryPassInTimeOrder) {
  // Frames of 0.3 s on a 0.1 s loop: three passes per frame.
  AnimatedScene s(oneState(R"({"name":"Spin","loop":true,"length":0.1,"events":[
      {"time":0.25,"op":"Say","arg":"a"},{"time":0.75,"op":"Say","arg":"b"}]})"),
                  "", 0.3);
  s.frames(1);
  EXPECT_EQ(test::takeMoments(),
            (Lines{"Hero.Say a", "Hero.Say b", "Hero.Say a", "Hero.Say b", "Hero.Say a", "Hero.Say b"}));
  s.frames(9);
  EXPECT_EQ(test::takeMoments().size(), 54u);
}

TEST(AnimationEvents, AFrameFiresAtMostItsLastHundredPasses) {
  // A millisecond loop at the fastest speed passes 300,000 loops in a 0.3 s frame.
  AnimatedScene s(oneState(R"({"name":"Buzz","loop":true,"length":0.001,"speed":1000,"events":[
      {"time":0.25,"op":"Say","arg":"a"},{"time":0.75,"op":"Say","arg":"b"}]})"),
                  "", 0.3);
  s.animator().setSpeed(1000);
  s.frames(2);
  Lines journal = test::takeMoments();
  EXPECT_EQ(journal.size(), 400u);
  EXPECT_EQ(count(journal, "Hero.Say a"), 200);
}

TEST(AnimationEvents, AStateThatDoesNotLoopFiresItsEventsOnce) {
  AnimatedScene s(oneState(
      R"({"name":"Punch","length":0.5,"events":[{"time":0,"op":"Step"},{"time":1,"op":"Say","arg":"done"}]})"));
  s.frames(20);
  EXPECT_EQ(test::takeMoments(), (Lines{"Hero.Step", "Hero.Say done"}));
  EXPECT_FLOAT_EQ(s.time(), 5.0f);
}

TEST(AnimationEvents, NoEventFiresForAStateThatWasLeft) {
  // A leaves at 0.5, before its event at 0.75. B fades out over 0.1 s from 1.2 inside a 0.3 s
  // frame: it stops at 1.3, before its second pass at 1.5.
  std::string c = R"({"parameters":[{"name":"Go","type":"trigger"}],"layers":[{"name":"Base","states":[
      {"name":"A","loop":true,"events":[{"time":0.75,"op":"Say","arg":"late"}],
       "transitions":[{"to":"B","exitTime":0.5,"conditions":[{"parameter":"Go","mode":"if"}]}]},
      {"name":"B","loop":true,"events":[{"time":0.5,"op":"Say","arg":"b"}],
       "transitions":[{"to":"A","exitTime":1.1,"duration":0.1,"conditions":[{"parameter":"Go","mode":"if"}]}]}]}]})";
  AnimatedScene s(c);
  s.animator().setTrigger("Go");
  s.frames(12);  // A to 0.5, then B to 1
  EXPECT_EQ(test::takeMoments(), Lines{"Hero.Say b"});

  AnimatedScene big(c, "", 0.3);
  big.animator().setTrigger("Go");
  big.frames(4);  // A to 0.6, then B to 0.6
  EXPECT_EQ(test::takeMoments(), Lines{"Hero.Say b"});
  big.animator().setTrigger("Go");
  big.frames(3);  // B to 1.2, then the fade
  EXPECT_EQ(test::takeMoments(), Lines{});
  EXPECT_EQ(big.current(), "A");
  EXPECT_FLOAT_EQ(big.time(), 0.3f);
}

TEST(AnimationEvents, EventsReachEveryComponentThatHasTheOperation) {
  test::registerAnimationTestTypes();
  test::SceneFixture f({R"({"objects":[{"name":"Hero","components":[{"type":"EventSink","label":"one"},
      {"type":"Animator","controller":"Test"},{"type":"EventSink","label":"two","enabled":false}]}]})"},
                       {{"animators/Test.json", oneState(R"({"name":"S","events":[{"time":0.5,"op":"Say","arg":"hi"},
                          {"time":0.5,"op":"Nobody"},{"time":0.5,"op":"Say","arg":7}]})")}},
                       test::eighthSecondFrames());
  f.load();
  test::takeMoments();
  f.engine->runFrames(8);
  // Disabled behaviours get messages too; an operation nobody has needs no receiver; a wrong
  // argument is an error of the call, not of the frame.
  EXPECT_EQ(test::takeMoments(), (Lines{"one.Say hi", "two.Say hi"}));
  EXPECT_NE(f.diagnostics.str().find("operation EventSink.Say takes string, not int"), std::string::npos)
      << f.diagnostics.str();
}

TEST(AnimationEvents, AnEventThatDisablesTheAnimatorEndsItsEvents) {
  AnimatedScene s(oneState(R"({"name":"Spin","loop":true,"length":0.1,"events":[{"time":0.5,"op":"Step"}]})"),
                  R"(},{"type":"EventSink","label":"stopper","disableAnimatorOnStep":true)", 0.3);
  s.frames(1);
  // The message of the first pass reaches both sinks; the other two passes never come.
  EXPECT_EQ(test::takeMoments(), (Lines{"stopper.Step", "Hero.Step"}));
  EXPECT_FALSE(s.animator().enabled());
}

TEST(AnimationEvents, EventsWaitWhileTimeStandsStill) {
  AnimatedScene s(oneState(R"({"name":"Idle","events":[{"time":0,"op":"Step"}]})"), R"(,"speed":0)");
  s.frames(5);
  EXPECT_EQ(test::takeMoments(), Lines{});
  s.animator().setSpeed(1);
  s.frames(5);
  EXPECT_EQ(count(test::takeMoments(), "Hero.Step"), 1);
}

}  // namespace
}  // namespace aw
