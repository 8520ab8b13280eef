// Characters that move and then cast, among static boxes: per block, 100 kinematic capsules
// among 500 boxes, each moved a little and casting a ray, either each moving then casting at
// once (as a behaviour does) or all moving first and then all casting. Blocks 1, 2, 4 and 8.
// And the player's walk: capsule sweeps from the city's crossings, as his controller casts them.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench_scene.h"
#include "platform/physics.h"

namespace {

void moveAndCast(benchmark::State& state, bool interleaved) {
  int k = static_cast<int>(state.range(0));
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, aw::bench::moversJson(k), state)) return;
  engine.runFrame();
  std::vector<aw::Transform*> movers;
  aw::Scene::forEachObject([&](aw::SceneObject& o) {
    if (o.name() == "Mover") movers.push_back(&o.transform());
  });
  std::vector<aw::Vec3> homes;
  for (aw::Transform* t : movers) homes.push_back(t->position());
  long frame = 0;
  int hits = 0;
  auto move = [&](std::size_t i) {
    float phase = static_cast<float>(frame % 60) * 0.1f;
    movers[i]->setPosition(homes[i] + aw::Vec3{std::sin(phase), 0, std::cos(phase)});
  };
  auto cast = [&](std::size_t i) {
    aw::RaycastHit hit;
    float a = static_cast<float>(i) * 2.4f + static_cast<float>(frame);
    hits += aw::Physics::raycast(movers[i]->position(), {std::cos(a), -0.02f, std::sin(a)}, hit, 30);
  };
  for (auto _ : state) {
    ++frame;
    if (interleaved) {
      for (std::size_t i = 0; i < movers.size(); ++i) {
        move(i);
        cast(i);
      }
    } else {
      for (std::size_t i = 0; i < movers.size(); ++i) move(i);
      for (std::size_t i = 0; i < movers.size(); ++i) cast(i);
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(movers.size()));
}

void MoveThenCastInterleaved(benchmark::State& state) { moveAndCast(state, true); }
BENCHMARK(MoveThenCastInterleaved)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void MovesThenCastsSeparated(benchmark::State& state) { moveAndCast(state, false); }
BENCHMARK(MovesThenCastsSeparated)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// 1,000 sweeps of the player's capsule (radius 0.4, 1.5 tall) from the middle of the city's
// streets, 4 wide between buildings, each 2 units in its own direction: some meet a building.
void PlayerCapsuleSweeps(benchmark::State& state) {
  aw::Engine engine;
  if (!aw::bench::loadScene(engine, aw::bench::cityBoxSetJson(1), state)) return;
  engine.runFrame();
  aw::CastFilter filter{.ignoreTriggers = true};
  int hits = 0;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) {
      aw::Vec3 at{static_cast<float>(i % 24) * 10 - 115, 0, static_cast<float>(i / 24 % 19) * 10 - 95};
      float a = static_cast<float>(i) * 2.4f;
      aw::RaycastHit hit;
      hits += aw::Physics::capsuleCast(at + aw::Vec3{0, 0.8f, 0}, at + aw::Vec3{0, 1.5f, 0}, 0.4f,
                                       {std::cos(a), 0, std::sin(a)}, hit, 2, aw::Layers::kAll, filter);
    }
  benchmark::DoNotOptimize(hits);
  state.counters["hit"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * 1000);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PlayerCapsuleSweeps)->Unit(benchmark::kMicrosecond);

}  // namespace
