// A bundled mission loaded for a scene test, with its panels and traced events at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/tween.h"
#include "support/fixture.h"

namespace aw::test {

class MissionScene : public ::testing::Test {
 protected:
  explicit MissionScene(int scene) : scene_(scene) {}
  void SetUp() override { ASSERT_TRUE(f.load(scene_)); }

  bool open(std::string_view panel) { return f.component<TweenPanel>(panel).isOpen(); }
  // The traced events of a kind, each from its "event" key on, one per line.
  std::string traced(std::string_view event) {
    std::string all;
    for (const std::string& line : f.events(event)) all += line.substr(line.find("\"event\"")) + "\n";
    return all;
  }

  SceneFixture f{bundledContent};

 private:
  int scene_;
};

}  // namespace aw::test
