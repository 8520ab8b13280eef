// Controller files: the documented example loads and plays; bad files give errors that name the
// file and the place, and what was loaded despite them still plays without harm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "animation_support.h"

namespace aw {
namespace {

// Stands in for the game's melee state behaviour until the player folder registers it.
struct MeleeWindowStandIn : StateBehaviour {
  // A controller file sets these by their reflected names. A field left out of reflect() would be
  // reported as an unknown field, and the documented example must load without any message.
  float startDamage = 0, endDamage = 0, allowMovementAt = 0;
  static void reflect(Reflect<MeleeWindowStandIn>& r) {
    r.field("startDamage", &MeleeWindowStandIn::startDamage)
        .field("endDamage", &MeleeWindowStandIn::endDamage)
        .field("allowMovementAt", &MeleeWindowStandIn::allowMovementAt);
  }
};

// Returns the text of the first json block in docs/animation.md, or an empty string when the file
// can't be read or either fence is missing. A json block placed earlier in that document would
// become the one under test.
std::string docExample() {
  std::ifstream in(std::string(ALLEYWAY_SOURCE_DIR) + "/docs/animation.md");
  std::stringstream buf;
  buf << in.rdbuf();
  std::string doc = buf.str();
  std::size_t start = doc.find("```json\n");
  // The opening fence with its line break is 8 characters long, and the search starts after it so
  // as not to find that same fence again. If the opening was not found, start + 8 wraps round to
  // 7, which is harmless because the check below tests start as well.
  std::size_t end = doc.find("```", start + 8);
  if (start == std::string::npos || end == std::string::npos) return "";
  return doc.substr(start + 8, end - start - 8);
}

TEST(ControllerFile, TheDocumentedExampleLoadsAndPlays) {
  test::registerAnimationTestTypes();
  if (!TypeRegistry::global().find("MeleeAttack_StateScript"))
    registerStateBehaviour<MeleeWindowStandIn>("MeleeAttack_StateScript");
  std::string example = docExample();
  ASSERT_FALSE(example.empty()) << "no json block in docs/animation.md";

  test::AnimatedScene s(example);
  Animator& a = s.animator();
  EXPECT_EQ(a.layerCount(), 1);
  EXPECT_EQ(s.current(), "Free Movement");
  // The trigger starts the attack and the integer picks which one. Both are set before the next
  // frame, so one evaluation of the transitions sees them together.
  a.setTrigger("MyMeleeTrigger");
  a.setInteger("MeleeAttackID", 1);
  s.frames(1);  // the 0.1 s fade fits in one 0.125 s frame
  EXPECT_EQ(s.current(), "Punch");
  // The transition that took the trigger has reset it, so one press can't start a second punch.
  EXPECT_FALSE(a.getBool("MyMeleeTrigger"));
  a.setBool("Dead", true);
  // 40 frames of 0.125 s are 5 s, ample time for the change to Dead, and the state must still be
  // Dead at the end of them.
  s.frames(40);
  EXPECT_EQ(s.current(), "Dead");
  // Covers loading and playing alike: nothing in the example may give rise to a message at any
  // point.
  EXPECT_EQ(s.diagnostics(), "");
}

// The content's errors for one controller file.
std::vector<std::string> errorsOf(const std::string& controller) {
  // Must come before the load, since a file's state behaviours are looked up by type name while it
  // is read. An unregistered JournalState would add an error of its own.
  test::registerAnimationTestTypes();
  std::vector<ContentError> errors;
  // The only scene is empty, so it adds no faults of its own. The file name given here is the
  // "animators/Bad.json" that opens each expected text.
  Content::load(test::makeSource({R"({"objects":[]})"}, {{"animators/Bad.json", controller}}), errors);
  std::vector<std::string> out;
  for (auto& e : errors) out.push_back(e.text());
  return out;
}

// A controller with parameters Speed (float), Count (int), Dead (bool), Hit (trigger) and one
// layer "Base" whose states are `states`.
std::string withStates(const std::string& states, const std::string& layerExtra = "") {
  // layerExtra is pasted after the closing bracket of the states, inside the layer object, so it
  // must begin with a comma, as in ,"defaultState":"Walk". The states are numbered from 0 in the
  // order given, which the expected paths rely on.
  return R"({"parameters":[{"name":"Speed","type":"float"},{"name":"Count","type":"int"},
    {"name":"Dead","type":"bool"},{"name":"Hit","type":"trigger"}],
    "layers":[{"name":"Base","states":[)" +
         states + "]" + layerExtra + "}]}";
}
std::string withTransition(const std::string& transition) {
  // Idle is states[0] and holds the transition as transitions[0]. Run is there as a valid target,
  // so a fault in the transition is not joined by an unknown state.
  return withStates(R"({"name":"Idle","transitions":[)" + transition + R"(]},{"name":"Run"})");
}
std::string withCondition(const std::string& condition) {
  // The target is valid and the condition is the only one, so its errors are placed at
  // conditions[0] of the first transition of the first state.
  return withTransition(R"({"to":"Run","conditions":[)" + condition + "]}");
}

// One faulty controller with the error it must give. `what` is only printed when the case fails.
struct BadCase {
  const char* what;
  std::string controller;
  std::string expected;  // one error's full text
};

TEST(ControllerFile, ErrorsNameTheFileThePlaceAndTheFault) {
  // These three prefixes fit controllers whose fault lies in the first state, as withTransition
  // and withCondition build them. Cases with the fault elsewhere, such as the second Idle in
  // states[1], spell out their path in full.
  const std::string cond = "animators/Bad.json: layers[0].states[0].transitions[0].conditions[0]";
  const std::string trans = "animators/Bad.json: layers[0].states[0].transitions[0]";
  const std::string state = "animators/Bad.json: layers[0].states[0]";
  // The texts are compared whole, so rewording a message, adding a name to one of the lists in
  // parentheses or printing a number differently means changing the cases here too. For example,
  // 1e308 in a file is reported as 1e+308.
  const BadCase cases[] = {
      {"unknown parameter in a condition", withCondition(R"({"parameter":"Sped","mode":"greater","value":1})"),
       cond + ".parameter: unknown parameter 'Sped'"},
      {"unknown state", withTransition(R"({"to":"Runn","conditions":[{"parameter":"Hit","mode":"if"}]})"),
       trans + ".to: unknown state 'Runn' in layer 'Base'"},
      {"duplicate state", withStates(R"({"name":"Idle"},{"name":"Idle"})"),
       "animators/Bad.json: layers[0].states[1].name: duplicate state 'Idle' in layer 'Base'"},
      {"bad parameter type",
       R"({"parameters":[{"name":"X","type":"double"}],"layers":[{"name":"L","states":[{"name":"S"}]}]})",
       "animators/Bad.json: parameters[0].type: unknown parameter type 'double' (bool, int, float, trigger)"},
      {"duplicate parameter",
       R"({"parameters":[{"name":"X","type":"int"},{"name":"X","type":"bool"}],"layers":[{"name":"L","states":[{"name":"S"}]}]})",
       "animators/Bad.json: parameters[1].name: duplicate parameter 'X'"},
      {"default of the wrong type",
       R"({"parameters":[{"name":"X","type":"int","default":true}],"layers":[{"name":"L","states":[{"name":"S"}]}]})",
       "animators/Bad.json: parameters[0].default: expected int, found bool"},
      {"unknown mode", withCondition(R"({"parameter":"Speed","mode":"above","value":1})"),
       cond + ".mode: unknown mode 'above' (greater, less, equals, notEquals, if, ifNot)"},
      {"comparison of a bool", withCondition(R"({"parameter":"Dead","mode":"greater","value":1})"),
       cond + ".mode: 'greater' does not apply to the bool parameter 'Dead'"},
      {"equality of floats", withCondition(R"({"parameter":"Speed","mode":"equals","value":1})"),
       cond + ".mode: 'equals' does not apply to the float parameter 'Speed'"},
      {"if on an int", withCondition(R"({"parameter":"Count","mode":"if"})"),
       cond + ".mode: 'if' does not apply to the int parameter 'Count'"},
      // No parameter to hold the mode against, in a controller that has none: nothing may
      // stand in for it.
      {"mode without a parameter",
       R"({"layers":[{"name":"Base","states":[{"name":"Idle","transitions":[{"to":"Run",
        "conditions":[{"mode":"equals","value":1}]}]},{"name":"Run"}]}]})",
       cond + ": a condition needs a \"parameter\" and a \"mode\""},
      {"comparison without a value", withCondition(R"({"parameter":"Count","mode":"less"})"),
       cond + ": a comparison needs a \"value\""},
      {"float threshold of an int", withCondition(R"({"parameter":"Count","mode":"less","value":1.5})"),
       cond + ".value: expected int, found float"},
      {"if with a value", withCondition(R"({"parameter":"Hit","mode":"if","value":true})"),
       cond + ".value: 'if' and 'ifNot' take no value"},
      {"transition that cannot wait", withTransition(R"({"to":"Run"})"),
       trans + ": a transition needs conditions or an exit time"},
      {"negative duration", withTransition(R"({"to":"Run","exitTime":1,"duration":-0.5})"),
       trans + ".duration: must be 0 or more, found -0.5"},
      {"exit time on any state",
       withStates(R"({"name":"Idle"})", R"(,"anyStateTransitions":[{"to":"Idle","exitTime":0.5}])"),
       "animators/Bad.json: layers[0].anyStateTransitions[0].exitTime: an any-state transition has no source state, so "
       "no exit time"},
      {"toSelf on a state's transition", withTransition(R"({"to":"Run","exitTime":1,"toSelf":true})"),
       trans + ".toSelf: unknown field of a transition (to, conditions, duration, exitTime)"},
      {"unknown default state", withStates(R"({"name":"Idle"})", R"(,"defaultState":"Walk")"),
       "animators/Bad.json: layers[0].defaultState: unknown state 'Walk' in layer 'Base'"},
      {"misspelt state field", withStates(R"({"name":"Idle","lenght":2})"),
       state + ".lenght: unknown field of a state (name, length, loop, speed, transitions, events, behaviours)"},
      {"zero length", withStates(R"({"name":"Idle","length":0})"), state + ".length: must be 0.001 or more, found 0"},
      {"negative state speed", withStates(R"({"name":"Idle","speed":-1})"),
       state + ".speed: must be from 0 to 1000, found -1"},
      // Values that would make a frame loop the state without end.
      {"tiny length", withStates(R"({"name":"Idle","length":1e-300})"),
       state + ".length: must be 0.001 or more, found 1e-300"},
      {"huge state speed", withStates(R"({"name":"Idle","speed":5000})"),
       state + ".speed: must be from 0 to 1000, found 5000"},
      {"speed past a float", withStates(R"({"name":"Idle","speed":1e308})"),
       state + ".speed: must be a number from -3.4e38 to 3.4e38, found 1e+308"},
      {"number past a double", withStates(R"({"name":"Idle","length":1e400})"),
       "animators/Bad.json: invalid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {"event time past the end", withStates(R"({"name":"Idle","events":[{"time":1.5,"op":"Step"}]})"),
       state + ".events[0].time: must be from 0 to 1, found 1.5"},
      {"event without an operation", withStates(R"({"name":"Idle","events":[{"time":0.5}]})"),
       state + ".events[0]: an event needs a \"time\" and an \"op\""},
      {"event argument that is a list", withStates(R"({"name":"Idle","events":[{"time":0.5,"op":"Say","arg":[1]}]})"),
       state + ".events[0].arg: an event argument is a bool, int, float or string, found list"},
      {"unknown state behaviour", withStates(R"({"name":"Idle","behaviours":[{"type":"NoSuchScript"}]})"),
       state + ".behaviours[0].type: unknown state behaviour type 'NoSuchScript'"},
      {"component as a state behaviour", withStates(R"({"name":"Idle","behaviours":[{"type":"Animator"}]})"),
       state + ".behaviours[0].type: 'Animator' is not a state behaviour"},
      {"unknown state behaviour field",
       withStates(R"({"name":"Idle","behaviours":[{"type":"JournalState","lable":"x"}]})"),
       state + ".behaviours[0].lable: unknown field of JournalState"},
      {"state behaviour field of the wrong type",
       withStates(R"({"name":"Idle","behaviours":[{"type":"JournalState","label":3}]})"),
       state + ".behaviours[0].label: expected string, found int"},
      {"no layers", R"({"parameters":[]})", "animators/Bad.json: a controller needs \"layers\""},
      {"a layer without states", R"({"layers":[{"name":"L","states":[]}]})",
       "animators/Bad.json: layers[0]: a layer needs at least one state"},
      {"not an object", "[1,2]", "animators/Bad.json: expected object, found list"},
  };
  for (const BadCase& c : cases) {
    std::vector<std::string> errors = errorsOf(c.controller);
    std::string all;
    for (auto& e : errors) all += "\n  " + e;
    // The expected error may stand anywhere in the list, and further errors do not fail the case,
    // because one fault can lead to others. On a mismatch the whole list is printed, and the loop
    // goes on to the remaining cases.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.expected), errors.end())
        << c.what << ": expected\n  " << c.expected << "\ngot" << all;
  }
}

TEST(ControllerFile, ASceneNamingAMissingControllerFailsToLoadWithItsPlace) {
  test::registerAnimationTestTypes();
  std::vector<ContentError> errors;
  auto content = Content::load(
      test::makeSource({R"({"objects":[{"name":"Hero","components":[{"type":"Animator","controller":"Nobody"}]}]})"}),
      errors);
  // Declared before the engine, which is given a pointer to it, so the stream is destroyed after
  // the engine.
  std::ostringstream diagnostics;
  EngineOptions options;
  options.diagnostics = &diagnostics;
  Engine engine(options);
  engine.setContent(content);
  // Adds to the same vector that the content load filled, so the newest error is at the back. The
  // check for an empty vector must stop the test first, as back() has no element to return then.
  EXPECT_FALSE(engine.loadScene(0, &errors));
  ASSERT_FALSE(errors.empty());
  // The place runs from the scene file through the object to the field, and the message calls the
  // asset kind by its folder name, "animators".
  EXPECT_EQ(errors.back().text(), "scenes/scene0.json: Hero: controller: unknown animators 'Nobody'");
}

TEST(ControllerFile, WhatLoadsDespiteErrorsStillPlays) {
  // Each fault leaves its part out: the broken transition, condition, event and behaviour.
  std::string controller = withStates(
      R"({"name":"Idle","loop":true,"length":0.5,
          "events":[{"time":0.5,"op":"Step"},{"time":2,"op":"Step"}],
          "behaviours":[{"type":"JournalState"},{"type":"Missing"}],
          "transitions":[{"to":"Nowhere","exitTime":0},{"to":"Run","conditions":[{"parameter":"Nope","mode":"if"}]},
                         {"to":"Run","conditions":[{"parameter":"Hit","mode":"if"}]}]},
         {"name":"Idle"},{"name":"Run","length":-1}, {"name":"Extra","behaviours":[{"type":"JournalState"}]})");
  test::registerAnimationTestTypes();
  std::vector<ContentError> errors;
  auto content = Content::load(test::makeSource({R"({"objects":[]})"}, {{"animators/Bad.json", controller}}), errors);
  // Six faults are planted: the event at time 2, the behaviour Missing, the state Nowhere, the
  // parameter Nope, the second Idle and the length of -1. The bound is a minimum, so the test does
  // not depend on an exact count.
  EXPECT_GE(errors.size(), 5u);
  // The lookup is by asset kind and by file name without its extension. The cast gives null if the
  // controller was dropped altogether or is of another type, and the assertion below then ends the
  // test.
  const auto* ctrl = dynamic_cast<const AnimatorController*>(
      content->findAsset(*TypeRegistry::global().findAssetKind("animators"), "Bad"));
  ASSERT_NE(ctrl, nullptr);

  std::ostringstream diagnostics;
  EngineOptions options;
  options.diagnostics = &diagnostics;
  Engine engine(options);
  SceneObject& o = engine.createObject("Hero");
  // Receives the Step operation of Idle's event and records it as "sink.Step".
  o.addComponent<test::EventSink>();
  Animator& a = o.addComponent<Animator>();
  a.setController(ctrl);
  // The result is dropped on purpose: it clears moments recorded earlier, so the search at the end
  // sees only this run.
  test::takeMoments();
  engine.runFrames(30);
  // Staying in Idle shows that the broken transitions are gone as a whole. With an exit time of 0
  // the one to Nowhere could leave at once, and the one testing Nope would have nothing left to
  // wait for if only its condition had been removed.
  EXPECT_EQ(std::string(a.currentState(0).name), "Idle");
  a.setTrigger("Hit");
  engine.runFrames(2);
  // The third transition, the one without a fault, still works although both before it were left
  // out.
  EXPECT_EQ(std::string(a.currentState(0).name), "Run");
  // The refused length of -1 was not stored; the state plays with a length of 1 instead.
  EXPECT_EQ(a.currentState(0).length, 1.0f);
  auto lines = test::takeMoments();
  // Idle loops every 0.5 s and its valid event sits halfway through, so it has fired during the 30
  // frames. Its neighbour at time 2 did not take it along when it was left out.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "sink.Step"), lines.end());
}

}  // namespace
}  // namespace aw
