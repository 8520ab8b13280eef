// The small mission scene (mission_fixture.json) with every object the mission manager and the
// screen controller touch, and a fixture that plays it.
#pragma once

#include <nlohmann/json.hpp>

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/character.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw::test {

// The mission scene (mission_fixture.json beside the tests), for tests to vary before loading.
inline nlohmann::json missionScene() {
  return nlohmann::json::parse(readSourceFile("tests/mission/mission_fixture.json"));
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
