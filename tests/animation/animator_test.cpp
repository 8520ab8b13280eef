// Parameters, transitions, normalised time and switching, as the game sees them through Animator.
#include <gtest/gtest.h>

#include "animation_support.h"
#include "platform/time.h"

namespace aw {
namespace {

using test::AnimatedScene;

// A fragment without outer braces, spliced into each controller below. The defaults matter to the
// tests: Dead starts true, so an "if" on it holds without being set, while both triggers start
// unset.
const char* kParameters =
    R"("parameters":[{"name":"Speed","type":"float","default":0.5},{"name":"Count","type":"int","default":3},
  {"name":"Dead","type":"bool","default":true},{"name":"Hit","type":"trigger"},{"name":"Jump","type":"trigger"}])";

// Layer "Base": looping states A (default, 1 s), B (1 s) and `moreStates`, with the given
// transitions of A; `moreLayers` after it.
std::string controller(const std::string& aTransitions, const std::string& aExtra = "",
                       const std::string& moreLayers = "", const std::string& moreStates = "") {
  // aExtra, moreStates and moreLayers each follow existing JSON and so must begin with a comma, as
  // in ,"length":2. aTransitions fills an array of its own and must not.
  return std::string("{") + kParameters + R"(,"layers":[{"name":"Base","states":[
    {"name":"A","loop":true)" +
         aExtra + R"(,"transitions":[)" + aTransitions + R"(]},
    {"name":"B","loop":true})" +
         moreStates + "]}" + moreLayers + "]}";
}

TEST(AnimatorParameters, StartAtTheirDefaultsAndReadBackWhatWasSet) {
  // The transition waits for Hit, which this test leaves unset. No frame runs either, so the
  // values are read back straight from the setters.
  AnimatedScene s(controller(R"({"to":"B","conditions":[{"parameter":"Hit","mode":"if"}]})"));
  Animator& a = s.animator();
  EXPECT_EQ(a.getFloat("Speed"), 0.5f);
  EXPECT_EQ(a.getInteger("Count"), 3);
  EXPECT_TRUE(a.getBool("Dead"));
  EXPECT_FALSE(a.getBool("Hit"));
  a.setFloat("Speed", 2.5f);
  a.setInteger("Count", -7);
  a.setBool("Dead", false);
  a.setTrigger("Jump");
  EXPECT_EQ(a.getFloat("Speed"), 2.5f);
  EXPECT_EQ(a.getInteger("Count"), -7);
  EXPECT_FALSE(a.getBool("Dead"));
  EXPECT_TRUE(a.getBool("Jump"));
  a.resetTrigger("Jump");
  EXPECT_FALSE(a.getBool("Jump"));
  EXPECT_TRUE(a.hasParameter("Count"));
  // Parameter names are case-sensitive.
  EXPECT_FALSE(a.hasParameter("count"));
  EXPECT_EQ(s.diagnostics(), "");
}

TEST(AnimatorParameters, AWrongNameOrTypeWarnsWithTheObjectAndChangesNothing) {
  AnimatedScene s(controller(R"({"to":"B","conditions":[{"parameter":"Hit","mode":"if"}]})"));
  Animator& a = s.animator();
  a.setBool("Speed", true);
  a.setFloat("Sped", 1);
  a.setTrigger("Dead");
  // A getter of the wrong type returns zero and does not convert: Speed holds 0.5 throughout, as
  // the next line confirms.
  EXPECT_EQ(a.getInteger("Speed"), 0);
  EXPECT_EQ(a.getFloat("Speed"), 0.5f);
  EXPECT_TRUE(a.getBool("Dead"));
  std::string d = s.diagnostics();
  // A type mismatch names the parameter's real type, while an unknown name gives the controller
  // instead. Both begin with the object, so a content mistake can be traced to its place in the
  // scene.
  EXPECT_NE(d.find("warning: Animator on Hero: setBool(\"Speed\"): the parameter is a float"), std::string::npos) << d;
  EXPECT_NE(d.find("warning: Animator on Hero: setFloat(\"Sped\"): no such parameter in controller 'Test'"),
            std::string::npos);
  EXPECT_NE(d.find("setTrigger(\"Dead\"): the parameter is a bool"), std::string::npos);
  EXPECT_NE(d.find("getInteger(\"Speed\"): the parameter is a float"), std::string::npos);
}

struct ConditionCase {
  const char* condition;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*set)(Animator&);
  bool goes;
};

TEST(AnimatorTransitions, ConditionsCompareTheParameterWithTheirThreshold) {
  // Several cases sit right on the threshold to show that greater and less are strict: 0.5 is not
  // greater than 0.5, and 3 is not greater than 3. 0.5 is exact in binary, so the float comparison
  // has no rounding to hide behind.
  const ConditionCase cases[] = {
      {R"({"parameter":"Speed","mode":"greater","value":0.5})", [](Animator&) {}, false},
      {R"({"parameter":"Speed","mode":"greater","value":0.5})", [](Animator& a) { a.setFloat("Speed", 0.51f); }, true},
      {R"({"parameter":"Speed","mode":"less","value":0.5})", [](Animator&) {}, false},
      {R"({"parameter":"Speed","mode":"less","value":1})", [](Animator&) {}, true},
      {R"({"parameter":"Count","mode":"greater","value":3})", [](Animator&) {}, false},
      {R"({"parameter":"Count","mode":"less","value":3})", [](Animator& a) { a.setInteger("Count", 2); }, true},
      {R"({"parameter":"Count","mode":"equals","value":3})", [](Animator&) {}, true},
      {R"({"parameter":"Count","mode":"equals","value":3})", [](Animator& a) { a.setInteger("Count", 4); }, false},
      {R"({"parameter":"Count","mode":"notEquals","value":3})", [](Animator&) {}, false},
      {R"({"parameter":"Count","mode":"notEquals","value":3})", [](Animator& a) { a.setInteger("Count", -3); }, true},
      {R"({"parameter":"Dead","mode":"if"})", [](Animator&) {}, true},
      {R"({"parameter":"Dead","mode":"ifNot"})", [](Animator&) {}, false},
      {R"({"parameter":"Dead","mode":"ifNot"})", [](Animator& a) { a.setBool("Dead", false); }, true},
      {R"({"parameter":"Hit","mode":"if"})", [](Animator&) {}, false},
      {R"({"parameter":"Hit","mode":"if"})", [](Animator& a) { a.setTrigger("Hit"); }, true},
      {R"({"parameter":"Hit","mode":"ifNot"})", [](Animator& a) { a.setTrigger("Hit"); }, false},
  };
  for (const ConditionCase& c : cases) {
    // The transition has neither exit time nor duration, so if its condition holds, one frame is
    // enough to complete it.
    AnimatedScene s(controller(std::string(R"({"to":"B","conditions":[)") + c.condition + "]}"));
    c.set(s.animator());
    s.frames(1);
    EXPECT_EQ(s.current(), c.goes ? "B" : "A") << c.condition;
  }
}

TEST(AnimatorTransitions, EveryConditionMustHold) {
  AnimatedScene s(controller(
      R"({"to":"B","conditions":[{"parameter":"Hit","mode":"if"},{"parameter":"Count","mode":"greater","value":5}]})"));
  Animator& a = s.animator();
  a.setTrigger("Hit");
  // Hit is set but Count is 3, not above 5, so the transition is tried and refused for three
  // frames. The trigger has to survive those attempts.
  s.frames(3);
  EXPECT_EQ(s.current(), "A");
  EXPECT_TRUE(a.getBool("Hit")) << "a trigger is only consumed by a transition that starts";
  a.setInteger("Count", 6);
  // With Count at 6 both conditions hold, and the trigger set four frames earlier is used up at
  // last.
  s.frames(1);
  EXPECT_EQ(s.current(), "B");
  EXPECT_FALSE(a.getBool("Hit"));
}

TEST(AnimatorTransitions, ATriggerStartsOneTransitionOnly) {
  // Both layers wait for Hit; the first layer in order takes it.
  AnimatedScene s(controller(R"({"to":"B","conditions":[{"parameter":"Hit","mode":"if"}]})", "",
                             R"(,{"name":"Upper","states":[{"name":"U1","transitions":[
                                {"to":"U2","conditions":[{"parameter":"Hit","mode":"if"}]}]},{"name":"U2"}]})"));
  Animator& a = s.animator();
  a.setTrigger("Hit");
  s.frames(1);
  EXPECT_EQ(s.current(0), "B");
  // The first layer has already consumed Hit when the second is evaluated, so U1 finds the trigger
  // unset.
  EXPECT_EQ(s.current(1), "U1");
  a.setTrigger("Hit");
  // The first layer now plays B, which has no transitions, so this Hit is left for the second
  // layer.
  s.frames(1);
  EXPECT_EQ(s.current(1), "U2");
  EXPECT_EQ(a.layerIndex("Upper"), 1);
}

TEST(AnimatorTransitions, AnExitTimeHoldsTheTransitionUntilTheSourceReachesIt) {
  // 0.125 s frames on a 1 s state: the time reaches 0.75 after six frames; the transition
  // starts at the next step.
  AnimatedScene s(controller(R"({"to":"B","exitTime":0.75})"));
  s.frames(6);
  EXPECT_EQ(s.current(), "A");
  EXPECT_FLOAT_EQ(s.time(), 0.75f);
  s.frames(1);
  EXPECT_EQ(s.current(), "B");
  // The transition starts at the beginning of the step and B then receives the whole step, so B
  // stands at 0.125 and not at 0.
  EXPECT_FLOAT_EQ(s.time(), 0.125f);

  // With conditions too, it goes at the first step after both.
  AnimatedScene c(controller(R"({"to":"B","exitTime":0.5,"conditions":[{"parameter":"Dead","mode":"ifNot"}]})"));
  // After eight frames A is at 1.0, long past the exit time of 0.5, and is held back by Dead
  // alone. The running time is what counts: taken as a fraction of the loop, 1.0 would be 0 and
  // the next step would not leave.
  c.frames(8);
  EXPECT_EQ(c.current(), "A");
  c.animator().setBool("Dead", false);
  c.frames(1);
  EXPECT_EQ(c.current(), "B");
}

TEST(AnimatorTransitions, AnyStateTransitionsComeFirstAndRestartOnlyWithToSelf) {
  std::string layers = R"(,{"name":"Other","states":[{"name":"X","loop":true},{"name":"Y","loop":true}],
      "anyStateTransitions":[{"to":"Y","conditions":[{"parameter":"Jump","mode":"if"}],"toSelf":true}]})";
  // Dead is true by default, so A's own transition to B and the any-state transition to C are both
  // ready in the first frame, and their order decides.
  std::string c = std::string("{") + kParameters + R"(,"layers":[{"name":"Base","states":[
      {"name":"A","loop":true,"transitions":[{"to":"B","conditions":[{"parameter":"Dead","mode":"if"}]}]},
      {"name":"B","loop":true},{"name":"C","loop":true}],
      "anyStateTransitions":[{"to":"C","conditions":[{"parameter":"Dead","mode":"if"}]}]})" +
                  layers + "]}";
  AnimatedScene s(c);
  s.frames(1);
  EXPECT_EQ(s.current(), "C") << "the any-state transition wins over A's own";
  s.frames(4);
  EXPECT_EQ(s.current(), "C");
  // C was entered in the first frame and has had five steps: 5 × 0.125 = 0.625. Without toSelf,
  // the any-state transition is passed over while its target is already playing, although Dead
  // still holds.
  EXPECT_FLOAT_EQ(s.time(), 0.625f) << "a held bool does not restart the state";

  Animator& a = s.animator();
  a.setTrigger("Jump");
  s.frames(3);
  EXPECT_EQ(s.current(1), "Y");
  // Y starts in the first of the three frames, so it has had three steps. Consuming Jump keeps
  // toSelf from restarting it in the other two.
  EXPECT_FLOAT_EQ(s.time(1), 0.375f);
  a.setTrigger("Jump");
  s.frames(1);
  EXPECT_FLOAT_EQ(s.time(1), 0.125f) << "toSelf restarts Y";
}

TEST(AnimatorTime, NormalisedTimeGrowsPastOneLoopingOrNot) {
  AnimatedScene s(std::string("{") + kParameters +
                  R"(,"layers":[{"name":"Base","states":[{"name":"Loop","loop":true,"length":0.5}]},
      {"name":"Once","states":[{"name":"Clip","length":0.5,"speed":2}]}]})");
  // The looping state runs 0.75 / 0.5 = 1.5 lengths. The clip runs at double speed, so 0.75 × 2 /
  // 0.5 = 3, and it keeps counting after its end although it doesn't loop.
  s.frames(6);  // 0.75 s
  EXPECT_FLOAT_EQ(s.time(0), 1.5f);
  EXPECT_FLOAT_EQ(s.time(1), 3.0f);
  AnimatorStateInfo once = s.animator().currentState(1);
  EXPECT_FALSE(once.loop);
  // The length is reported as authored, not divided by the speed, so code that wants the playing
  // time has to take both into account.
  EXPECT_EQ(once.length, 0.5f);
  EXPECT_EQ(once.speed, 2.0f);
}

TEST(AnimatorTime, TheAnimatorsSpeedAndTheTimeScaleScaleItsTime) {
  // An exit time of 5 is out of reach in this test, so A stays current and its time can be
  // followed without a break.
  AnimatedScene s(controller(R"({"to":"B","exitTime":5})"), R"(,"speed":0.5)");
  s.frames(4);
  // Four frames at half speed: 4 × 0.125 × 0.5 = 0.25. At speed 2 a single frame then adds another
  // 0.25.
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  s.animator().setSpeed(2);
  s.frames(1);
  EXPECT_FLOAT_EQ(s.time(), 0.5f);

  Time::setTimeScale(0);
  s.animator().setTrigger("Hit");
  // Ten frames at time scale 0 add nothing, and the frame after the scale returns adds its usual
  // 0.25 with no catching up.
  s.frames(10);
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  Time::setTimeScale(1);
  s.frames(1);
  EXPECT_FLOAT_EQ(s.time(), 0.75f);

  s.animator().setSpeed(-1);
  // A speed outside 0 to 1000 is refused, not clamped: the earlier 2 stays in force and clips
  // cannot be made to run backwards.
  EXPECT_EQ(s.animator().speed(), 2.0f);
  EXPECT_NE(s.diagnostics().find("Animator on Hero: speed: must be from 0 to 1000, found -1"), std::string::npos);
}

TEST(AnimatorTime, ADisabledAnimatorOrAnInactiveObjectKeepsItsPlace) {
  AnimatedScene s(controller(R"({"to":"B","conditions":[{"parameter":"Hit","mode":"if"}]})"));
  Animator& a = s.animator();
  s.frames(2);
  a.setEnabled(false);
  // The trigger is set while the animator is disabled. It is stored but not acted on, so A keeps
  // its time of 0.25 through the five frames.
  a.setTrigger("Hit");
  s.frames(5);
  EXPECT_EQ(s.current(), "A");
  EXPECT_FLOAT_EQ(s.time(), 0.25f);
  a.setEnabled(true);
  // No frame runs between enabling the animator and deactivating its object, so the pending
  // trigger has to last through both pauses.
  s.fixture->object("Hero").setActive(false);
  s.frames(5);
  s.fixture->object("Hero").setActive(true);
  s.frames(1);
  EXPECT_EQ(s.current(), "B");
  // Neither pause cost the state or the trigger: the first active step takes the transition at
  // once and gives B a full 0.125.
  EXPECT_FLOAT_EQ(s.time(), 0.125f);
}

TEST(AnimatorSwitching, ACrossFadeLastsItsFractionOfTheSourceLength) {
  // A is 2 s long: a fade of 0.25 takes 0.5 s, four frames.
  AnimatedScene s(controller(R"({"to":"B","exitTime":9})", R"(,"length":2)"));
  Animator& a = s.animator();
  s.frames(2);
  a.crossFade("B", 0.25f);
  // crossFade only records a request, so game code that asks in the same frame still sees the old
  // state.
  EXPECT_FALSE(a.isInTransition(0)) << "the request waits for the animation phase";
  for (int frame = 1; frame <= 3; ++frame) {
    s.frames(1);
    EXPECT_TRUE(a.isInTransition(0)) << frame;
    EXPECT_EQ(s.current(), "A");
    EXPECT_EQ(std::string(a.nextState(0).name), "B");
    // The target's time runs from the first frame of the fade, while A is still reported as the
    // current state.
    EXPECT_FLOAT_EQ(a.nextState(0).normalizedTime, 0.125f * static_cast<float>(frame));
  }
  s.frames(1);
  EXPECT_FALSE(a.isInTransition(0));
  EXPECT_EQ(s.current(), "B");
  // B takes over with the time it gained during the fade, 4 × 0.125, and does not start again from
  // 0.
  EXPECT_FLOAT_EQ(s.time(), 0.5f);
  // Outside a transition the next state has an empty name, which is how a caller can tell that
  // there is none.
  EXPECT_EQ(std::string(a.nextState(0).name), "");
}

TEST(AnimatorSwitching, ATransitionsDurationIsInSeconds) {
  AnimatedScene s(controller(R"({"to":"B","duration":0.375,"conditions":[{"parameter":"Hit","mode":"if"}]})"));
  s.animator().setTrigger("Hit");
  // 0.375 s is three frames of 0.125 s. After two the fade is still running, and the third
  // completes it.
  s.frames(2);
  EXPECT_TRUE(s.animator().isInTransition(0));
  s.frames(1);
  EXPECT_FALSE(s.animator().isInTransition(0));
  EXPECT_EQ(s.current(), "B");
  EXPECT_FLOAT_EQ(s.time(), 0.375f);
}

TEST(AnimatorSwitching, PlayAndCrossFadeKeepAStateThatAlreadyPlays) {
  AnimatedScene s(
      controller(R"({"to":"B","exitTime":9})", "", "", R"(,{"name":"C","loop":true},{"name":"D","loop":true})"));
  Animator& a = s.animator();
  s.frames(2);
  a.play("A");
  a.crossFade("A", 0.5f);
  s.frames(1);
  // 0.375 is simply the third step after two frames at 0.25, so both requests for the current
  // state were dropped.
  EXPECT_FLOAT_EQ(s.time(), 0.375f) << "neither restarts the current state";
  EXPECT_FALSE(a.isInTransition(0)) << "nor fades from it to itself";

  a.crossFade("B", 1);
  s.frames(2);
  // A repeated request for the fade's target changes neither its time nor its duration. Had the
  // new 0.1 taken effect on the 1 s state, the fade would have ended within the next frame.
  a.crossFade("B", 0.1f);
  s.frames(1);
  EXPECT_FLOAT_EQ(a.nextState(0).normalizedTime, 0.375f) << "already fading to B";

  a.play("B");  // completes the fade at once, B keeps its time
  s.frames(1);
  EXPECT_FALSE(a.isInTransition(0));
  EXPECT_EQ(s.current(), "B");
  // B had 0.375 from the fade and gains one more step. Restarting it would have given 0.125.
  EXPECT_FLOAT_EQ(s.time(), 0.5f);

  a.crossFade("C", 1);
  // One pending request is kept per frame, so the fade to C leaves no trace and D starts without a
  // transition.
  a.play("D");  // the later request of the frame wins
  s.frames(1);
  EXPECT_EQ(s.current(), "D");
  EXPECT_FALSE(a.isInTransition(0));

  // An unknown state is reported and D goes on playing.
  a.play("Nowhere");
  s.frames(1);
  EXPECT_EQ(s.current(), "D");
  EXPECT_NE(
      s.diagnostics().find("Animator on Hero: play(\"Nowhere\"): no such state in any layer of controller 'Test'"),
      std::string::npos);
}

// Notes the first layer's state in update and lateUpdate.
struct StateProbe : Behaviour {
  std::vector<std::string> seen;
  void update() override {
    Animator* a = getComponent<Animator>();
    // The state is read before the trigger is set, so the entry shows what a game script sees at
    // the start of its update.
    seen.push_back("update " + std::string(a->currentState(0).name));
    a->setTrigger("Hit");
  }
  void lateUpdate() override { seen.push_back("late " + std::string(getComponent<Animator>()->currentState(0).name)); }
};

TEST(AnimatorFrame, AnimatorsStepAfterUpdateAndBeforeLateUpdate) {
  // The scene below names StateProbe, so the type has to be registered before loading.
  TypeRegistry::global().add<StateProbe, Behaviour>("StateProbe");
  test::registerAnimationTestTypes();
  // Built directly on SceneFixture because AnimatedScene fixes its objects' components and has no
  // room for the probe. The frame length is left at its default, since the test checks order and
  // not time.
  test::SceneFixture f(
      {R"({"objects":[{"name":"Hero","components":[{"type":"Animator","controller":"Test"},{"type":"StateProbe"}]}]})"},
      {{"animators/Test.json", controller(R"({"to":"B","conditions":[{"parameter":"Hit","mode":"if"}]})")}});
  f.load();
  f.engine->runFrame();
  // The trigger set in update moves the animator within the same frame, so lateUpdate already
  // finds B. Exactly two entries also show that loading runs no update of its own.
  EXPECT_EQ(f.component<StateProbe>("Hero").seen, (std::vector<std::string>{"update A", "late B"}));
}

}  // namespace
}  // namespace aw
