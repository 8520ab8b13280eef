// Plays the bundled seventh mission headless: the three guards on the quay fought down open the
// mooring gate, and the raft paddled round the moored barges and past the patrol launch's light
// to the boathouse wins it; drifting into the launch's light, or sticking at the first barge until
// the patrol sweeps the canal, fails it; rushing past the guards to the shut gate gets the player
// killed.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "platform/camera_rig.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "scenes/mission_scene.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

// Plays scripted input timelines against the seventh scene and checks panels, objects and traced
// events at chosen moments. The base's SetUp loads the scene into a new fixture for each test, so
// no test sees another's trace. Time moves only through runSeconds, so each check's moment is the
// sum of the calls before it, and adding or changing one shifts all the later checks.
class MissionSeven : public test::MissionScene {
 protected:
  MissionSeven() : MissionScene(7) {}
  // Counts the matching trace lines, each adding 0 or 1. The closing quote in the search text
  // makes the name match whole, so "LevelComplete" does not count a longer name that starts with
  // it.
  int ends(std::string_view routine) {
    int n = 0;
    for (const std::string& r : f.events("routine"))
      n += r.find("\"name\":\"" + std::string(routine) + "\"") != std::string::npos;
    return n;
  }
  // Plain text search over the event's joined lines: a part spanning two fields matches only if
  // the trace writes them side by side in that order.
  bool tracedHas(std::string_view event, std::string_view part) {
    return traced(event).find(part) != std::string::npos;
  }
  // Pins the failure to a one-second window: with 138.5 the panel must be shut at 138.5 s and open
  // at 139.5 s. Call it first in a test, as `before` is counted from the current time. The
  // boathouse still active shows that the goal did not fire.
  void failsWith(const char* playthrough, double before, const char* reason) {
    f.setInput(test::readSourceFile(std::string("content/playthroughs/") + playthrough));
    f.runSeconds(before);
    EXPECT_FALSE(open("LevelFailedPanel"));
    f.runSeconds(1);
    EXPECT_TRUE(open("LevelFailedPanel"));
    EXPECT_FALSE(open("LevelCompletePanel"));
    EXPECT_EQ(f.component<Text>("FailReason").text(), reason);
    EXPECT_TRUE(f.object("Boathouse").activeSelf());
    EXPECT_EQ(f.diagnostics.str(), "");
  }
};

TEST_F(MissionSeven, TheGuardsDownTheRaftPaddledPastBargesAndLaunchToTheBoathouseWins) {
  f.setInput(test::readSourceFile("content/playthroughs/mission7_win.json"));
  f.runSeconds(41);
  EXPECT_TRUE(f.object("MooringGate").activeSelf()) << "two guards down: the gate still shut";
  f.runSeconds(1);
  EXPECT_FALSE(f.object("MooringGate").activeSelf()) << "the third down opens it";
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "3 / 3");
  EXPECT_FALSE(open("LevelCompletePanel")) << "the fight is not the goal";
  f.runSeconds(6);
  EXPECT_FALSE(f.object("Player").activeSelf()) << "aboard";
  EXPECT_TRUE(f.object("Rider").activeSelf());
  EXPECT_TRUE(f.component<FollowCamera>("RaftCamera").enabled());
  EXPECT_FALSE(f.component<ThirdPersonCamera>("PlayerCamera").enabled());
  // 41 + 1 + 6 = 48 s have run by now, so the win must come between 149 s and 150 s.
  f.runSeconds(101);
  EXPECT_FALSE(open("LevelCompletePanel"));
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_FALSE(open("LevelFailedPanel"));
  EXPECT_FALSE(f.object("Boathouse").activeSelf()) << "the goal fires once";
  EXPECT_EQ(ends("LevelComplete"), 1);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 8);

  for (const char* guard : {"QuayGuardA", "QuayGuardB", "QuayGuardC"}) {
    SCOPED_TRACE(guard);
    EXPECT_TRUE(tracedHas(
        "detected", std::string("\"object\":\"") + guard + "\",\"volume\":\"" + guard + "/EnemyVision/FrontVision\""));
    EXPECT_TRUE(tracedHas("melee_hit", std::string("\"target\":\"") + guard + "\""));
  }
  // Guard A is left out here: the run need not have him land a blow.
  EXPECT_TRUE(tracedHas("hit", R"("by":"QuayGuardB/rightforearm/Bat")"));
  EXPECT_TRUE(tracedHas("hit", R"("by":"QuayGuardC/rightforearm/Pistol")"));
  EXPECT_TRUE(tracedHas("text", R"("object":"Canvas/InGameUI/GoalText","text":"The boathouse: paddle in.")"))
      << "the raft's hull reads the canal's notes";
  EXPECT_TRUE(f.object("SearchlightBeam").activeSelf()) << "kept out of the launch's light";
  EXPECT_FALSE(f.events("sound").empty());
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionSeven, DriftingIntoThePatrolLaunchsLightFails) {
  failsWith("mission7_fail.json", 138.5, "The patrol launch's searchlight caught the raft");
}

TEST_F(MissionSeven, StuckAtTheFirstBargeWhenThePatrolSweepsFails) {
  failsWith("mission7_fail_time.json", 185.5, "Out of time");
}

TEST_F(MissionSeven, RushingPastTheGuardsToTheShutGateGetsThePlayerKilled) {
  failsWith("mission7_shortcut.json", 26, "You are dead");
  // Read at 27 s, after the failure, from the state failsWith left.
  EXPECT_TRUE(f.object("MooringGate").activeSelf());
  EXPECT_TRUE(f.events("vehicle").empty()) << "never aboard";
}

}  // namespace
}  // namespace aw
