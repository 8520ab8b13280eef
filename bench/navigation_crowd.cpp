// One frame (one physics step) of 100 agents chasing one moving target across a yard of blocks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

#include "bench_scene.h"
#include "engine/engine.h"
#include "platform/navigation.h"

namespace {

std::string sceneJson() {
  std::string s = R"({"objects":[{"name":"Settings","components":[{"type":"NavMeshSettings","maxAgents":128}]},
    {"name":"Ground","components":[{"type":"BoxCollider","size":[100,1,100],"center":[0,-0.5,0]}]},
    {"id":"target","name":"Target","position":[0,0,0]})";
  for (int i = 0; i < 16; ++i)
    s += R"(,{"name":"Block)" + std::to_string(i) + R"(","position":[)" + std::to_string((i % 4) * 20 - 30) + ",2," +
         std::to_string((i / 4) * 20 - 30) + R"(],"components":[{"type":"BoxCollider","size":[8,4,8]}]})";
  for (int i = 0; i < 100; ++i)
    s += R"(,{"name":"Agent)" + std::to_string(i) + R"(","position":[)" + std::to_string((i % 10) * 9 - 40.5) + ",0," +
         std::to_string((i / 10) * 9 - 40.5) + R"(],"components":[{"type":"NavMeshAgent","stoppingDistance":1},)" +
         R"({"type":"Locomotion"},{"type":"CharacterSteering","target":"target"}]})";
  return s + "]}";
}

void Crowd100AgentsChaseOneTarget(benchmark::State& state) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  options.frameSeconds = 0.02;  // one physics step per frame
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, sceneJson(), state)) return;
  aw::Transform& target = aw::Scene::find("Target")->transform();
  float t = 0;
  for (auto _ : state) {
    // The target runs a 20-unit circle at 4 units per second.
    t += 0.02f;
    target.setPosition({20 * std::cos(t * 0.2f), 0, 20 * std::sin(t * 0.2f)});
    engine.runFrame();
  }
}
BENCHMARK(Crowd100AgentsChaseOneTarget)->Unit(benchmark::kMicrosecond);

}  // namespace
