// The game's own content with one bench scene in place of its scenes, and the pieces of the
// street benches: a city of pooled pedestrians and vans around the player, and fighters placed
// in rings around him.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "city/PedestrianManager.h"
#include "city/TrafficPool.h"
#include "enemies/EnemyAI_Alternate.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "platform/maths.h"
#include "platform/random.h"

namespace aw::bench {

// A timed frame, out of line so that an instruction counter can single it out
// (valgrind --tool=callgrind --collect-atstart=no --toggle-collect='aw::bench::timedFrame*').
[[gnu::noinline]] inline void timedFrame(Engine& engine) { engine.runFrame(); }

// False, with the benchmark skipped, when the scene does not load.
inline bool loadGameScene(Engine& engine, const std::string& sceneJson, benchmark::State& state) {
  ContentSource src = ContentSource::embedded();
  nlohmann::json project = nlohmann::json::parse(src.files["project.json"]);
  project["scenes"] = {"bench"};
  src.files["project.json"] = project.dump();
  src.files["scenes/bench.json"] = sceneJson;
  std::vector<ContentError> errors;
  engine.setContent(Content::load(src, errors));
  if (errors.empty() && engine.loadScene(0, &errors)) return true;
  static std::string why;
  why = "the bench scene does not load: " + (errors.empty() ? std::string("?") : errors.front().text());
  state.SkipWithError(why.c_str());
  return false;
}

inline constexpr float kNodePitch = 8;  // between pedestrian nodes

// A square grid of side n pedestrian nodes, each joined to its four neighbours, centred on the
// origin; each object after a comma.
inline std::string nodeGrid(int n) {
  std::string s;
  auto id = [n](int x, int z) { return "\"N" + std::to_string(z * n + x) + "\""; };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      std::string next;
      auto add = [&](int nx, int nz) {
        if (nx >= 0 && nz >= 0 && nx < n && nz < n) next += (next.empty() ? "" : ",") + id(nx, nz);
      };
      add(x - 1, z), add(x + 1, z), add(x, z - 1), add(x, z + 1);
      float px = (static_cast<float>(x) - static_cast<float>(n - 1) / 2) * kNodePitch;
      float pz = (static_cast<float>(z) - static_cast<float>(n - 1) / 2) * kNodePitch;
      s += R"(,{"id":)" + id(x, z) + R"(,"name":"Node","tag":"PedestrianNode","position":[)" + std::to_string(px) +
           ",0," + std::to_string(pz) + R"(],"components":[{"type":"SphereCollider","isTrigger":true,"radius":0.8},
           {"type":"Nodes","connect_Nodes":[)" +
           next + "]}]}";
    }
  return s;
}

// What a street scene adds to the city: components of the player (each after a comma), objects
// (each after a comma), the bubble's radius (0: it holds the whole grid of nodes) and room for
// more agents in the crowd.
struct CityExtras {
  std::string playerComponents, objects;
  float bubbleRadius = 0;
  int agents = 0;
};

// k × 200 pooled pedestrians on a grid of nodes inside the player's activity bubble and k × 100
// delivery vans pooled beside it. A scene makes at most kMaxPoolSize pedestrians: fillPedestrians
// adds the rest.
inline std::string cityScene(int k, const CityExtras& extras = {}) {
  const int peds = 200 * k, vans = 100 * k;
  const int side = static_cast<int>(std::ceil(std::sqrt(peds * 1.1)));
  const float half = static_cast<float>(side) * kNodePitch / 2 + 10;
  return R"({"objects":[
    {"name":"GameManager","components":[{"type":"GameManager","player":"player"}]},
    {"name":"Navigation","components":[{"type":"NavMeshSettings","agentRadius":0.3,"cellSize":0.4,"maxAgents":)" +
         std::to_string(peds + 16 + extras.agents) + R"(}]},
    {"name":"Ground","layer":"Ground","components":[{"type":"BoxSetCollider","boxes":[{"center":[0,-0.5,0],"size":[)" +
         std::to_string(2 * half) + ",1," + std::to_string(2 * half) + R"(]}]}]},
    {"id":"player","name":"Player","tag":"Player","layer":"Characters","position":[0,0,0],"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8})" +
         extras.playerComponents + R"(],
     "children":[{"name":"Bubble","layer":"Bubble","components":[
       {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","isTrigger":true,"radius":)" +
         std::to_string(extras.bubbleRadius > 0 ? extras.bubbleRadius : half * 1.42f) +
         R"(},{"type":"enemyInSight"}]}]},
    {"name":"PedestrianManager","components":[{"type":"PedestrianManager","noOfPeds":)" +
         std::to_string(std::min(peds, PedestrianManager::kMaxPoolSize)) +
         R"(,"pedsToPool":["Pedestrian","LookAlikeA","LookAlikeB"]}]},
    {"id":"start","name":"PoolStart","position":[0,0.05,0]},
    {"name":"Traffic","position":[)" +
         std::to_string(half * 1.5f + 10) + ",0," + std::to_string(-half) + R"(],"components":[
      {"type":"TrafficPool","amountToPool":)" +
         std::to_string(vans) + R"(,"objectsToPool":["DeliveryVan"],"poolStartPos":"start"}]})" + nodeGrid(side) +
         extras.objects + "]}";
}

// The pedestrians a scene of k blocks makes past the pool's limit, copied into the pool as its
// start copies them; between the load and the first frame, so that the first frame places them.
inline void fillPedestrians(int k) {
  PedestrianManager& pool = *Scene::find("PedestrianManager")->getComponent<PedestrianManager>();
  for (int i = std::min(200 * k, PedestrianManager::kMaxPoolSize); i < 200 * k; ++i) {
    const Template* pick =
        pool.pedsToPool[static_cast<std::size_t>(Random::range(0, static_cast<int>(pool.pedsToPool.size())))];
    SceneObject* copy = Scene::instantiate(*pick, &pool.transform());
    copy->setActive(false);
    pool.pooledObjects.push_back(copy);
  }
}

// The pooled vans on the road: ten lanes (per block of the city) 4 apart, spread along the track.
inline void startTraffic(int k) {
  TrafficPool& traffic = *Scene::find("Traffic")->getComponent<TrafficPool>();
  const std::size_t lanes = 10 * static_cast<std::size_t>(k);
  for (std::size_t i = 0; i < traffic.pooledObjects.size(); ++i) {
    SceneObject& van = *traffic.pooledObjects[i];
    van.transform().setLocalPosition({static_cast<float>(i % lanes) * 4, 0.05f, static_cast<float>(i / lanes) * 10});
    van.setActive(true);
  }
}

// `count` fighters (fists, bats and pistols in turn) in rings of 25 around the origin, 3 units
// apart from `radius` on. Aware ones hunt the player from the start, whatever his bubble says.
inline std::vector<SceneObject*> placeFighters(int count, float radius, bool aware) {
  const char* kinds[] = {"FistFighter", "MeleeFighter", "GunFighter"};
  std::vector<SceneObject*> placed;
  for (int i = 0; i < count; ++i) {
    float angle = static_cast<float>(i % 25) / 25 * 6.2831853f, r = radius + 3 * static_cast<float>(i / 25);
    SceneObject* o =
        Scene::instantiate(*Scene::findTemplate(kinds[i % 3]), {r * std::cos(angle), 0, r * std::sin(angle)}, Quat());
    if (aware) {
      auto* ai = o->getComponent<EnemyAI_Alternate>();
      ai->NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
      ai->Optimized_AI = EnemyAI_Alternate::OPTIMIZED_AI::NO;
    }
    placed.push_back(o);
  }
  return placed;
}

}  // namespace aw::bench
