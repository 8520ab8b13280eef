// One animation phase of 500 animators playing a controller of 10 states each: conditions on
// every kind of parameter, exit-time cross-fades round the ring, an event and a state behaviour
// per state.
#include "platform/animation.h"

#include <benchmark/benchmark.h>

#include "engine/animation/animation_system.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace aw {
namespace {

// Builds a controller as JSON, loads it through the content system and hands it to 500 animators,
// then times little more than the animation system's own step. Each state carries a Window and an
// event naming Step, so each animated object also holds a Footsteps for that event. Both types are
// registered, under the names the JSON uses, before the content is loaded. The counters are worked
// out after the timed loop and add nothing to the measurement.
struct Window : StateBehaviour {
  float start = 0.2f, end = 0.6f;
  int opened = 0;
  void onStateUpdate(Animator&, const AnimatorStateInfo& s, int) override {
    if (s.normalizedTime >= start && s.normalizedTime <= end) ++opened;
  }
  // These names must match the keys in the controller JSON, which gives 0.1 and 0.4 in place of
  // the defaults.
  static void reflect(Reflect<Window>& r) { r.field("start", &Window::start).field("end", &Window::end); }
};

struct Footsteps : Behaviour {
  int steps = 0;
  void Step() { ++steps; }
  static void reflect(Reflect<Footsteps>& r) { r.op("Step", &Footsteps::Step); }
};

std::string ringController() {
  std::string states;
  for (int i = 0; i < 10; ++i) {
    // The modulo closes the ring: S9 leads back to S0.
    std::string next = "S" + std::to_string((i + 1) % 10);
    states += std::string(i ? "," : "") + R"({"name":"S)" + std::to_string(i) + R"(","loop":)" +
              (i % 2 ? "true" : "false") + R"(,"length":)" + std::to_string(0.5 + 0.1 * i) + R"(,
      "events":[{"time":0.5,"op":"Step"}],
      "behaviours":[{"type":"BenchWindow","start":0.1,"end":0.4}],
      "transitions":[
        {"to":"S0","duration":0.1,"conditions":[{"parameter":"Speed","mode":"greater","value":5},{"parameter":"Armed","mode":"if"}]},
        {"to":")" +
              next + R"(","duration":0.15,"conditions":[{"parameter":"Id","mode":"equals","value":-1}]},
        {"to":")" +
              next + R"(","exitTime":1,"duration":0.2,"conditions":[{"parameter":"Speed","mode":"less","value":5}]}]})";
  }
  // Speed defaults to 1 and the benchmark leaves it there, so "greater 5" fails and "less 5" holds
  // at the exit time.
  return R"({"parameters":[{"name":"Speed","type":"float","default":1},{"name":"Id","type":"int"},
    {"name":"Armed","type":"bool"},{"name":"Hit","type":"trigger"}],
    "layers":[{"name":"Base","states":[)" +
         states + R"(],"anyStateTransitions":[{"to":"S5","conditions":[{"parameter":"Hit","mode":"if"}]}]}]})";
}

void BM_AnimatePhaseWith500Animators(benchmark::State& state) {
  registerStateBehaviour<Window>("BenchWindow");
  TypeRegistry::global().add<Footsteps, Behaviour>("Footsteps");
  EngineOptions options;
  Engine engine(options);
  ContentSource src;
  src.files["project.json"] = R"({"scenes":["empty"]})";
  src.files["scenes/empty.json"] = R"({"objects":[]})";
  src.files["animators/Ring.json"] = ringController();
  std::vector<ContentError> errors;
  auto content = Content::load(src, errors);
  if (!errors.empty()) {
    state.SkipWithError(errors.front().text().c_str());
    return;
  }
  const auto* ring = dynamic_cast<const AnimatorController*>(
      content->findAsset(*TypeRegistry::global().findAssetKind("animators"), "Ring"));
  std::vector<Animator*> animators;
  for (int i = 0; i < 500; ++i) {
    SceneObject& o = Scene::create("fighter" + std::to_string(i));
    o.addComponent<Footsteps>();
    Animator& a = o.addComponent<Animator>();
    a.setController(ring);
    // Staggered starts put 50 animators in each state, so they do not all reach their exits
    // together.
    a.play("S" + std::to_string(i % 10));
    animators.push_back(&a);
  }
  engine.runFrames(2);
  AnimationSystem& system = engine.system<AnimationSystem>();
  long frame = 0;
  // Each iteration triggers one animator. 37 and 500 share no factor, so the index visits all 500
  // before repeating: 0, 37, 74, and 18 at frame 14.
  for (auto _ : state) {
    // A few animators are hit each frame, as in a brawl.
    animators[static_cast<std::size_t>(frame++ * 37 % 500)]->setTrigger("Hit");
    // Called directly with a fixed step, which keeps the other systems of a frame out of the
    // timing.
    system.animate(1.0f / 60.0f);
  }
  long steps = 0, fading = 0;
  for (Animator* a : animators) {
    steps += a->getComponent<Footsteps>()->steps;
    fading += a->isInTransition(0);
  }
  state.counters["events/frame"] = static_cast<double>(steps) / static_cast<double>(frame);
  state.counters["fading"] = static_cast<double>(fading);
}
BENCHMARK(BM_AnimatePhaseWith500Animators)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
