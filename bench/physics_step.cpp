// Physics steps: 200 dynamic bodies tumbling onto a ground among 50 trigger volumes (and the
// same scene 1, 2, 4 and 8 times), and resting crates among static boxes that never move.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench_scene.h"
#include "platform/physics.h"

namespace {

void stepBodies(benchmark::State& state, int k) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  options.frameSeconds = 0.02;  // one physics step per frame
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, aw::bench::bodiesJson(k), state)) return;
  std::vector<aw::Rigidbody*> bodies;
  std::vector<aw::Vec3> starts;
  aw::Scene::forEachObject([&](aw::SceneObject& o) {
    if (auto* b = o.getComponent<aw::Rigidbody>()) {
      bodies.push_back(b);
      starts.push_back(o.transform().position());
    }
  });
  int steps = 0;
  for (auto _ : state) {
    // Every 2 s of simulation the bodies are dropped again, so they fall, bounce and touch
    // rather than sleep.
    if (++steps % 100 == 0) {
      state.PauseTiming();
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->transform().setPosition(starts[i]);
        bodies[i]->setVelocity({0, 0, 0});
      }
      state.ResumeTiming();
    }
    engine.runFrame();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bodies.size()));
}

void PhysicsStep200Bodies50Triggers(benchmark::State& state) { stepBodies(state, 1); }
BENCHMARK(PhysicsStep200Bodies50Triggers)->Unit(benchmark::kMicrosecond);

// Scaling: k copies of the scene above.
void PhysicsStepScaled(benchmark::State& state) { stepBodies(state, static_cast<int>(state.range(0))); }
BENCHMARK(PhysicsStepScaled)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// 100 crates at rest among `range` static boxes: what the statics add to a step.
void PhysicsStepCratesAmongStatics(benchmark::State& state) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  options.frameSeconds = 0.02;
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, aw::bench::cratesAmongStaticsJson(100, static_cast<int>(state.range(0))), state))
    return;
  engine.runFrames(200);  // the crates settle
  for (auto _ : state) engine.runFrame();
}
BENCHMARK(PhysicsStepCratesAmongStatics)->Arg(0)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace
