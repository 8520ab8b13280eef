// Loading a scene whose static colliders are rows of touching boxes (a city's kerbs and walls).
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "bench_scene.h"
#include "engine/engine.h"

namespace {

std::string rows(int boxes) {
  std::string s = R"({"objects":[)";
  for (int i = 0; i < boxes; ++i)
    s += std::string(i ? "," : "") + R"({"name":"Kerb","position":[)" + std::to_string(i % 1000) + ",0," +
         std::to_string(i / 1000) + R"(],"components":[{"type":"BoxCollider"}]})";
  return s + "]}";
}

void LoadRowsOfTouchingBoxes(benchmark::State& state) {
  std::string scene = rows(static_cast<int>(state.range(0)));
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  for (auto _ : state) {
    auto engine = std::make_unique<aw::Engine>(options);
    if (!aw::bench::loadScene(*engine, scene, state)) return;
    state.PauseTiming();  // the load only, not the teardown
    engine.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(LoadRowsOfTouchingBoxes)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
