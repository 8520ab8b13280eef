// The small mission scene (mission_fixture.json) with every object the mission manager and the
// screen controller touch, and a fixture that plays it.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/character.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"

namespace aw::test {

// A file of the source tree, read at test time; a file that cannot be read fails the test.
inline std::string readSourceFile(const std::string& relative) {
  std::string path = std::string(ALLEYWAY_SOURCE_DIR) + "/" + relative;
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mission scene (mission_fixture.json beside the tests), for tests to vary before loading.
inline nlohmann::json missionScene() {
  return nlohmann::json::parse(readSourceFile("tests/mission/mission_fixture.json"));
}

// Merges `fields` into the component of that type on the root object of that name.
inline void setFields(nlohmann::json& scene, std::string_view object, std::string_view type, const char* fields) {
  for (auto& o : scene["objects"])
    if (o["name"] == object)
      for (auto& c : o["components"])
        if (c["type"] == type) c.update(nlohmann::json::parse(fields));
}

inline std::map<std::string, std::string> missionFiles() {
  return {{"assets.json",
           R"({"clips":[{"name":"cash","length":0.5},{"name":"click","length":0.1},{"name":"title","length":1}]})"},
          {"animators/Player.json", readSourceFile("content/animators/Player.json")}};
}

// Nine copies of the mission scene, so that any build index from 0 to 8 can be played.
class MissionFixture : public SceneFixture {
 public:
  explicit MissionFixture(int scene = 1, const nlohmann::json& content = missionScene())
      : SceneFixture(std::vector<std::string>(9, content.dump()), missionFiles()) {
    EXPECT_TRUE(load(scene));
    gm = &component<GameManager>("GameManager");
    ui = &component<UIController>("UIController");
    controller = &component<ThirdPersonController>("Player");
  }
  // A well-formed mission logs no warnings or errors.
  ~MissionFixture() { EXPECT_EQ(diagnostics.str(), ""); }

  // Past the intro's first frame, running.
  void play(int frames = 1) { runFrames(frames); }
  bool panelOpen(std::string_view name) { return component<TweenPanel>(name).isOpen(); }
  std::string text(std::string_view name) { return component<Text>(name).text(); }

  GameManager* gm;
  UIController* ui;
  ThirdPersonController* controller;
};

}  // namespace aw::test
