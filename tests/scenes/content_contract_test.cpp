// The bundled content's own contract, beyond what loading checks: every mission gives its
// manager and screen controller the scene data they use without looking, has the radar and
// minimap, lays its talk panels out for their typer, starts without a warning, and every action list of scenes and
// templates calls an operation its target has and starts by name only routines the target has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "camera/GUIManager.h"
#include "camera/Radar.h"
#include "camera/miniCameraScript.h"
#include "mission/AutoType.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/animation.h"
#include "platform/camera_rig.h"
#include "platform/character.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "support/scene_json.h"
#include "vehicles/VehicleEntry.h"
#include "world/TriggerActions.h"

namespace aw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = fs::path(ALLEYWAY_SOURCE_DIR) / "content";

json readJson(const fs::path& file) {
  return json::parse(test::readSourceFile(fs::relative(file, ALLEYWAY_SOURCE_DIR).string()));
}

std::vector<std::string> sceneNames() { return readJson(kContent / "project.json")["scenes"]; }

// ---------------------------------------------------------------------------------------------
// Missions: the references their manager and screen controller need.

// The components of a type on every object of the scene, active or not, in creation order.
template <class T>
std::vector<T*> allComponents() {
  std::vector<T*> out;
  Scene::forEachObject([&](SceneObject& o) {
    for (T* c : o.getComponents<T>()) out.push_back(c);
  });
  return out;
}

// The problems of one mission scene, each naming the field.
class MissionContract {
 public:
  std::vector<std::string> problems;

  void check(const GameManager& gm) {
    const SceneObject* player = gm.player.get();
    need(player, "GameManager.player");
    if (player) {
      need(player->getComponent<ThirdPersonController>(), "GameManager.player: a ThirdPersonController");
      need(player->getComponent("PlayerScript"), "GameManager.player: a PlayerScript");
      need(player->getComponent<Animator>(), "GameManager.player: an Animator");
      need(player->compareTag("Player"), "GameManager.player: the tag \"Player\"");
    }
    need(gm.player_Cam && gm.player_Cam->getComponent<Camera>(), "GameManager.player_Cam with a Camera");
    need(gm.uicontroller.get(), "GameManager.uicontroller");
    need(!gm.audioManager.empty(), "GameManager.audioManager: at least one sound source");
    for (std::size_t i = 0; i < gm.audioManager.size(); ++i)
      need(gm.audioManager[i].get(), "GameManager.audioManager[" + std::to_string(i) + "]");
    need(gm.directional_Light && gm.directional_Light->getComponent<Light>(),
         "GameManager.directional_Light with a Light");
    if (const UIController* ui = gm.uicontroller.get()) check(*ui, gm);
    checkRadarAndMinimap(gm);
    checkTalkPanels();
  }

 private:
  // Next empties a talk panel's first text widget and types the new line after what its typer's
  // widget holds: the typer's widget must come first, or a label is wiped and the lines run on.
  void checkTalkPanels() {
    for (const TriggerActionScript_Old* talk : allComponents<TriggerActionScript_Old>()) {
      const SceneObject* panel = talk->PointUI.get();
      const AutoType* typer = panel ? panel->getComponentInChildren<AutoType>(true) : nullptr;
      if (!typer) continue;
      const Text* first = panel->getComponentInChildren<Text>(true);
      need(first && &first->object() == &typer->object(), "TriggerActionScript_Old on " + talk->object().path() + ": " +
                                                              panel->path() +
                                                              " with its AutoType's text as its first text widget");
    }
  }

  // The minimap camera sees the markers' layer alone and renders into the painted picture; the
  // cameras of the world leave the markers out; a radar marks the mission's points of interest.
  void checkRadarAndMinimap(const GameManager& gm) {
    const int radarLayer = Layers::nameToLayer("Radar"), invisibleLayer = Layers::nameToLayer("Invisible");
    const SceneObject* minimap = gm.minimapCam.get();
    const Camera* minimapCamera = minimap ? minimap->getComponent<Camera>() : nullptr;
    need(minimapCamera, "GameManager.minimapCam with a Camera");
    need(minimap && minimap->getComponent<miniCameraScript>(), "GameManager.minimapCam: a miniCameraScript");
    if (minimapCamera) {
      need(minimapCamera->cullingMask.bits == 1 << radarLayer,
           "GameManager.minimapCam: a culling mask of \"Radar\" alone");
      need(minimapCamera->targetTexture, "GameManager.minimapCam: a target texture");
    }
    std::vector<GUIManager*> painters = allComponents<GUIManager>();
    need(!painters.empty(), "a GUIManager");
    for (const GUIManager* painter : painters)
      need(minimapCamera && painter->MiniMapTexture == minimapCamera->targetTexture,
           "GUIManager on " + painter->object().path() + ": MiniMapTexture, the minimap camera's target texture");
    for (auto [field, ref] : std::initializer_list<std::pair<const char*, const Ref<SceneObject>*>>{
             {"player_Cam", &gm.player_Cam}, {"car_Cam", &gm.car_Cam}})
      if (const Camera* camera = *ref ? (*ref)->getComponent<Camera>() : nullptr)
        need(!camera->cullingMask.contains(radarLayer) && !camera->cullingMask.contains(invisibleLayer),
             std::string("GameManager.") + field + ": a culling mask without \"Radar\" and \"Invisible\"");
    std::vector<Radar*> radars = allComponents<Radar>();
    need(!radars.empty(), "a Radar");
    for (const Radar* radar : radars) {
      std::string where = "Radar on " + radar->object().path();
      need(radar->radarTemplate, where + ": radarTemplate");
      need(!radar->trackedObjects.empty(), where + ": a tracked object");
      for (std::size_t i = 0; i < radar->trackedObjects.size(); ++i)
        need(radar->trackedObjects[i].get(), where + ": trackedObjects[" + std::to_string(i) + "]");
    }
  }
  void check(const UIController& ui, const GameManager& gm) {
    need(ui.gm.get() == &gm, "UIController.gm: the scene's GameManager");
    for (auto [field, ref] : std::initializer_list<std::pair<const char*, const Ref<SceneObject>*>>{
             {"LevelCompletePanel", &ui.LevelCompletePanel},
             {"LevelFailedPanel", &ui.LevelFailedPanel},
             {"PausePanel", &ui.PausePanel},
             {"FadePanel", &ui.FadePanel},
             {"levelTitle", &ui.levelTitle},
             {"Tutorial_Intro_Panel", &ui.Tutorial_Intro_Panel}})
      need(*ref && (*ref)->getComponent<TweenPanel>(), std::string("UIController.") + field + " with a TweenPanel");
    for (auto [field, ref] : std::initializer_list<std::pair<const char*, const Ref<SceneObject>*>>{
             {"cash_text_UI", &ui.cash_text_UI},
             {"people_text_UI", &ui.people_text_UI},
             {"lockPick_Count_UI", &ui.lockPick_Count_UI}})
      need(*ref && (*ref)->getComponent<Text>(), std::string("UIController.") + field + " with a Text");
    need(ui.failReason_UI && ui.LevelFailedPanel &&
             ui.failReason_UI->transform().isChildOf(ui.LevelFailedPanel->transform()),
         "UIController.failReason_UI on the failed panel");
    need(ui.countdown_UI.get(), "UIController.countdown_UI");
    for (auto [field, ref] : std::initializer_list<std::pair<const char*, const Ref<SceneObject>*>>{
             {"controls", &ui.controls},
             {"InGameUI", &ui.InGameUI},
             {"loading", &ui.loading},
             {"blockedAreaText", &ui.blockedAreaText}})
      need(ref->get(), std::string("UIController.") + field);
  }
  template <class T>
  void need(const T& present, const std::string& what) {
    if (!present) problems.push_back(what + " is missing");
  }
};

class Missions : public ::testing::TestWithParam<int> {};

TEST_P(Missions, GiveTheManagerAndScreenControllerWhatTheyUseAndStartWithoutAWarning) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(GetParam()));
  SceneObject* manager = Scene::find("GameManager");
  ASSERT_NE(manager, nullptr) << "every scene after the front end is a mission, with its GameManager";
  auto* gm = manager->getComponent<GameManager>();
  ASSERT_NE(gm, nullptr) << "the object named GameManager has none";
  ASSERT_TRUE(Scene::find("UIController") != nullptr);
  MissionContract contract;
  contract.check(*gm);
  EXPECT_EQ(contract.problems, std::vector<std::string>{});
  f.runSeconds(6);  // through the title card and the intro
  for (const std::string& line : f.events("log")) EXPECT_NE(line.find(R"("level":"info")"), std::string::npos) << line;
}

// Once the intro is over, every point of interest carries its near and edge marker, one of them
// on the minimap's layer, and the minimap is painted, centred on the player.
TEST_P(Missions, MarkTheirPointsOfInterestAndPaintTheMinimapOverThePlayer) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(GetParam()));
  f.runSeconds(6);
  const int radarLayer = Layers::nameToLayer("Radar");
  for (const Radar* radar : allComponents<Radar>()) {
    ASSERT_EQ(radar->radarObjects.size(), radar->trackedObjects.size());
    ASSERT_EQ(radar->borderObjects.size(), radar->trackedObjects.size());
    for (std::size_t i = 0; i < radar->trackedObjects.size(); ++i) {
      const SceneObject* tracked = radar->trackedObjects[i].get();
      ASSERT_NE(tracked, nullptr);
      SCOPED_TRACE(tracked->path());
      ASSERT_TRUE(radar->radarObjects[i] && radar->borderObjects[i]);
      EXPECT_EQ(radar->radarObjects[i]->parent(), tracked);
      EXPECT_EQ(radar->borderObjects[i]->parent(), tracked);
      EXPECT_NE(radar->radarObjects[i]->layer() == radarLayer, radar->borderObjects[i]->layer() == radarLayer)
          << "exactly one of the two shows on the map";
    }
  }
  const GameManager& gm = f.component<GameManager>("GameManager");
  ASSERT_TRUE(gm.minimapCam && gm.player);
  Vec3 player = gm.player->transform().position(), minimap = gm.minimapCam->transform().position();
  // Set in world space under a turned parent: equal up to the rounding of the way back.
  EXPECT_NEAR(minimap.x, player.x, 1e-4f);
  EXPECT_NEAR(minimap.z, player.z, 1e-4f);
  auto draws = f.guiDraws();
  EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const auto& d) { return d.texture == "minimap"; }))
      << "the minimap is painted";
}

INSTANTIATE_TEST_SUITE_P(Bundled, Missions, ::testing::Range(1, static_cast<int>(sceneNames().size())),
                         [](const ::testing::TestParamInfo<int>& info) { return sceneNames()[info.param]; });

// How the player's camera shows him: whether head and feet are on the screen, how much of the
// screen's height he takes, and whether the line from the camera to his head is clear of walls.
struct PlayerView {
  bool onScreen = false;
  float share = 0;
  bool clear = false;
};

PlayerView viewOfThePlayer(const GameManager& gm) {
  const Camera& camera = *gm.player_Cam->getComponent<Camera>();
  Vec3 feet = gm.player->transform().position(), head = feet + Vec3{0, 1.8f, 0};
  Vec3 low = camera.worldToScreenPoint(feet), high = camera.worldToScreenPoint(head);
  auto onScreen = [](Vec3 p) {
    return p.z > 0 && p.x >= 0 && p.x <= static_cast<float>(Screen::width()) && p.y >= 0 &&
           p.y <= static_cast<float>(Screen::height());
  };
  RaycastHit hit;
  return {onScreen(low) && onScreen(high), (high.y - low.y) / static_cast<float>(Screen::height()),
          !Physics::linecast(camera.transform().position(), head, hit, Layers::mask({"Default", "Ground"}))};
}

// On foot the player is seen from behind, a good part of the screen high, with no wall between
// him and the camera: when the intro ends, after a walk ahead and once the camera has swung round
// behind him where he stopped; the minimap under the camera still looks down on him from above.
class FollowedMissions : public ::testing::TestWithParam<int> {};

TEST_P(FollowedMissions, ShowThePlayerFromBehindClearOfTheWalls) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(GetParam()));
  f.setInput(R"([{"at":6,"action":"press","button":"TutorialOkButton"},
    {"at":6.5,"action":"hold","axis":"Vertical","value":1},{"at":7.5,"action":"release","axis":"Vertical"},
    {"at":7.5,"action":"hold","axis":"Horizontal","value":1},{"at":7.8,"action":"release","axis":"Horizontal"}])");
  const GameManager& gm = f.component<GameManager>("GameManager");
  ASSERT_TRUE(gm.player && gm.player_Cam);
  const auto* rig = gm.player_Cam->getComponent<ThirdPersonCamera>();
  ASSERT_TRUE(rig && rig->target.get() == gm.player.get()) << "the player camera follows the player";
  for (double at : {6.4, 7.5, 10.0}) {
    f.runSeconds(at - Time::realtimeAsDouble());
    SCOPED_TRACE(at);
    PlayerView view = viewOfThePlayer(gm);
    EXPECT_TRUE(view.onScreen);
    EXPECT_GT(view.share, 0.12f) << "not a few pixels";
    EXPECT_LT(view.share, 0.6f);
    EXPECT_TRUE(view.clear) << "no wall in between";
  }
  const Transform& minimap = gm.minimapCam->transform();
  EXPECT_GT(Vec3::dot(minimap.forward(), Vec3::down()), 0.999f) << "the minimap looks straight down";
  EXPECT_GT(minimap.position().y, gm.player->transform().position().y + 10) << "from above the markers";
  Vec3 behind = gm.player->transform().position() - gm.player_Cam->transform().position();
  EXPECT_GT(Vec3::dot(Vec3{behind.x, 0, behind.z}.normalized(), gm.player->transform().forward()), 0.99f)
      << "once he stands, the camera looks the way he faces";
}

INSTANTIATE_TEST_SUITE_P(Bundled, FollowedMissions, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return sceneNames()[info.param]; });

// Getting out of the car or off the raft hangs the minimap back over the player, looking down.
class VehicleMissions : public ::testing::TestWithParam<int> {};

TEST_P(VehicleMissions, HangTheMinimapBackLookingDownWhenThePlayerGetsOut) {
  test::SceneFixture f{test::bundledContent};
  ASSERT_TRUE(f.load(GetParam()));
  f.runSeconds(1);
  std::vector<VehicleEntry*> entries = allComponents<VehicleEntry>();
  ASSERT_FALSE(entries.empty());
  SceneObject& vehicle = entries.front()->transform().root().object();
  const GameManager& gm = f.component<GameManager>("GameManager");
  entries.front()->DriveMode(vehicle, true);
  f.runFrames(2);
  entries.front()->DriveMode(vehicle, false);
  f.runFrames(2);
  const Transform& minimap = gm.minimapCam->transform();
  EXPECT_EQ(minimap.parent(), &gm.player_Cam->transform());
  EXPECT_GT(Vec3::dot(minimap.forward(), Vec3::down()), 0.999f) << "the minimap looks straight down";
  EXPECT_GT(minimap.position().y, gm.player->transform().position().y + 10) << "from above the markers";
}

INSTANTIATE_TEST_SUITE_P(Bundled, VehicleMissions, ::testing::Values(6, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return sceneNames()[info.param]; });

// ---------------------------------------------------------------------------------------------
// Action lists of every scene, as loaded with its templates placed, and of every template.

struct ContentFile {
  fs::path path;
  int scene = -1;  // the build index of a scene
};
void PrintTo(const ContentFile& f, std::ostream* os) { *os << f.path.filename(); }

std::vector<ContentFile> sceneAndTemplateFiles() {
  std::vector<ContentFile> out;
  std::vector<std::string> scenes = sceneNames();
  for (std::size_t i = 0; i < scenes.size(); ++i)
    out.push_back({kContent / "scenes" / (scenes[i] + ".json"), static_cast<int>(i)});
  for (const auto& entry : fs::directory_iterator(kContent / "templates")) out.push_back({entry.path()});
  return out;
}

// Whether a scene file places the template: its references may then reach the placing scene.
bool placedByAScene(const std::string& name) {
  for (const auto& entry : fs::directory_iterator(kContent / "scenes")) {
    std::ifstream in(entry.path());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.find("\"template\": \"" + name + "\"") != std::string::npos) return true;
  }
  return false;
}

// The objects of a file by id, and every action call in it with the path of its owner.
// A member list of an object, or none; a reference into the file, which the walk keeps pointers to.
const json& list(const json& o, const char* key) {
  static const json none = json::array();
  return o.contains(key) ? o[key] : none;
}

struct Walk {
  std::map<std::string, const json*> byId;
  std::vector<std::pair<std::string, const json*>> calls;

  void object(const json& o, const std::string& path) {
    if (o.contains("id")) byId[o["id"]] = &o;
    std::string here = path.empty() ? o["name"].get<std::string>() : path + "/" + o["name"].get<std::string>();
    for (const json& c : list(o, "components")) value(c, here + ": " + c["type"].get<std::string>());
    for (const json& child : list(o, "children")) object(child, here);
  }
  void value(const json& v, const std::string& where) {
    if (v.is_object() && v.contains("op") && v.contains("target")) calls.emplace_back(where, &v);
    if (v.is_structured())
      for (const json& e : v) value(e, where);
  }
};

bool hasComponent(const json& object, const TypeInfo& type) {
  for (const json& c : list(object, "components"))
    if (const TypeInfo* t = TypeRegistry::global().find(c["type"].get<std::string>()); t && t->isA(type)) return true;
  return false;
}

class ActionLists : public ::testing::TestWithParam<ContentFile> {
 protected:
  test::SceneFixture registersTheTypes{test::bundledContent};
};

TEST_P(ActionLists, CallOperationsTheirTargetsHaveAndStartRoutinesTheyHave) {
  const ContentFile& param = GetParam();
  json file = param.scene >= 0 ? json::parse(registersTheTypes.printedScene(param.scene)) : readJson(param.path);
  const bool placed = param.scene < 0 && placedByAScene(param.path.stem().string());
  Walk walk;
  if (file.contains("objects"))
    for (const json& o : file["objects"]) walk.object(o, "");
  else
    walk.object(file, "");
  for (auto& [where, call] : walk.calls) {
    SCOPED_TRACE(where + ": " + call->dump());
    const TypeInfo* type = TypeRegistry::global().find(call->value("type", ""));
    ASSERT_NE(type, nullptr);
    const OperationInfo* op = type->operation(call->value("op", ""));
    ASSERT_NE(op, nullptr);
    auto target = walk.byId.find(call->value("target", ""));
    if (placed && target == walk.byId.end()) continue;  // checked in the scenes that place it
    ASSERT_NE(target, walk.byId.end()) << "the target is no object of this file";
    EXPECT_TRUE(type->isSceneObject || hasComponent(*target->second, *type)) << "the target has no " << type->name;
    // A routine started by name must be one of the target's.
    if (op->name == "StartRoutine" && call->contains("arg")) {
      EXPECT_NE(type->routine((*call)["arg"].get<std::string>()), nullptr) << type->name << " has no such routine";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bundled, ActionLists, ::testing::ValuesIn(sceneAndTemplateFiles()),
                         [](const ::testing::TestParamInfo<ContentFile>& info) {
                           std::string name = info.param.path.parent_path().filename().string() + "_" +
                                              info.param.path.stem().string();
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
}  // namespace aw
