// 10,000 ray casts into a city block of 500 box buildings, as separate colliders and as one box
// set; and the same per block of a city of 1, 2, 4 and 8 blocks.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench_scene.h"
#include "platform/physics.h"

namespace {

void castRays(benchmark::State& state, const std::string& scene, int blocks) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, scene, state)) return;
  engine.runFrame();
  std::vector<aw::Ray> rays = aw::bench::cityRays(blocks);
  int hits = 0;
  for (auto _ : state) {
    for (const aw::Ray& r : rays) {
      aw::RaycastHit hit;
      hits += aw::Physics::raycast(r, hit, 100);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rays.size()));
}

void RayCasts10kInto500Boxes(benchmark::State& state) { castRays(state, aw::bench::cityJson(1), 1); }
BENCHMARK(RayCasts10kInto500Boxes)->Unit(benchmark::kMillisecond);

void RayCasts10kIntoABoxSetOf500(benchmark::State& state) { castRays(state, aw::bench::cityBoxSetJson(1), 1); }
BENCHMARK(RayCasts10kIntoABoxSetOf500)->Unit(benchmark::kMillisecond);

// Scaling: k blocks of 500 boxes, 10,000 rays each.
void RayCastsScaled(benchmark::State& state) {
  int k = static_cast<int>(state.range(0));
  castRays(state, aw::bench::cityJson(k), k);
}
BENCHMARK(RayCastsScaled)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void RayCastsScaledBoxSets(benchmark::State& state) {
  int k = static_cast<int>(state.range(0));
  castRays(state, aw::bench::cityBoxSetJson(k), k);
}
BENCHMARK(RayCastsScaledBoxSets)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
