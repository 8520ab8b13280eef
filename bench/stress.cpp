// One frame of a crowded city: 1,000 fighters, of whom the 100 around the player are awake and
// hunt him while the rest stand asleep outside his activity bubble, as the missions keep them;
// 200 pooled pedestrians wander the streets inside the bubble and 100 vans drive beside it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/game_types.h"
#include "city/PedestrianManager.h"
#include "city/TrafficPool.h"
#include "enemies/EnemyAI_Alternate.h"
#include "game_scenes.h"
#include "platform/physics.h"

namespace aw {
namespace {

void BM_StressFrame(benchmark::State& state) {
  registerGameTypes();
  Engine engine;
  bench::CityExtras extras;
  extras.playerComponents =
      R"(,{"type":"Animator","controller":"Player"},{"type":"ThirdPersonController","maxHealth":1000000})";
  extras.objects = R"(,{"name":"Camera","tag":"MainCamera","position":[0,12,-12],"components":[{"type":"Camera"}]})";
  extras.agents = 1000;
  if (!bench::loadGameScene(engine, bench::cityScene(1, extras), state)) return;
  const float bubble = Scene::find("Bubble")->getComponent<SphereCollider>()->radius();
  bench::placeFighters(100, 8, true);
  // The sleepers: rings from past the bubble's reach (its bounds' corners too) outward.
  bench::placeFighters(900, bubble * 1.5f, false);
  engine.runFrames(1);
  bench::startTraffic(1);
  Transform& player = Scene::find("Player")->transform();
  double t = 0;
  auto movePlayer = [&] {
    // The player runs a circle of radius 4 at 2 units a second.
    t += 1.0 / 60;
    player.setPosition({4 * static_cast<float>(std::cos(t / 2)), 0, 4 * static_cast<float>(std::sin(t / 2))});
  };
  for (int i = 0; i < 600; ++i) {  // 10 s: the fight is on and every pedestrian placed
    movePlayer();
    engine.runFrame();
  }
  for (auto _ : state) {
    movePlayer();
    bench::timedFrame(engine);
  }
  int awake = 0, placed = 0, driving = 0;
  Scene::forEachObject([&](SceneObject& o) {
    if (auto* body = o.getComponent<Rigidbody>(); body && o.getComponent<EnemyAI_Alternate>())
      awake += !body->isKinematic();
  });
  for (const Ref<SceneObject>& ped : Scene::find("PedestrianManager")->getComponent<PedestrianManager>()->pooledObjects)
    placed += ped->activeInHierarchy();
  for (const Ref<SceneObject>& van : Scene::find("Traffic")->getComponent<TrafficPool>()->pooledObjects)
    driving += van->activeInHierarchy();
  state.counters["awake"] = awake;
  state.counters["placed"] = placed;
  state.counters["driving"] = driving;
}
BENCHMARK(BM_StressFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
