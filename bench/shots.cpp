// 10,000 gun shots of the player in one frame, into a city block of 500 box buildings (a tenth of
// them glass on a layer the gun does not shoot at) with 50 fighters in its streets: each shot is a
// ray from the muzzle with the gun's layer mask, and a fighter it meets takes the hit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_types.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/HealthManager.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "game_scenes.h"
#include "player/PlayerWeaponScript.h"

namespace aw {
namespace {

using nlohmann::json;

json scene() {
  json objects = json::array();
  objects.push_back({{"name", "GameManager"}, {"components", {{{"type", "GameManager"}, {"player", "player"}}}}});
  objects.push_back({{"name", "Ground"},
                     {"layer", "Ground"},
                     {"components", {{{"type", "BoxCollider"}, {"size", {300, 1, 300}}, {"center", {0, -0.5, 0}}}}}});
  for (int i = 0; i < 500; ++i) {
    int x = i % 25, z = i / 25, h = 8 + 2 * (i % 7);
    objects.push_back({{"name", "B" + std::to_string(i)},
                       {"layer", i % 10 == 3 ? "TransparentFX" : "Default"},
                       {"position", {x * 10 - 120, h / 2, z * 10 - 95}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {6, h, 6}}}}}});
  }
  json gun = {{"type", "PlayerWeaponScript"},
              {"enemyTags", {"Enemy"}},
              {"damage", 1},
              {"maxRounds", 1000000000},
              {"roundLeft", 1000000000},
              {"fireRaycastOrigin", "muzzle"},
              {"ShowBlood", false},
              {"shotLayers", {"Default", "Ground", "Fighters", "Characters"}}};
  json muzzle = {{"id", "muzzle"}, {"name", "Muzzle"}, {"position", {0, 1.3, 0.5}}};
  json held = {{"name", "Gun"}, {"components", json::array({gun})}, {"children", json::array({muzzle})}};
  objects.push_back({{"id", "player"},
                     {"name", "Player"},
                     {"tag", "Player"},
                     {"layer", "Characters"},
                     {"position", {-115, 0, -90}},
                     {"children", json::array({held})}});
  return {{"objects", objects}};
}

// A point in the streets between the buildings, at the n-th place of a fixed scatter.
Vec3 street(int n) {
  return {static_cast<float>((n * 37) % 24 * 10 - 115) + static_cast<float>(n % 7 - 3) * 0.5f, 0,
          static_cast<float>((n * 53) % 19 * 10 - 90) + static_cast<float>(n % 5 - 2) * 0.5f};
}

void BM_Shots10kInOneFrame(benchmark::State& state) {
  registerGameTypes();
  std::ostringstream diagnostics;
  EngineOptions options;
  options.diagnostics = &diagnostics;
  Engine engine(options);
  if (!bench::loadGameScene(engine, scene().dump(), state)) return;
  std::vector<HealthManager*> fighters;
  for (int i = 0; i < 50; ++i) {
    SceneObject* o = Scene::instantiate(*Scene::findTemplate("FistFighter"), street(7919 * i + 13), Quat());
    fighters.push_back(o->getComponent<HealthManager>());
    fighters.back()->health = 1 << 30;  // they take every shot and live
  }
  // Shots from the streets in every direction, level at the muzzle's height: one muzzle each, so
  // that no transform moves between the shots of the frame (a moved transform makes the next query
  // resync the physics world).
  auto* gun = Scene::find("Gun")->getComponent<PlayerWeaponScript>();
  std::vector<Ref<SceneObject>> muzzles;
  for (int i = 0; i < 10000; ++i) {
    SceneObject& m = Scene::create("Muzzle" + std::to_string(i));
    m.transform().setPositionAndRotation(street(i) + Vec3{0, 1.3f, 0},
                                         Quat::euler(0, static_cast<float>(i) * 137.50776f, 0));
    muzzles.push_back(&m);
  }
  engine.runFrame();
  auto health = [&] {
    long long sum = 0;
    for (HealthManager* h : fighters) sum += h->health;
    return sum;
  };
  long long before = health();
  for (auto _ : state) {
    for (const Ref<SceneObject>& m : muzzles) {
      gun->fireRaycastOrigin = m;
      gun->Fire();
    }
    state.PauseTiming();
    engine.runFrame();  // the rest of the frame the shots belong to
    state.ResumeTiming();
  }
  state.counters["fighterHits"] = static_cast<double>(before - health()) /
                                  static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_Shots10kInOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aw
