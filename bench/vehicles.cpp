// 20 cars driven along the streets of a city block: one physics step, their wheels' rays and
// the vehicle actions included.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "bench_scene.h"
#include "platform/physics.h"
#include "platform/vehicle.h"

namespace {

// A car heading +z with its wheels at rest, at x on the street between two rows of buildings.
std::string carJson(int i, float x, float z) {
  std::string w = "w" + std::to_string(i);
  return R"(,{"name":"Car)" + std::to_string(i) + R"(","position":)" + aw::bench::vec(x, 0, z) +
         R"(,"components":[{"type":"Rigidbody","mass":1000},
      {"type":"BoxCollider","center":[0,0.8,0],"size":[1.6,0.9,3.6]},
      {"type":"VehicleController","wheels":[{"object":")" +
         w + R"(fl","front":true},{"object":")" + w + R"(fr","front":true},{"object":")" + w + R"(rl"},{"object":")" +
         w + R"(rr"}]}],
    "children":[{"id":")" +
         w + R"(fl","name":"FL","position":[-0.7,0.32,1.2]},{"id":")" + w +
         R"(fr","name":"FR","position":[0.7,0.32,1.2]},{"id":")" + w +
         R"(rl","name":"RL","position":[-0.7,0.32,-1.2]},{"id":")" + w +
         R"(rr","name":"RR","position":[0.7,0.32,-1.2]}]})";
}

void Vehicles20OnACityBlock(benchmark::State& state) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  options.frameSeconds = 0.02;  // one physics step per frame
  aw::Engine engine(options);
  std::string city = aw::bench::cityJson(1);
  std::string cars;
  for (int i = 0; i < 20; ++i) cars += carJson(i, -115.0f + 10.0f * static_cast<float>(i), -110);
  city.insert(city.size() - 2, cars);  // into the list of objects
  if (!aw::bench::loadScene(engine, city, state)) return;
  std::vector<aw::VehicleController*> controllers;
  aw::Scene::forEachObject([&](aw::SceneObject& o) {
    if (auto* c = o.getComponent<aw::VehicleController>()) controllers.push_back(c);
  });
  auto start = [&] {
    for (std::size_t i = 0; i < controllers.size(); ++i) {
      aw::Transform& t = controllers[i]->transform();
      t.setPositionAndRotation(aw::Vec3{-115.0f + 10.0f * static_cast<float>(i), 0, -110}, aw::Quat{});
      controllers[i]->reset();
      controllers[i]->setThrottleInput(0.8f);
    }
  };
  start();
  engine.runFrames(50);  // settled and rolling
  int steps = 0;
  for (auto _ : state) {
    // Every 8 s the cars go back to the start of their streets, before they leave the block.
    if (++steps % 400 == 0) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    engine.runFrame();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(controllers.size()));
}
BENCHMARK(Vehicles20OnACityBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
