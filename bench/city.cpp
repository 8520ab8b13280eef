// One frame of city life: k × 200 pooled pedestrians wandering a grid of nodes inside the player's
// activity bubble and k × 100 delivery vans on the traffic treadmill beside it (navigation,
// steering, trigger moments, the pedestrians' and vehicles' logic).
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game_types.h"
#include "city/PedestrianManager.h"
#include "city/TrafficPool.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace aw {
namespace {

// Generates a scene whose size follows from k, loads it on top of the embedded content and times
// whole engine frames. The number of pedestrians fixes the side of the node grid, and the ground,
// the bubble and the place of the traffic are all derived from that side. After loading, one frame
// runs before the vans are laid out by hand, and a longer warm-up follows before timing starts.
// The counters read the pools at the end to show how much of the crowd and traffic was still
// active.
constexpr float kPitch = 8;  // between nodes

// A square grid of side n nodes, each joined to its four neighbours, centred on the origin.
std::string nodeGrid(int n) {
  std::string s;
  // The id is row-major and already quoted for JSON: with n = 15, x = 3 and z = 2 give "N33".
  auto id = [n](int x, int z) { return "\"N" + std::to_string(z * n + x) + "\""; };
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      std::string next;
      auto add = [&](int nx, int nz) {
        // Neighbours outside the grid are dropped, so a corner node gets two links and an edge
        // node three.
        if (nx >= 0 && nz >= 0 && nx < n && nz < n) next += (next.empty() ? "" : ",") + id(nx, nz);
      };
      add(x - 1, z), add(x + 1, z), add(x, z - 1), add(x, z + 1);
      // Subtracting half the span centres the grid: with n = 15, x runs from -56 to 56.
      float px = (static_cast<float>(x) - static_cast<float>(n - 1) / 2) * kPitch;
      float pz = (static_cast<float>(z) - static_cast<float>(n - 1) / 2) * kPitch;
      // Each entry starts with a comma, so the result has to follow another object in the list.
      s += R"(,{"id":)" + id(x, z) + R"(,"name":"Node","tag":"PedestrianNode","position":[)" + std::to_string(px) +
           ",0," + std::to_string(pz) + R"(],"components":[{"type":"SphereCollider","isTrigger":true,"radius":0.8},
           {"type":"Nodes","connect_Nodes":[)" +
           next + "]}]}";
    }
  return s;
}

std::string cityScene(int k) {
  const int peds = 200 * k, vans = 100 * k;
  // Ten percent spare, rounded up to a full square, gives more nodes than pedestrians: 200 need a
  // side of 15, which is 225 nodes.
  const int side = static_cast<int>(std::ceil(std::sqrt(peds * 1.1)));
  const float half = static_cast<float>(side) * kPitch / 2 + 10;
  // For k = 1, half is 70. The bubble's radius of 99.4 just exceeds the 99.0 from the centre to a
  // ground corner, and the traffic at x = 115 starts beyond it.
  return R"({"objects":[
    {"name":"GameManager","components":[{"type":"GameManager","player":"player"}]},
    {"name":"Navigation","components":[{"type":"NavMeshSettings","agentRadius":0.3,"cellSize":0.4,"maxAgents":)" +
         std::to_string(peds + 16) + R"(}]},
    {"name":"Ground","layer":"Ground","components":[{"type":"BoxSetCollider","boxes":[{"center":[0,-0.5,0],"size":[)" +
         std::to_string(2 * half) + ",1," + std::to_string(2 * half) + R"(]}]}]},
    {"id":"player","name":"Player","tag":"Player","layer":"Characters","position":[0,0,0],"components":[
      {"type":"Rigidbody","isKinematic":true},{"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8}],
     "children":[{"name":"Bubble","layer":"Bubble","components":[
       {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","isTrigger":true,"radius":)" +
         std::to_string(half * 1.42f) + R"(},{"type":"enemyInSight"}]}]},
    {"name":"PedestrianManager","components":[{"type":"PedestrianManager","noOfPeds":)" +
         std::to_string(peds) + R"(,"pedsToPool":["Pedestrian","LookAlikeA","LookAlikeB"]}]},
    {"id":"start","name":"PoolStart","position":[0,0.05,0]},
    {"name":"Traffic","position":[)" +
         std::to_string(half * 1.5f + 10) + ",0," + std::to_string(-half) + R"(],"components":[
      {"type":"TrafficPool","amountToPool":)" +
         std::to_string(vans) + R"(,"objectsToPool":["DeliveryVan"],"poolStartPos":"start"}]})" + nodeGrid(side) + "]}";
}

bool loadCity(Engine& engine, int k, benchmark::State& state) {
  ContentSource src = ContentSource::embedded();
  nlohmann::json project = nlohmann::json::parse(src.files["project.json"]);
  // The braces make a JSON array of one name, so the city becomes scene 0, the index loaded below.
  project["scenes"] = {"city"};
  src.files["project.json"] = project.dump();
  src.files["scenes/city.json"] = cityScene(k);
  std::vector<ContentError> errors;
  engine.setContent(Content::load(src, errors));
  if (errors.empty() && engine.loadScene(0, &errors)) return true;
  state.SkipWithError("the city scene does not load");
  return false;
}

void BM_CityFrame(benchmark::State& state) {
  // The scene JSON refers to game components by type name, so they are registered before it is
  // loaded.
  registerGameTypes();
  Engine engine;
  const int k = static_cast<int>(state.range(0));
  if (!loadCity(engine, k, state)) return;
  engine.runFrames(1);
  // The vans: ten lanes 4 apart, spread along the track.
  TrafficPool& traffic = *Scene::find("Traffic")->getComponent<TrafficPool>();
  for (std::size_t i = 0; i < traffic.pooledObjects.size(); ++i) {
    SceneObject& van = *traffic.pooledObjects[i];
    // The lane count grows with k, so the rows stay 10 units apart and do not get longer. For k =
    // 1, van 37 goes to lane 7, row 3, at x = 28 and z = 30.
    const float lane = static_cast<float>(i % (10 * static_cast<std::size_t>(k))) * 4;
    van.transform().setLocalPosition({lane, 0.05f, static_cast<float>(i / (10 * static_cast<std::size_t>(k))) * 10});
    van.setActive(true);
  }
  engine.runFrames(120);  // every pedestrian placed and on its way
  for (auto _ : state) engine.runFrame();
  int placed = 0;
  for (const Ref<SceneObject>& ped : Scene::find("PedestrianManager")->getComponent<PedestrianManager>()->pooledObjects)
    placed += ped->activeInHierarchy();
  int driving = 0;
  for (const Ref<SceneObject>& van : traffic.pooledObjects) driving += van->activeInHierarchy();
  state.counters["placed"] = placed;
  state.counters["driving"] = driving;
}
// The argument is k: 200 pedestrians and 100 vans are asked for first, then 400 and 200.
BENCHMARK(BM_CityFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
