// The small mission scene with two cars (one locked), a drop-off zone, a raft with its goal, the
// car buttons and the minimap camera, played like a mission.
#pragma once

#include <nlohmann/json.hpp>

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "mission/mission_fixture.h"
#include "platform/physics.h"
#include "platform/sound.h"
#include "support/fixture.h"
#include "support/scene_json.h"
#include "vehicles/EnterCar.h"

namespace aw::test {

// The mission scene with the vehicles' objects (vehicle_fixture.json) and the car buttons.
inline nlohmann::json vehicleScene() {
  nlohmann::json scene = missionScene();
  nlohmann::json vehicles = nlohmann::json::parse(readSourceFile("tests/vehicles/vehicle_fixture.json"));
  // Appended before any reference into the scene is taken below, since growing this array may move
  // its elements.
  for (auto& o : vehicles["objects"]) scene["objects"].push_back(o);
  // Makes a button whose click calls the CarDoorButton on the same object: the target is the
  // button's own id. `call` is taken by value because it is completed here.
  auto button = [](const char* id, const char* name, bool active, nlohmann::json call) {
    call["target"] = id;
    call["type"] = "CarDoorButton";
    return nlohmann::json{
        {"id", id},
        {"name", name},
        {"active", active},
        {"components",
         {{{"type", "RectTransform"}}, {{"type", "Button"}, {"onClick", {call}}}, {{"type", "CarDoorButton"}}}}};
  };
  // A reference into `scene`, so the buttons pushed through it land in the scene that is returned.
  nlohmann::json& canvas = sceneObject(scene, "Canvas")["children"];
  canvas.push_back(button("enterButton", "EnterCarDoor_UI", false, {{"op", "enterexit"}, {"arg", true}}));
  canvas.push_back(button("lockButton", "LockPick_UI", false, {{"op", "PickCarLock"}}));
  canvas.push_back({{"id", "dropButton"}, {"name", "DropOffButton"}, {"active", false}});
  // The same operation as the enter button with the argument false. It sits under the vehicle
  // controls and is active itself, so it appears along with them.
  sceneObject(scene, "VehicleControls")["children"].push_back(
      button("exitButton", "ExitCarDoor_UI", true, {{"op", "enterexit"}, {"arg", false}}));
  // The values are the ids given above, not the object names.
  setFields(scene, "UIController", "UIController",
            R"({"EnterCarDoor_UI":"enterButton","ExitCarDoor_UI":"exitButton","LockPick_UI":"lockButton"})");
  setFields(scene, "GameManager", "GameManager", R"({"minimapCam":"minimap","car_Cam":"carCam"})");
  setFields(scene, "FadePanel", "TweenPanel", R"({"startOpen":true,"duration":3})");
  nlohmann::json& player = sceneObject(scene, "Player");
  // Kinematic: the tests place the player by hand, and forces do not move it. The capsule below
  // reaches from y = 0.1 to 1.9, just clear of ground at 0.
  player["components"].push_back({{"type", "Rigidbody"}, {"isKinematic", true}});
  player["components"].push_back(
      {{"type", "CapsuleCollider"}, {"center", {0, 1, 0}}, {"radius", 0.4}, {"height", 1.8}});
  sceneObject(scene, "PlayerCamera")["components"].push_back({{"type", "AudioListener"}});
  sceneObject(scene, "PlayerCamera")["components"].push_back({{"type", "ThirdPersonCamera"}, {"target", "player"}});
  return scene;
}

// Starts from the mission's files and replaces whole entries, so the new assets.json has to name
// every clip the scene needs, not just the vehicles' own. The splash clips' 0.4 s sets how many
// splashes the raft test counts in a second.
inline std::map<std::string, std::string> vehicleFiles() {
  auto files = missionFiles();
  files["assets.json"] =
      R"({"clips":[{"name":"cash","length":0.5},{"name":"click","length":0.1},{"name":"title","length":1},
                   {"name":"door","length":0.5},{"name":"lock","length":0.3},
                   {"name":"splash1","length":0.4},{"name":"splash2","length":0.4}]})";
  files["animators/Rower.json"] = readSourceFile("content/animators/Rower.json");
  files["project.json"] = R"({"scenes":["scene0"],"layers":{"8":"Ground","9":"Characters"},
                              "tags":["Player","Enemy","PlayerCar","LevelCompleteTarget"]})";
  return files;
}

class VehicleFixture : public SceneFixture {
 public:
  // A test can pass a changed copy of vehicleScene(); it is written out as text and loaded like a
  // scene file.
  explicit VehicleFixture(const nlohmann::json& scene = vehicleScene()) : SceneFixture({scene.dump()}, vehicleFiles()) {
    // EXPECT, because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_TRUE(load(0));
    gm = &component<GameManager>("GameManager");
    ui = &component<UIController>("UIController");
    runFrame();  // the first frame, frozen
  }
  // Any warning left at the end fails the test; one that provokes a warning must clear the stream
  // itself.
  ~VehicleFixture() { EXPECT_EQ(diagnostics.str(), ""); }

  // Puts the player there; triggers hear of it at the next physics step.
  void walkTo(Vec3 p) {
    object("Player").transform().setPosition(p);
    runFrames(3);
  }
  void press(std::string_view button) { component<Button>(button).press(); }
  // Looks at the object's own flag only: under an inactive parent it still says true.
  bool shown(std::string_view name) { return object(name).activeSelf(); }
  bool usable(std::string_view button) { return component<Button>(button).interactable; }
  // Null when the button has no car.
  SceneObject* carOf(std::string_view button) { return component<CarDoorButton>(button).currentCar.get(); }

  GameManager* gm;
  UIController* ui;
};

}  // namespace aw::test
