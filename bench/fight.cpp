// One frame of a street fight: fighters with fists, bats and pistols hunt and engage a player who
// keeps moving; physics, navigation, animators and the fighters' logic together.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/game_types.h"
#include "enemies/EnemyAI_Alternate.h"
#include "game_scenes.h"
#include "platform/character.h"
#include "platform/navigation.h"

namespace aw {
namespace {

constexpr const char* kScene = R"({"objects":[
  {"name":"GameManager","components":[{"type":"GameManager","player":"player","levelEnemies":500}]},
  {"name":"Navigation","components":[{"type":"NavMeshSettings","agentRadius":0.3,"cellSize":0.3}]},
  {"name":"Ground","layer":"Ground","components":[
    {"type":"BoxSetCollider","boxes":[{"center":[0,-0.5,0],"size":[90,1,90]}]}]},
  {"name":"Camera","tag":"MainCamera","position":[0,12,-12],"components":[{"type":"Camera"}]},
  {"id":"player","name":"Player","tag":"Player","layer":"Characters","components":[
    {"type":"Animator","controller":"Player"},
    {"type":"ThirdPersonController","maxHealth":1000000},
    {"type":"Rigidbody","isKinematic":true},
    {"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8}]}]})";

void BM_FightFrame(benchmark::State& state) {
  registerGameTypes();
  Engine engine;
  if (!bench::loadGameScene(engine, kScene, state)) return;
  // Awake and aware from the start: the fight alone, without the player's activity bubble.
  bench::placeFighters(static_cast<int>(state.range(0)), 8, true);
  Transform& player = Scene::find("Player")->transform();
  double t = 0;
  auto movePlayer = [&] {
    // The player runs a circle of radius 4 at 2 units a second.
    t += 1.0 / 60;
    player.setPosition({4 * static_cast<float>(std::cos(t / 2)), 0, 4 * static_cast<float>(std::sin(t / 2))});
  };
  for (int i = 0; i < 600; ++i) {  // 10 s: everyone has arrived and fights
    movePlayer();
    engine.runFrame();
  }
  for (auto _ : state) {
    movePlayer();
    bench::timedFrame(engine);
  }
  // How the fight stands at the end: fighters on the move, and fists and bats in their stance.
  int moving = 0, engaged = 0;
  Scene::forEachObject([&](SceneObject& o) {
    if (auto* agent = o.getComponent<NavMeshAgent>()) moving += agent->velocity().length() > 0.3f;
    if (auto* ai = o.getComponent<EnemyAI_Alternate>()) engaged += ai->inFightingStance;
  });
  state.counters["moving"] = moving;
  state.counters["engaged"] = engaged;
  state.counters["playerHealthLost"] =
      1e6 - Scene::find("Player")->getComponent<ThirdPersonController>()->currentHealth;
}
BENCHMARK(BM_FightFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
