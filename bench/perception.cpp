// One frame of perception at its busiest: 50 fighters stand in a ring around the player, each
// with its front cone armed (the player inside it) and testing its line of sight every physics
// step, which the walls of a booth around the player block; the player's activity bubble holds
// all of them. Argument 0 is the same ring with neither cones nor bubble, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/game_types.h"
#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PlayerDetected.h"
#include "enemies/SightList.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "game_scenes.h"
#include "platform/maths.h"

namespace aw {
namespace {

constexpr int kFighters = 50;

constexpr const char* kScene = R"({"objects":[
  {"name":"GameManager","components":[{"type":"GameManager","player":"player","levelEnemies":50}]},
  {"name":"Navigation","components":[{"type":"NavMeshSettings","agentRadius":0.3,"cellSize":0.3}]},
  {"name":"Ground","layer":"Ground","components":[
    {"type":"BoxSetCollider","boxes":[{"center":[0,-0.5,0],"size":[90,1,90]}]}]},
  {"name":"Booth","layer":"Ground","components":[{"type":"BoxSetCollider","boxes":[
    {"center":[0,1.5,2.1],"size":[4.4,3,0.2]},{"center":[0,1.5,-2.1],"size":[4.4,3,0.2]},
    {"center":[2.1,1.5,0],"size":[0.2,3,4.4]},{"center":[-2.1,1.5,0],"size":[0.2,3,4.4]}]}]},
  {"name":"Camera","tag":"MainCamera","position":[0,12,-12],"components":[{"type":"Camera"}]},
  {"id":"player","name":"Player","tag":"Player","layer":"Characters","components":[
    {"type":"Animator","controller":"Player"},
    {"type":"ThirdPersonController"},
    {"type":"Rigidbody","isKinematic":true},
    {"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8},
    {"type":"PlayerScript"}],
   "children":[{"name":"Bubble","layer":"Bubble","components":[
     {"type":"Rigidbody","isKinematic":true},{"type":"SphereCollider","isTrigger":true,"radius":30},
     {"type":"enemyInSight","playerscript":"player"}]}]}]})";

// The ring; without the player's activity bubble when not `perception`.
std::string ringScene(bool perception) {
  nlohmann::json scene = nlohmann::json::parse(kScene);
  if (!perception) scene["objects"].back().erase("children");
  return scene.dump();
}

void BM_PerceptionFrame(benchmark::State& state) {
  registerGameTypes();
  Engine engine;
  const bool perception = state.range(0) != 0;
  if (!bench::loadGameScene(engine, ringScene(perception), state)) return;
  const Template& fighter = *Scene::findTemplate("FistFighter");
  for (int i = 0; i < kFighters; ++i) {
    float angle = static_cast<float>(i) / kFighters * 6.2831853f;
    Vec3 at{8 * std::cos(angle), 0, 8 * std::sin(angle)};
    float yaw = std::atan2(-at.x, -at.z) * math::kRadToDeg;  // facing the player
    SceneObject& o = *Scene::instantiate(fighter, at, Quat::euler(0, yaw, 0));
    // The front cone only; without perception the fighter is awake from the start and blind.
    Transform& vision = *o.transform().find("EnemyVision");
    Scene::destroy(perception ? vision.find("RearVision")->object() : vision.object());
    if (!perception) o.getComponent<EnemyAI_Alternate>()->Optimized_AI = EnemyAI_Alternate::OPTIMIZED_AI::NO;
  }
  engine.runFrames(120);  // woken, listed, their cones armed
  for (auto _ : state) engine.runFrame();
  int armed = 0, aware = 0;
  Scene::forEachObject([&](SceneObject& o) {
    if (auto* v = o.getComponent<PlayerDetected>()) armed += v->castLine;
    if (auto* ai = o.getComponent<EnemyAI_Alternate>()) aware += ai->playerDetected;
  });
  state.counters["armed"] = armed;
  state.counters["aware"] = aware;
  auto* list = Scene::find("Player")->getComponent<SightList>();
  state.counters["inSight"] = static_cast<double>(list->sightList().size());
}
BENCHMARK(BM_PerceptionFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
