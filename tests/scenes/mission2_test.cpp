// Plays the bundled second mission headless through its winning playthrough: Marco's typed
// conversation, the orders panel paged and closed, a crate carried and one dragged by touch into
// the loading bay, the Varga hands' fight at the west stack, their two crates carried back, level
// complete; and a crate brought to the bay before the orders, which counts for nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/StoredFlags.h"
#include "mission/mission_fixture.h"
#include "platform/animation.h"
#include "platform/character.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "player/PlayerScript.h"
#include "scenes/mission_scene.h"
#include "world/DynamicObjectsZone.h"
#include "world/TriggerActions.h"

namespace aw {
namespace {

// Each test starts with the winning timeline already set as input. A test that needs another route
// sets its own before its first runTo, so both start from the same loaded scene.
class MissionTwo : public test::MissionScene {
 protected:
  MissionTwo() : MissionScene(2) {}
  void SetUp() override {
    MissionScene::SetUp();
    f.setInput(test::readSourceFile("content/playthroughs/mission2_win.json"));
  }
  // Takes a moment on the real clock, not a duration: runTo(8.4) after runTo(6.3) runs about 2.1
  // s. Real time keeps counting while the orders panel holds the time scale at 0, so the targets
  // stay in step with the playthrough. They must increase through a test, or the duration turns
  // negative.
  void runTo(double realSeconds) { f.runSeconds(realSeconds - Time::realtimeAsDouble()); }
};

TEST_F(MissionTwo, TheWinningPlaythroughLoadsTheBayAndCompletesTheMission) {
  auto& gm = f.component<GameManager>("GameManager");
  auto& player = f.component<ThirdPersonController>("Player");
  runTo(6.3);
  EXPECT_TRUE(f.object("TalkPanel").activeSelf()) << "walked into Marco's volume";
  // Compares identity: the area the game manager holds must be the very script on MarcoZone. That
  // script is looked up by class name as a plain Component, hence the cast to the base.
  EXPECT_EQ(static_cast<Component*>(gm.currentAreaOfBreak.get()),
            f.object("MarcoZone").getComponent("TriggerActionScript_Old"));
  EXPECT_TRUE(f.component<Button>("OK").interactable);
  EXPECT_TRUE(player.lockMovement) << "held still for the talk";

  runTo(8.4);
  EXPECT_FALSE(f.object("Next").activeSelf()) << "the last of the four lines";
  EXPECT_EQ(f.events("conversation_line").size(), 3u);
  // 8.4 s and 8.6 s bracket the end of the talk: the last line still up, then the panel shut, the
  // player freed and the orders volume on.
  runTo(8.6);
  EXPECT_EQ(f.events("conversation_done").size(), 1u);
  EXPECT_FALSE(f.object("TalkPanel").activeSelf());
  EXPECT_FALSE(player.lockMovement);
  EXPECT_TRUE(f.object("OrdersZone").activeSelf());

  runTo(10.2);
  EXPECT_TRUE(open("OrdersPanel")) << "walked into the orders volume";
  EXPECT_EQ(Time::timeScale(), 0) << "the orders freeze play";
  EXPECT_FALSE(f.object("OrdersZone").activeSelf());
  EXPECT_TRUE(f.object("CrateHint").activeSelf());
  runTo(11.6);
  EXPECT_EQ(f.component<TriggerActionScript>("OrdersZone").text_Index, 3);
  EXPECT_FALSE(open("OrdersPanel"));
  // Play has to run again here, since the carrying and fighting below need game time to advance.
  EXPECT_EQ(Time::timeScale(), 1);

  auto& bay = f.component<DynamicObjectsZone>("LoadingBay");
  auto& ps = f.component<PlayerScript>("Player");
  runTo(13.6);
  EXPECT_TRUE(ps.inDynamicAction) << "the first crate picked up";
  // A carried crate hangs under the player in the hierarchy, so the parent's address is compared.
  EXPECT_EQ(f.object("D_Crate2").parent(), &f.object("Player"));
  runTo(19.2);
  EXPECT_FALSE(ps.inDynamicAction);
  EXPECT_EQ(bay.crates.size(), 1u) << "carried in";
  runTo(25.5);
  EXPECT_EQ(bay.crates.size(), 2u) << "the second dragged in by touch through the follow camera";

  // The Varga hands see him coming round the fence and fight for their crates.
  runTo(57);
  auto seen = f.events("detected");
  ASSERT_EQ(seen.size(), 3u);
  for (const std::string& e : seen) EXPECT_NE(e.find(R"("vision":"FrontVision")"), std::string::npos) << e;
  EXPECT_EQ(f.events("kill").size(), 3u);
  // The total of 4 already includes the foreman, who comes only once the bay is full.
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "3 / 4");
  EXPECT_FALSE(f.events("melee_hit").empty());
  auto hits = f.events("hit");
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const std::string& e) {
    return e.find(R"("by":"VargaHand2/rightforearm/Bat")") != e.npos;
  })) << "the Varga hand's bat lands";
  EXPECT_EQ(f.component<Text>("GoalText").text(), "The Varga hands are down: carry the two crates to the bay");

  runTo(98);
  EXPECT_EQ(bay.crates.size(), 3u);
  runTo(149.5);
  // Two crates of the yard and two taken from the Varga hands; filling the bay reports once and
  // does not win by itself.
  EXPECT_EQ(bay.crates.size(), 4u);
  EXPECT_TRUE(f.object("BayFullText").activeSelf());
  EXPECT_EQ(f.events("zone_complete").size(), 1u);
  EXPECT_FALSE(open("LevelCompletePanel"));

  // The loaded bay brings the foreman ashore off the Varga skiff: the mission ends with his fall.
  EXPECT_TRUE(f.object("VargaForeman").activeSelf());
  EXPECT_EQ(f.component<Text>("GoalText").text(), "Beat the Varga foreman off the skiff");
  runTo(168);
  EXPECT_FALSE(open("LevelCompletePanel"));
  runTo(169.6);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "4 / 4");
  // The earlier list is a copy from 57 s, before the foreman came, so it is fetched afresh.
  hits = f.events("hit");
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const std::string& e) {
    // The quote right after the forearm leaves out longer paths such as one ending in /Bat, so
    // only a bare-handed blow matches.
    return e.find(R"("by":"VargaForeman/rightforearm")") != e.npos;
  })) << "the foreman's fists land";
  EXPECT_TRUE(open("LevelCompletePanel"));
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 3);
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionTwo, ACrateBroughtBeforeTheOrdersIsNotCounted) {
  f.setInput(test::readSourceFile("content/playthroughs/mission2_shortcut.json"));
  runTo(17);
  EXPECT_TRUE(f.events("conversation_line").empty()) << "round Marco";
  // The bay is still inactive without the orders, so the crate brought there raises no crates
  // event.
  EXPECT_FALSE(f.object("LoadingBay").activeSelf());
  EXPECT_TRUE(f.events("crates").empty());
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionTwo, ItsCamerasFogsWaterAndDockworkerAreStaged) {
  // Stops short of the talk, which is under way by 6.3 s.
  runTo(6);
  auto renders = f.cameraRenders();
  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].camera, "PlayerCamera");
  EXPECT_TRUE(renders[0].environment.fog);
  // The player camera draws with its own density, 0.03, while the scene's setting reads 0.01 once
  // both cameras are done.
  EXPECT_FLOAT_EQ(renders[0].environment.fogDensity, 0.03f);
  EXPECT_EQ(renders[1].camera, "PlayerCamera/MiniMapCamera");
  EXPECT_FALSE(renders[1].environment.fog) << "the minimap renders clear";
  EXPECT_TRUE(RenderSettings::fog()) << "and puts the scene's fog back";
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);

  EXPECT_EQ(f.component<Animator>("Marco").getInteger("Pose"), 2);
  // An offset above 1 shows the scroll adds up without wrapping back into 0 to 1.
  EXPECT_GT(f.component<MeshRenderer>("Harbour").material().textureOffset.x, 1);
  EXPECT_FALSE(f.component<MeshRenderer>("YardFence").enabled());
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
