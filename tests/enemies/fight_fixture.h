// A small fight: flat ground with a navigation mesh, the mission manager, a player with the
// controller kit and an activity bubble of radius 30 (it wakes the fighters), a main camera, and
// the bundled fighter and prop templates.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/EnemyHealthBarScript.h"
#include "enemies/HealthManager.h"
#include "enemies/HitCheck.h"
#include "enemies/MeleeWeapons.h"
#include "enemies/PropHealth.h"
#include "enemies/RangedWeapons.h"
#include "enemies/WeaponScript.h"
#include "mission/GameManager.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "support/fixture.h"

namespace aw::test {

// Objects for the fight scene; `extra` goes at the end of the objects list.
inline std::string fightScene(int levelEnemies = 5, const std::string& extra = "") {
  return R"({"objects":[
    {"id":"gm","name":"GameManager","components":[
      {"type":"GameManager","player":"player","levelEnemies":)" +
         std::to_string(levelEnemies) + R"(}]},
    {"name":"Navigation","components":[{"type":"NavMeshSettings","agentRadius":0.3}]},
    {"name":"Ground","layer":"Ground","components":[
      {"type":"BoxSetCollider","boxes":[{"center":[0,-0.5,0],"size":[80,1,80]}]}]},
    {"name":"Camera","tag":"MainCamera","position":[0,10,-10],"components":[{"type":"Camera"}]},
    {"id":"player","name":"Player","tag":"Player","layer":"Characters","components":[
      {"type":"Animator","controller":"Player"},
      {"type":"ThirdPersonController"},
      {"type":"Rigidbody","isKinematic":true},
      {"type":"CapsuleCollider","center":[0,1,0],"radius":0.4,"height":1.8}],"children":[
      {"name":"Bubble","layer":"Bubble","components":[
        {"type":"SphereCollider","isTrigger":true,"radius":30},{"type":"enemyInSight"}]}]})" +
         (extra.empty() ? "" : "," + extra) + "]}";
}

inline std::string readContentFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The content folder's project (its layers, tags and physics), assets, animators and templates,
// with the fight scene as its only scene.
inline std::map<std::string, std::string> fightFiles() {
  const std::filesystem::path content = std::filesystem::path(ALLEYWAY_SOURCE_DIR) / "content";
  nlohmann::json project = nlohmann::json::parse(readContentFile(content / "project.json"));
  project["scenes"] = {"scene0"};
  std::map<std::string, std::string> files{{"project.json", project.dump()},
                                           {"assets.json", readContentFile(content / "assets.json")}};
  for (const char* folder : {"animators", "templates"})
    for (const auto& entry : std::filesystem::directory_iterator(content / folder))
      files[std::string(folder) + "/" + entry.path().filename().string()] = readContentFile(entry.path());
  return files;
}

class FightFixture : public SceneFixture {
 public:
  explicit FightFixture(const std::string& scene = fightScene()) : SceneFixture({scene}, fightFiles()) {
    EXPECT_TRUE(load());
    gm = &component<GameManager>("GameManager");
    player = &object("Player");
    controller = player->getComponent<ThirdPersonController>();
  }

  // A copy of a bundled template, facing the player's way (+z) unless turned.
  SceneObject& spawn(const char* templateName, Vec3 at, float yaw = 0) {
    const Template* t = Scene::findTemplate(templateName);
    if (!t) throw std::runtime_error(std::string("no template ") + templateName);
    SceneObject* o = Scene::instantiate(*t, at, Quat::euler(0, yaw, 0));
    if (!o) throw std::runtime_error(std::string("cannot copy ") + templateName);
    return *o;
  }
  static EnemyAI_Alternate& ai(SceneObject& o) { return *o.getComponent<EnemyAI_Alternate>(); }
  static int health(SceneObject& o) { return o.getComponent<HealthManager>()->health; }

  void frames(int n) { runFrames(n); }
  void seconds(double s) { runSeconds(s); }
  void placePlayer(Vec3 at) { player->transform().setPosition(at); }

  // Trace lines of the event whose text holds `needle`.
  std::vector<std::string> events(std::string_view name, std::string_view needle) const {
    std::vector<std::string> out;
    for (const std::string& line : SceneFixture::events(name))
      if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
  }
  using SceneFixture::events;

  GameManager* gm;
  SceneObject* player;
  ThirdPersonController* controller;
};

// The "game" field of a trace line.
inline double traceGameTime(const std::string& line) { return nlohmann::json::parse(line)["game"].get<double>(); }

}  // namespace aw::test
