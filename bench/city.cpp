// One frame of city life: k × 200 pooled pedestrians wandering a grid of nodes inside the player's
// activity bubble and k × 100 delivery vans on the traffic treadmill beside it (navigation,
// steering, trigger moments, the pedestrians' and vehicles' logic).
#include <benchmark/benchmark.h>

#include "app/game_types.h"
#include "city/PedestrianManager.h"
#include "city/TrafficPool.h"
#include "game_scenes.h"

namespace aw {
namespace {

void BM_CityFrame(benchmark::State& state) {
  registerGameTypes();
  Engine engine;
  const int k = static_cast<int>(state.range(0));
  if (!bench::loadGameScene(engine, bench::cityScene(k), state)) return;
  bench::fillPedestrians(k);
  engine.runFrames(1);
  bench::startTraffic(k);
  engine.runFrames(120);  // every pedestrian placed and on its way
  for (auto _ : state) bench::timedFrame(engine);
  int placed = 0;
  for (const Ref<SceneObject>& ped : Scene::find("PedestrianManager")->getComponent<PedestrianManager>()->pooledObjects)
    placed += ped->activeInHierarchy();
  int driving = 0;
  for (const Ref<SceneObject>& van : Scene::find("Traffic")->getComponent<TrafficPool>()->pooledObjects)
    driving += van->activeInHierarchy();
  state.counters["placed"] = placed;
  state.counters["driving"] = driving;
}
BENCHMARK(BM_CityFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
