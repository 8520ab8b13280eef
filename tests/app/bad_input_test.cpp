// Bad values in the shipped missions and templates, through the command line: `check` and `run`
// agree on what is an error (numbers outside their registered ranges, faults of components that
// start disabled and of templates), and a mission that cannot be completed for an unset field
// says so as it starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/content_folder.h"
#include "engine/content.h"

namespace aw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Calls f on every component of that type on the object of that name, anywhere in the tree; on
// a template's instance of that name, f changes the root's component through the placement's
// `set`. Objects a placement adds to its instance's parts are searched too.
void forComponents(json& objects, const std::string& object, const std::string& type,
                   const std::function<void(json&)>& f) {
  for (json& o : objects) {
    // value(): reading "name" with [] would write a null one into an unnamed placement.
    bool named = o.value("name", "") == object;
    if (named && o.contains("template")) f(o["set"]["#" + type]);
    if (named && o.contains("components"))
      for (json& c : o["components"])
        if (c["type"] == type) f(c);
    if (o.contains("children")) forComponents(o["children"], object, type, f);
    if (o.contains("set"))
      for (json& part : o["set"])
        if (part.contains("children")) forComponents(part["children"], object, type, f);
  }
}

struct Case {
  std::string file;  // under content/
  std::string object, type;
  json fields;  // merged into the component
  std::string message;
  int checkCode, runCode;
  int scene;  // the one `run` plays
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.object << ": " << c.fields.dump(); }

class BadInput : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("aw-bad-input-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    for (const auto& [path, text] : ContentSource::embedded().files) write(path, text);
    // The models are files beside the content built in: the copy takes them along.
    if (std::optional<fs::path> shipped = contentFolderOnDisk(std::nullopt))
      fs::copy(*shipped / "models", dir / "content" / "models",
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& path, const std::string& text) {
    fs::create_directories((dir / "content" / path).parent_path());
    std::ofstream(dir / "content" / path) << text;
  }
  int run(const std::vector<std::string>& args) {
    err.str("");
    std::ostringstream out;
    return runCommandLine(args, out, err);
  }
  fs::path dir;
  std::ostringstream err;
};

TEST_P(BadInput, CheckAndRunAgreeAndNameTheFileObjectAndField) {
  const Case& c = GetParam();
  json doc = json::parse(ContentSource::embedded().files.at(c.file));
  json* objects = c.file.starts_with("templates/") ? nullptr : &doc["objects"];
  json single = json::array({doc});
  int found = 0;
  forComponents(objects ? *objects : single, c.object, c.type, [&](json& component) {
    component.update(c.fields);
    ++found;
  });
  ASSERT_GT(found, 0) << "no " << c.type << " on " << c.object;
  write(c.file, (objects ? doc : single[0]).dump());
  std::string content = (dir / "content").string();

  EXPECT_EQ(run({"check", content}), c.checkCode) << err.str();
  if (c.checkCode != 0) {
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_EQ(run({"run", "--content", content, "--scene", std::to_string(c.scene), "--seconds", "3", "--data-dir",
                 (dir / "data").string()}),
            c.runCode)
      << err.str();
  EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, BadInput,
    ::testing::Values(
        Case{"scenes/mission7.json",
             "Raft",
             "Rigidbody",
             {{"mass", 0.001}},
             "scenes/mission7.json: Raft: mass: must be from 0.01 to 100000, found 0.001",
             1,
             1,
             7},
        Case{"scenes/mission7.json",
             "Raft",
             "RaftController",
             {{"inputMultiplier", 2147483647}},
             "scenes/mission7.json: Raft: inputMultiplier: must be from 0 to 1000, found 2.14748e+09",
             1,
             1,
             7},
        Case{"scenes/mission6.json",
             "GetawayCar",
             "Rigidbody",
             {{"mass", 1e-30}},
             "scenes/mission6.json: GetawayCar (template Sedan): mass: must be from 0.01 to 100000, found 1e-30",
             1,
             1,
             6},
        Case{"scenes/mission2.json",
             "D_Crate1",
             "Dragable",
             {{"addHeightWhenClicked", 1e30}},
             "scenes/mission2.json: D_Crate1 (template DragCrate): addHeightWhenClicked: must be from 0 to 10, found "
             "1e+30",
             1,
             1,
             2},
        Case{"scenes/mission3.json",
             "Gunman1",
             "HandToHandCombat",
             {{"Hand2Hand_Attack_Speed", -1}},
             "Gunman1 (template GunFighter): Hand2Hand_Attack_Speed: must be above 0 and at most 3600, found -1",
             1,
             1,
             3},
        // Pools and counts: each would be made at start, and grow memory without bound.
        Case{"scenes/mission8.json",
             "PedestrianManager",
             "PedestrianManager",
             {{"noOfPeds", 2147483647}},
             "scenes/mission8.json: PedestrianManager: noOfPeds: must be from 0 to 256, found 2.14748e+09",
             1,
             1,
             8},
        Case{"scenes/mission8.json",
             "Traffic",
             "TrafficPool",
             {{"amountToPool", 2147483647}},
             "scenes/mission8.json: Traffic: amountToPool: must be from 0 to 256",
             1,
             1,
             8},
        // An action list's argument: a time scale past the largest would run away with the clock.
        Case{"scenes/mission2.json", "CloseOrdersButton", "Button",
             json::parse(R"({"onClick": [{"target": "gm", "type": "GameManager", "op": "PauseGame", "arg": 10000}]})"),
             "CloseOrdersButton: onClick[0].arg: must be from 0 to 100, found 10000", 1, 1, 2}));

// Templates are copied only as the game runs: `run` reports their faults as it starts, plays
// on, and exits with 1 as `check` does.
INSTANTIATE_TEST_SUITE_P(
    Templates, BadInput,
    ::testing::Values(Case{"templates/DeliveryVan.json",
                           "DeliveryVan",
                           "PooledTrack",
                           {{"trackSpeed", 2147483647}},
                           "templates/DeliveryVan.json: DeliveryVan: trackSpeed: must be from 0 to 100",
                           1,
                           1,
                           8},
                      Case{"templates/DeliveryVan.json",
                           "DeliveryVan",
                           "PooledTrack",
                           {{"trackSpeed", 9.5}},
                           "templates/DeliveryVan.json: DeliveryVan: trackSpeed: expected int, found float",
                           1,
                           1,
                           8},
                      Case{"templates/Car.json",
                           "Car",
                           "VehicleController",
                           {{"wheels", json::array()}},
                           "templates/Car.json: Car: VehicleController.wheels: needs at least 2 wheels, found 0",
                           1,
                           1,
                           6}));

// The getaway car starts disabled (it drives once the player gets in): its faults are found at
// load all the same.
INSTANTIATE_TEST_SUITE_P(
    DisabledComponents, BadInput,
    ::testing::Values(
        Case{"scenes/mission6.json",
             "GetawayCar",
             "VehicleController",
             {{"wheels", json::array()}},
             "scenes/mission6.json: GetawayCar (template Sedan): VehicleController.wheels: needs at least 2 wheels, "
             "found 0",
             1,
             1,
             6},
        Case{"scenes/mission6.json", "GetawayCar", "VehicleController",
             json::parse(R"({"wheels": [{"object": "getaway"}, {"object": "wheelFL"}]})"),
             "GetawayCar (template Sedan): VehicleController.wheels[0].object: is the car itself", 1, 1, 6},
        Case{"scenes/mission6.json",
             "GetawayCar",
             "VehicleController",
             {{"engineForce", -5000}},
             "scenes/mission6.json: GetawayCar (template Sedan): engineForce: must be from 0 to 100000, found -5000",
             1,
             1,
             6}));

// Fields a mission cannot be completed without: a warning as the scene starts, naming them.
INSTANTIATE_TEST_SUITE_P(
    DeadEnds, BadInput,
    ::testing::Values(Case{"scenes/mission6.json",
                           "GarageDropOff",
                           "CarStop",
                           {{"carDoorButton", nullptr}},
                           "CarStop on GarageDropOff: carDoorButton: not set",
                           0,
                           0,
                           6},
                      Case{"scenes/mission7.json",
                           "Raft",
                           "RaftController",
                           {{"player", nullptr}},
                           "RaftController on Raft: player: not set",
                           0,
                           0,
                           7},
                      Case{"scenes/mission3.json",
                           "WeaponShop",
                           "ShopUI_Root",
                           {{"PIM", nullptr}},
                           "ShopUI_Root on Canvas/InventoryPanel/WeaponShop: PIM: not set",
                           0,
                           0,
                           3},
                      Case{"scenes/mission8.json",
                           "Courier",
                           "RunCirclesNavRoute",
                           {{"stopWaypoint", 99}},
                           "RunCirclesNavRoute on Courier: stopWaypoint: 99 is outside the route of 5 waypoints",
                           0,
                           0,
                           8}));

}  // namespace
}  // namespace aw
