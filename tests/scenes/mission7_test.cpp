// Plays the bundled seventh mission headless: boarding the raft on the quay and paddling down the
// canal to the boathouse wins it; drifting into the canal wall until the patrol comes fails it.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "platform/camera_rig.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "scenes/mission_scene.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

class MissionSeven : public test::MissionScene {
 protected:
  MissionSeven() : MissionScene(7) {}
  int ends(std::string_view routine) {
    int n = 0;
    for (const std::string& r : f.events("routine"))
      n += r.find("\"name\":\"" + std::string(routine) + "\"") != std::string::npos;
    return n;
  }
};

TEST_F(MissionSeven, PaddlingDownTheCanalToTheBoathouseWins) {
  f.setInput(test::readSourceFile("content/playthroughs/mission7_win.json"));
  f.runSeconds(12);
  EXPECT_FALSE(f.object("Player").activeSelf()) << "aboard";
  EXPECT_TRUE(f.object("Rider").activeSelf());
  EXPECT_TRUE(f.component<FollowCamera>("RaftCamera").enabled());
  EXPECT_FALSE(f.component<ThirdPersonCamera>("PlayerCamera").enabled());
  f.runSeconds(14);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_FALSE(open("LevelFailedPanel"));
  EXPECT_FALSE(f.object("Boathouse").activeSelf()) << "the goal fires once";
  EXPECT_EQ(ends("LevelComplete"), 1);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 8);
  EXPECT_FALSE(f.events("sound").empty());
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionSeven, StuckAtTheCanalWallWhenThePatrolComes) {
  f.setInput(test::readSourceFile("content/playthroughs/mission7_fail.json"));
  f.runSeconds(65.5);
  EXPECT_FALSE(open("LevelFailedPanel"));
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelFailedPanel")) << "60 s after the tutorial's OK";
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_TRUE(f.object("Boathouse").activeSelf());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
