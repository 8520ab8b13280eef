// The mission scene with the player's combat pieces added (combat_fixture.json): weapons under
// the rig, the special-attack zone, the combat buttons wired to the mission manager's relays and
// the inventory pictures and counters.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/PlayerDetected.h"
#include "mission/mission_fixture.h"
#include "platform/animation.h"
#include "platform/widgets.h"
#include "player/AttackZone.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"

namespace aw::test {

using nlohmann::json;

// The object of `objects` (or beneath it) with this id.
inline json* findById(json& objects, std::string_view id) {
  for (json& o : objects) {
    if (o.value("id", "") == id) return &o;
    if (o.contains("children"))
      if (json* found = findById(o["children"], id)) return found;
  }
  return nullptr;
}

// A scene change that marks the weapons of these ids as owned.
inline std::function<void(json&)> owning(std::vector<std::string> ids) {
  return [ids](json& scene) {
    for (auto& id : ids) (*findById(scene["objects"], id))["components"][0]["isAvailable"] = true;
  };
}

inline json combatScene(const std::function<void(json& scene)>& vary = {}) {
  json scene = missionScene();
  json add = json::parse(readSourceFile("tests/player/combat_fixture.json"));
  json& objects = scene["objects"];
  json& player = *findById(objects, "player");
  for (json& c : add["player"]["components"]) player["components"].push_back(c);
  player["children"] = add["player"]["children"];
  for (json& c : (*findById(objects, "ui"))["components"])
    if (c["type"] == "UIController") c.update(add["uicontroller"]);
  (*findById(objects, "controls"))["children"] = add["controls"];
  for (json& o : add["inventory"]) (*findById(objects, "ingame"))["children"].push_back(o);
  for (json& o : add["objects"]) objects.push_back(o);
  if (vary) vary(scene);
  return scene;
}

// The bundled content's project settings, assets, animator controllers and templates (the fighters
// among them), with the mission fixture's clips and the combat fixture's pictures.
inline std::map<std::string, std::string> combatFiles(
    const std::function<void(std::map<std::string, std::string>& files)>& vary = {}) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  fs::path root = fs::path(ALLEYWAY_SOURCE_DIR) / "content";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).generic_string();
    if (entry.is_regular_file() && !relative.starts_with("scenes/"))
      files[relative] = readSourceFile("content/" + relative);
  }
  json project = json::parse(files["project.json"]);
  project["scenes"] = {"scene0", "scene1"};
  files["project.json"] = project.dump();
  json assets = json::parse(files["assets.json"]);
  auto addNamed = [&assets](const char* kind, const json& entry) {
    for (const json& e : assets[kind])
      if (e["name"] == entry["name"]) return;
    assets[kind].push_back(entry);
  };
  const json missionAssets = json::parse(missionFiles()["assets.json"]);
  const json fixture = json::parse(readSourceFile("tests/player/combat_fixture.json"));
  for (const json& clip : missionAssets["clips"]) addNamed("clips", clip);
  for (const json& name : fixture["images"]) addNamed("images", {{"name", name}});
  files["assets.json"] = assets.dump();
  if (vary) vary(files);
  return files;
}

// Plays the combat scene past its first frame, with the player's combat pieces at hand.
class CombatFixture : public SceneFixture {
 public:
  // `files` varies the content beside the scene (the animator controllers among them).
  explicit CombatFixture(const std::function<void(json& scene)>& vary = {},
                         const std::function<void(std::map<std::string, std::string>& files)>& files = {})
      : SceneFixture(std::vector<std::string>(2, combatScene(vary).dump()), combatFiles(files)) {
    EXPECT_TRUE(load(1));
    ps = object("Player").getComponent<PlayerScript>();
    controller = &component<ThirdPersonController>("Player");
    animator = &component<Animator>("Player");
    runFrames(1);
  }
  // A well-formed scene logs nothing; tests that expect a warning take it out of `diagnostics`.
  ~CombatFixture() { EXPECT_EQ(diagnostics.str(), ""); }

  // A copy of a bundled fighter template at `at`, turned `yaw` degrees from +z; awake (as the
  // activity bubble would have it) and blind, so that it stands watching until a move reaches it.
  SceneObject& spawn(const char* templateName, Vec3 at, float yaw = 0) {
    const Template* t = Scene::findTemplate(templateName);
    SceneObject* o = t ? Scene::instantiate(*t, at, Quat::euler(0, yaw, 0)) : nullptr;
    if (!o) throw std::runtime_error(std::string("cannot copy ") + templateName);
    if (auto* ai = o->getComponent<EnemyAI_Alternate>()) ai->Optimized_AI = EnemyAI_Alternate::OPTIMIZED_AI::NO;
    for (PlayerDetected* volume : o->getComponentsInChildren<PlayerDetected>(true)) volume->setEnabled(false);
    return *o;
  }
  void press(std::string_view button) { component<Button>(button).press(); }
  void run(int frames = 1) { runFrames(frames); }
  bool shown(std::string_view name) { return object(name).activeSelf(); }
  bool interactable(std::string_view button) { return component<Button>(button).interactable; }
  std::string text(std::string_view name) { return component<Text>(name).text(); }
  std::string picture(std::string_view image) {
    const Picture* p = component<Image>(image).sprite;
    return p ? p->name : "";
  }
  // The weapons of `names` switched on, joined by '+'; "" when none is.
  std::string switchedOn(const std::vector<std::string>& names) {
    std::string on;
    for (const std::string& n : names)
      if (shown(n)) on += (on.empty() ? "" : "+") + n;
    return on;
  }
  std::string traced(std::string_view event) {
    std::string all;
    for (const std::string& line : events(event)) all += line.substr(line.find("\"event\"")) + "\n";
    return all;
  }

  PlayerScript* ps;
  ThirdPersonController* controller;
  Animator* animator;
};

}  // namespace aw::test
