// One physics step of 200 dynamic bodies tumbling onto a ground among 50 trigger volumes.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench_scene.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace {

std::string sceneJson() {
  std::string s =
      R"({"objects":[{"name":"Ground","components":[{"type":"BoxCollider","size":[100,1,100],"center":[0,-0.5,0]}]})";
  for (int i = 0; i < 50; ++i)
    s += R"(,{"name":"Zone)" + std::to_string(i) + R"(","position":[)" + std::to_string((i % 10) * 6 - 27) + ",1," +
         std::to_string((i / 10) * 6 - 12) +
         R"(],"components":[{"type":"BoxCollider","size":[4,2,4],"isTrigger":true}]})";
  for (int i = 0; i < 200; ++i)
    s += R"(,{"name":"Body)" + std::to_string(i) + R"(","position":[)" + std::to_string((i % 20) * 3 - 28.5) + "," +
         std::to_string(1 + (i % 3)) + "," + std::to_string((i / 20) * 3 - 13.5) + R"(],"rotation":[15,)" +
         std::to_string(i * 13) + R"(,0],"components":[{"type":")" + (i % 2 ? "BoxCollider" : "SphereCollider") +
         R"("},{"type":"Rigidbody"}]})";
  return s + "]}";
}

void PhysicsStep200Bodies50Triggers(benchmark::State& state) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, sceneJson(), state)) return;
  std::vector<aw::Rigidbody*> bodies;
  std::vector<aw::Vec3> starts;
  aw::Scene::forEachObject([&](aw::SceneObject& o) {
    if (auto* b = o.getComponent<aw::Rigidbody>()) {
      bodies.push_back(b);
      starts.push_back(o.transform().position());
    }
  });
  aw::PhysicsWorld& world = aw::PhysicsWorld::get();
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
    world.physicsStep(0.02f);
  }
}
BENCHMARK(PhysicsStep200Bodies50Triggers)->Unit(benchmark::kMicrosecond);

}  // namespace
