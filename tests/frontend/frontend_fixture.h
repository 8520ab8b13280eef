// The small front-end scene (frontend_fixture.json) with every object the front end's behaviours
// touch, eight stand-in missions with a player, and a fixture that plays them.
#pragma once

#include <nlohmann/json.hpp>

#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw::test {

inline nlohmann::json frontEndScene() {
  return nlohmann::json::parse(readSourceFile("tests/frontend/frontend_fixture.json"));
}

// The front end without its splash: tests of the menu switch it on themselves (startMenu).
inline nlohmann::json menuScene() {
  nlohmann::json scene = frontEndScene();
  sceneObject(scene, "Splash")["active"] = false;
  return scene;
}

// A mission as the front end sees one: a scene with a player whose controller owns play's time.
inline const char* kStandInMission = R"({"objects":[
  {"name":"Player","tag":"Player","components":[{"type":"ThirdPersonController"}]},
  {"name":"MissionMarker"}]})";

class FrontEnd : public SceneFixture {
 public:
  // `files` adds to the content (or replaces the project file).
  explicit FrontEnd(const nlohmann::json& scene = frontEndScene(), std::map<std::string, std::string> files = {})
      : SceneFixture(scenes(scene), withAssets(std::move(files))) {}
  // A well-formed front end logs no warnings or errors.
  ~FrontEnd() { EXPECT_EQ(diagnostics.str(), ""); }

  // Loads the front end as a player who answered the consent question before.
  void loadAnswered() {
    Store::setInt(StoredKeys::showConsent, 1);
    EXPECT_TRUE(load(0));
  }
  // What the splash does at its end: the main menu's screen and the menu's object come on.
  void startMenu() {
    loadAnswered();
    object("MainMenuPanel").setActive(true);
    object("Mainmenu").setActive(true);
    runFrame();
  }

  MainMenuController& menu() { return component<MainMenuController>("Mainmenu"); }
  bool panelOpen(std::string_view name) { return component<TweenPanel>(name).isOpen(); }
  bool interactable(std::string_view name) { return component<Button>(name).interactable; }
  bool on(std::string_view name) { return object(name).activeInHierarchy(); }
  // Requests to the ad dispatcher of that kind (and placement, when given).
  std::size_t adRequests(std::string_view kind, int placement = -1) const {
    std::string part = kind.empty() ? std::string() : "\"kind\":\"" + std::string(kind) + "\"";
    std::size_t n = 0;
    for (const std::string& line : events("ad_request"))
      if (line.find(part) != std::string::npos &&
          (placement < 0 || line.find("\"placement\":" + std::to_string(placement)) != std::string::npos))
        ++n;
    return n;
  }
  // Times the ad dispatcher was started, with that consent ("true", "false") when given.
  std::size_t adsStarted(std::string_view consent = {}) const {
    return count("log", "Ads: user consent " + std::string(consent));
  }
  // Lines of an event whose text holds `part`.
  std::size_t count(std::string_view event, std::string_view part = {}) const {
    std::size_t n = 0;
    for (const std::string& line : events(event))
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

 private:
  static std::map<std::string, std::string> withAssets(std::map<std::string, std::string> files) {
    files.emplace("assets.json", R"({"clips":[{"name":"click","length":0.1}]})");
    return files;
  }
  static std::vector<std::string> scenes(const nlohmann::json& frontEnd) {
    std::vector<std::string> all(9, kStandInMission);
    all[0] = frontEnd.dump();
    return all;
  }
};

}  // namespace aw::test
