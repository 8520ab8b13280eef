// One frame of a street fight: fighters with fists, bats and pistols hunt and engage a player who
// keeps moving; physics, navigation, animators and the fighters' logic together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/game_types.h"
#include "enemies/EnemyAI_Alternate.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "platform/character.h"
#include "platform/maths.h"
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

bool loadFight(Engine& engine, benchmark::State& state) {
  ContentSource src = ContentSource::embedded();
  nlohmann::json project = nlohmann::json::parse(src.files["project.json"]);
  project["scenes"] = {"fight"};
  src.files["project.json"] = project.dump();
  src.files["scenes/fight.json"] = kScene;
  std::vector<ContentError> errors;
  engine.setContent(Content::load(src, errors));
  if (errors.empty() && engine.loadScene(0, &errors)) return true;
  static std::string why;
  why = "the fight scene does not load: " + (errors.empty() ? std::string("?") : errors.front().text());
  state.SkipWithError(why.c_str());
  return false;
}

void BM_FightFrame(benchmark::State& state) {
  registerGameTypes();
  Engine engine;
  if (!loadFight(engine, state)) return;
  const char* kinds[] = {"FistFighter", "MeleeFighter", "GunFighter"};
  const int fighters = static_cast<int>(state.range(0));
  for (int i = 0; i < fighters; ++i) {
    // Rings of 25 around the player, 3 units apart.
    float angle = static_cast<float>(i % 25) / 25 * 6.2831853f, radius = 8 + 3 * static_cast<float>(i / 25);
    Vec3 at{radius * std::cos(angle), 0, radius * std::sin(angle)};
    SceneObject* o = Scene::instantiate(*Scene::findTemplate(kinds[i % 3]), at, Quat());
    // Awake and aware from the start: the fight alone, without the player's activity bubble.
    auto* ai = o->getComponent<EnemyAI_Alternate>();
    ai->NPCState = EnemyAI_Alternate::NPC_STATE::Player_Detected;
    ai->Optimized_AI = EnemyAI_Alternate::OPTIMIZED_AI::NO;
  }
  Transform& player = Scene::find("Player")->transform();
  double t = 0;
  auto frame = [&] {
    // The player runs a circle of radius 4 at 2 units a second.
    t += 1.0 / 60;
    player.setPosition({4 * static_cast<float>(std::cos(t / 2)), 0, 4 * static_cast<float>(std::sin(t / 2))});
    engine.runFrame();
  };
  for (int i = 0; i < 600; ++i) frame();  // 10 s: everyone has arrived and fights
  for (auto _ : state) frame();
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
