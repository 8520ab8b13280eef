// 10,000 ray casts into a city block of 500 box buildings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "bench_scene.h"
#include "engine/engine.h"
#include "platform/physics.h"

namespace {

std::string sceneJson() {
  std::string s =
      R"({"objects":[{"name":"Ground","components":[{"type":"BoxCollider","size":[300,1,300],"center":[0,-0.5,0]}]})";
  for (int i = 0; i < 499; ++i) {
    int x = i % 25, z = i / 25;
    s += R"(,{"name":"B)" + std::to_string(i) + R"(","position":[)" + std::to_string(x * 10 - 120) + "," +
         std::to_string(4 + (i % 7)) + "," + std::to_string(z * 10 - 95) +
         R"(],"components":[{"type":"BoxCollider","size":[6,)" + std::to_string(8 + 2 * (i % 7)) + ",6]}]}";
  }
  return s + "]}";
}

// The same city as one box set, the way level geometry is authored.
std::string boxSetSceneJson() {
  std::string boxes;
  for (int i = 0; i < 499; ++i) {
    int x = i % 25, z = i / 25;
    boxes += std::string(i ? "," : "") + R"({"center":[)" + std::to_string(x * 10 - 120) + "," +
             std::to_string(4 + (i % 7)) + "," + std::to_string(z * 10 - 95) + R"(],"size":[6,)" +
             std::to_string(8 + 2 * (i % 7)) + ",6]}";
  }
  return R"({"objects":[{"name":"Ground","components":[{"type":"BoxCollider","size":[300,1,300],"center":[0,-0.5,0]}]},
    {"name":"City","components":[{"type":"BoxSetCollider","boxes":[)" +
         boxes + "]}]}]}";
}

void castRays(benchmark::State& state, const std::string& scene);

void RayCasts10kInto500Boxes(benchmark::State& state) { castRays(state, sceneJson()); }
BENCHMARK(RayCasts10kInto500Boxes)->Unit(benchmark::kMillisecond);

void RayCasts10kIntoABoxSetOf500(benchmark::State& state) { castRays(state, boxSetSceneJson()); }
BENCHMARK(RayCasts10kIntoABoxSetOf500)->Unit(benchmark::kMillisecond);

void castRays(benchmark::State& state, const std::string& scene) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, scene, state)) return;
  engine.runFrame();
  // Rays from points in the streets at eye height, in all directions, slightly downward, 100 long.
  std::vector<aw::Ray> rays;
  for (int i = 0; i < 10000; ++i) {
    float a = static_cast<float>(i) * 2.3999632f;
    aw::Vec3 origin{static_cast<float>((i * 37) % 24 * 10 - 115) + static_cast<float>(i % 7 - 3) * 0.5f, 1.5f,
                    static_cast<float>((i * 53) % 19 * 10 - 90) + static_cast<float>(i % 5 - 2) * 0.5f};
    rays.push_back({origin, aw::Vec3{std::cos(a), -0.05f, std::sin(a)}.normalized()});
  }
  int hits = 0;
  for (auto _ : state) {
    for (const aw::Ray& r : rays) {
      aw::RaycastHit hit;
      hits += aw::Physics::raycast(r, hit, 100);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

}  // namespace
