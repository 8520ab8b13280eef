// Navigation: one frame (one physics step) of 100 agents chasing one moving target across a
// yard of blocks, and the same yard 1, 2, 4 and 8 times side by side.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench_scene.h"
#include "platform/navigation.h"

namespace {

void chase(benchmark::State& state, int k) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  options.frameSeconds = 0.02;  // one physics step per frame
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, aw::bench::crowdJson(k), state)) return;
  float t = 0;
  for (auto _ : state) {
    // Each target runs a 20-unit circle at 4 units per second.
    t += 0.02f;
    aw::bench::moveCrowdTargets(k, t);
    engine.runFrame();
  }
  state.SetItemsProcessed(state.iterations() * 100 * k);
}

void Crowd100AgentsChaseOneTarget(benchmark::State& state) { chase(state, 1); }
BENCHMARK(Crowd100AgentsChaseOneTarget)->Unit(benchmark::kMicrosecond);

void CrowdScaled(benchmark::State& state) { chase(state, static_cast<int>(state.range(0))); }
BENCHMARK(CrowdScaled)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// Loading the yard and building its navigation mesh, k yards side by side.
void CrowdSceneLoadScaled(benchmark::State& state) {
  int k = static_cast<int>(state.range(0));
  std::string json = aw::bench::crowdJson(k);
  for (auto _ : state) {
    std::ostringstream diagnostics;
    aw::EngineOptions options;
    options.diagnostics = &diagnostics;
    aw::Engine engine(options);
    if (!aw::bench::loadScene(engine, json, state)) return;
  }
  state.SetItemsProcessed(state.iterations() * k);
}
BENCHMARK(CrowdSceneLoadScaled)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
