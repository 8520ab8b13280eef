// State behaviours: their moments in order, through switches and cross-fades, with their own
// copies per animator.
#include <gtest/gtest.h>

#include "animation_support.h"

namespace aw {
namespace {

using test::AnimatedScene;
using Lines = std::vector<std::string>;

// A (1 s, loops) and B (1 s), each with a JournalState labelled by its state; "Go" starts a
// transition A -> B of `duration` seconds, "Back" one B -> A at once.
std::string controller(const std::string& duration, const std::string& moreStates = "") {
  // Both arguments are pasted in as raw JSON: duration as number text, moreStates with a leading
  // comma, because it follows B's closing brace. A stands first and no default is named, which
  // makes it the state the layer starts in.
  return R"({"parameters":[{"name":"Go","type":"trigger"},{"name":"Back","type":"trigger"}],
    "layers":[{"name":"Base","states":[
      {"name":"A","loop":true,"behaviours":[{"type":"JournalState","label":"a"}],
       "transitions":[{"to":"B","duration":)" +
         duration + R"(,"conditions":[{"parameter":"Go","mode":"if"}]}]},
      {"name":"B","loop":true,"behaviours":[{"type":"JournalState","label":"b"}],
       "transitions":[{"to":"A","conditions":[{"parameter":"Back","mode":"if"}]}]})" +
         moreStates + "]}]}";
}

TEST(StateBehaviours, TheDefaultStateIsEnteredAtTheFirstStep) {
  AnimatedScene s(controller("0"));
  EXPECT_EQ(test::takeMoments(), Lines{}) << "nothing runs while loading";
  s.frames(2);
  // A journal line reads label.moment state@time/layer. The enter comes at time 0 and the first
  // update follows in the same frame, after the time has moved on by 0.125.
  EXPECT_EQ(test::takeMoments(), (Lines{"a.enter A@0/0", "a.update A@0.125/0", "a.update A@0.25/0"}));
}

TEST(StateBehaviours, ASwitchAtOnceLeavesTheOldStateBeforeEnteringTheNew) {
  AnimatedScene s(controller("0"));
  s.frames(1);
  test::takeMoments();
  s.animator().setTrigger("Go");
  s.frames(1);
  // The transition is taken before A moves on, so A is left at 0.125 without an update and B gets
  // the frame's full 0.125 s.
  EXPECT_EQ(test::takeMoments(), (Lines{"a.exit A@0.125/0", "b.enter B@0/0", "b.update B@0.125/0"}));
}

TEST(StateBehaviours, ACrossFadeEntersFirstUpdatesBothAndLeavesTheSourceWhenItEnds) {
  // 0.375 s is three frames of 0.125 s, and both numbers are exact in binary, so rounding cannot
  // push the end of the fade into a fourth frame.
  AnimatedScene s(controller("0.375"));
  s.frames(1);
  test::takeMoments();
  s.animator().setTrigger("Go");
  s.frames(3);
  EXPECT_EQ(test::takeMoments(), (Lines{"b.enter B@0/0", "a.update A@0.25/0", "b.update B@0.125/0",  // frame 1
                                        "a.update A@0.375/0", "b.update B@0.25/0",                   // frame 2
                                        "a.exit A@0.5/0", "b.update B@0.375/0"}));                   // frame 3
}

TEST(StateBehaviours, PlayDuringAFadeLeavesBothStatesForANewOne) {
  AnimatedScene s(controller("1", R"(,{"name":"C","behaviours":[{"type":"JournalState","label":"c"}]})"));
  s.animator().setTrigger("Go");
  s.frames(2);
  test::takeMoments();
  // Two frames into the 1 s fade both states stand at 0.25. Playing C gives each its exit there,
  // source first, with no further update.
  s.animator().play("C");
  s.frames(1);
  EXPECT_EQ(test::takeMoments(), (Lines{"a.exit A@0.25/0", "b.exit B@0.25/0", "c.enter C@0/0", "c.update C@0.125/0"}));

  // A cross-fade interrupting a fade fades out the state that was fading in.
  s.animator().crossFade("A", 1);
  s.frames(1);
  // The fade to A has run 0.125 s of its 1 s, so C is left at once and A becomes the source of the
  // new fade.
  s.animator().crossFade("B", 0.25f);
  s.frames(1);
  EXPECT_EQ(test::takeMoments(),
            (Lines{"a.enter A@0/0", "c.update C@0.25/0", "a.update A@0.125/0",                        // fade C -> A
                   "c.exit C@0.25/0", "b.enter B@0/0", "a.update A@0.25/0", "b.update B@0.125/0"}));  // fade A -> B
  EXPECT_TRUE(s.animator().nextState(0).isName("B"));
}

// Counts its updates from the file's `start`.
struct CountingState : StateBehaviour {
  int start = 0;
  // Not given to reflect, so a file cannot set it and each copy counts from 0.
  int count = 0;
  void onStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
    test::noteMoment(a.object().name(), "update", std::to_string(start + ++count));
  }
  static void reflect(Reflect<CountingState>& r) { r.field("start", &CountingState::start); }
};

TEST(StateBehaviours, EachAnimatorHasItsOwnCopiesWithTheFilesFieldValues) {
  registerStateBehaviour<CountingState>("CountingState");
  AnimatedScene s(R"({"layers":[{"name":"Base","states":[
      {"name":"A","behaviours":[{"type":"CountingState","start":10}]}]}]})",
                  "", 0.125, 2);
  s.frames(3);
  // With start at 10 the first update of each animator gives 11. If the two shared one copy, Hero2
  // would show 12 in the first frame.
  EXPECT_EQ(test::takeMoments(), (Lines{"Hero.update 11", "Hero2.update 11", "Hero.update 12", "Hero2.update 12",
                                        "Hero.update 13", "Hero2.update 13"}));
}

TEST(StateBehaviours, AMomentThatDisablesTheAnimatorEndsItsStep) {
  AnimatedScene s(R"({"layers":[{"name":"Base","states":[
      {"name":"A","behaviours":[{"type":"JournalState","label":"first","disableAnimatorOnEnter":true},
                                {"type":"JournalState","label":"second"}]}]},
      {"name":"Upper","states":[{"name":"U","behaviours":[{"type":"JournalState","label":"upper"}]}]}]})");
  s.frames(1);
  EXPECT_EQ(test::takeMoments(), Lines{"first.enter A@0/0"});
  EXPECT_FALSE(s.animator().enabled());
  // The step that was broken off moved no time: A was entered at 0 and its next update reads
  // 0.125. The upper layer was not reached then, so it gets its enter now.
  s.animator().setEnabled(true);
  s.frames(1);
  // The step goes on where it stopped: the second behaviour missed the enter it was due.
  EXPECT_EQ(test::takeMoments(), (Lines{"first.update A@0.125/0", "second.update A@0.125/0", "upper.enter U@0/1",
                                        "upper.update U@0.125/1"}));
}

TEST(StateBehaviours, AMomentThatRestartsTheControllerEndsTheStepOfTheOldOne) {
  AnimatedScene s(controller("0", R"(,{"name":"C","behaviours":[
      {"type":"JournalState","label":"c","restartControllerOnEnter":true},{"type":"JournalState","label":"late"}]})"));
  s.frames(1);
  s.animator().play("C");
  s.frames(1);
  // Nothing follows c.enter in this frame: no update of C, no enter of the late behaviour, and no
  // enter of A either, which has to wait for the next step.
  EXPECT_EQ(test::takeMoments(), (Lines{"a.enter A@0/0", "a.update A@0.125/0", "a.exit A@0.125/0", "c.enter C@0/0"}));
  EXPECT_EQ(s.current(), "A");
  EXPECT_EQ(s.time(), 0.0f);
  s.frames(1);
  EXPECT_EQ(test::takeMoments(), (Lines{"a.enter A@0/0", "a.update A@0.125/0"}));
}

}  // namespace
}  // namespace aw
