// Small scenes with one or two animated objects whose state-behaviour moments and animation
// events are written into moments(), and frames of 0.125 s so that normalised times stay exact.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "platform/animation.h"
#include "platform/reflection.h"
#include "support/fixture.h"
#include "support/recorder.h"

namespace aw::test {

// Notes its moments as "label.enter State@time/layer".
struct JournalState : StateBehaviour {
  // Set from the controller's JSON through reflect, so that several behaviours writing to the same
  // journal can be told apart.
  std::string label = "J";
  int updates = 0;  // per animator copy
  // This switch and the next change the animator from inside its own callback, so tests can check
  // that it copes with being disabled or restarted in the middle of a step.
  bool disableAnimatorOnEnter = false;
  bool restartControllerOnEnter = false;

  void note(const char* what, const AnimatorStateInfo& s, int layer) {
    char time[32];
    std::snprintf(time, sizeof time, "%g", static_cast<double>(s.normalizedTime));
    noteMoment(label, what, std::string(s.name) + "@" + time + "/" + std::to_string(layer));
  }
  void onStateEnter(Animator& a, const AnimatorStateInfo& s, int layer) override {
    // Noting comes before the switches, so the entry stands in the journal ahead of whatever the
    // disabling or restart causes.
    note("enter", s, layer);
    if (disableAnimatorOnEnter) a.setEnabled(false);
    if (restartControllerOnEnter) a.setController(a.controller());
  }
  void onStateUpdate(Animator&, const AnimatorStateInfo& s, int layer) override {
    ++updates;
    note("update", s, layer);
  }
  void onStateExit(Animator&, const AnimatorStateInfo& s, int layer) override { note("exit", s, layer); }

  // These names are the keys a controller's JSON may set. The update counter is left out because
  // it is a result, not a setting.
  static void reflect(Reflect<JournalState>& r) {
    r.field("label", &JournalState::label)
        .field("disableAnimatorOnEnter", &JournalState::disableAnimatorOnEnter)
        .field("restartControllerOnEnter", &JournalState::restartControllerOnEnter);
  }
};

// Receives animation events.
struct EventSink : Behaviour {
  std::string label = "sink";
  bool disableAnimatorOnStep = false;

  void Step() {
    noteMoment(label, "Step");
    // The result is dereferenced unchecked, so a sink with this switch on has to share its object
    // with an Animator.
    if (disableAnimatorOnStep) getComponent<Animator>()->setEnabled(false);
  }
  void Say(std::string text) { noteMoment(label, "Say", text); }

  static void reflect(Reflect<EventSink>& r) {
    r.field("label", &EventSink::label).field("disableAnimatorOnStep", &EventSink::disableAnimatorOnStep);
    // Animation events call methods by name, so a handler has to be registered here as an op
    // before a clip can reach it.
    r.op("Step", &EventSink::Step).op("Say", &EventSink::Say);
  }
};

// Must run before a scene is loaded, because scenes and controllers name these types in their
// JSON. It runs again for each AnimatedScene, so registering a type twice has to be harmless.
inline void registerAnimationTestTypes() {
  registerGameTypes();
  registerStateBehaviour<JournalState>("JournalState");
  TypeRegistry::global().add<EventSink, Behaviour>("EventSink");
}

// 0.125 is a power of two, so eight frames add up to exactly 1 with no rounding.
inline EngineOptions eighthSecondFrames(double frameSeconds = 0.125) {
  EngineOptions o;
  o.frameSeconds = frameSeconds;
  return o;
}

// One object "Hero" with an Animator playing `controller` (content/animators/Test.json) and
// an EventSink; `animatorFields` adds fields to the Animator entry.
class AnimatedScene {
 public:
  // animatorFields is pasted straight after the controller entry, so it has to begin with a comma,
  // as in ,"speed":0.5.
  explicit AnimatedScene(const std::string& controller, const std::string& animatorFields = "",
                         double frameSeconds = 0.125, int animatedObjects = 1) {
    registerAnimationTestTypes();
    std::string objects;
    for (int i = 0; i < animatedObjects; ++i) {
      // The first object is plain "Hero" and the others count from 2: three objects are Hero,
      // Hero2 and Hero3. Each sink is labelled with its object's name.
      std::string name = i == 0 ? "Hero" : "Hero" + std::to_string(i + 1);
      objects += std::string(i ? "," : "") + R"({"name":")" + name +
                 R"(","components":[{"type":"Animator","controller":"Test")" + animatorFields +
                 R"(},{"type":"EventSink","label":")" + name + R"("}]})";
    }
    fixture = std::make_unique<SceneFixture>(std::vector<std::string>{R"({"objects":[)" + objects + "]}"},
                                             std::map<std::string, std::string>{{"animators/Test.json", controller}},
                                             eighthSecondFrames(frameSeconds));
    fixture->load();
    // Discards whatever was noted during loading, so a test's journal starts empty.
    takeMoments();
  }

  Animator& animator(std::string_view object = "Hero") { return fixture->component<Animator>(object); }
  void frames(int n) { fixture->engine->runFrames(n); }
  std::string current(int layer = 0) { return std::string(animator().currentState(layer).name); }
  float time(int layer = 0) { return animator().currentState(layer).normalizedTime; }
  std::string diagnostics() const { return fixture->diagnostics.str(); }

  // Held by pointer because the fixture can be built only after the types are registered and the
  // scene text is put together in the constructor's body.
  std::unique_ptr<SceneFixture> fixture;
};

}  // namespace aw::test
