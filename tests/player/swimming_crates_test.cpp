// The player's non-combat duties: the swim blend, carrying and dropping crates, blocked-area
// notices and the story volume the player stands in.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "platform/physics.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::json;

// Water to the north, a barrier to the east, a crate to the west, two story volumes to the south;
// the action button picks up and drops.
void addWorld(json& scene) {
  // Each box reaches half its size from its centre. The water spans z 17 to 23 with its top at y
  // 0.3, above the feet of a player standing at y 0. StoryA covers z -22 to -18 and StoryB z -25
  // to -21, so they share only the strip from -22 to -21.
  test::addObjects(
      scene,
      {R"({"name":"Harbour","tag":"Water","position":[0,-0.2,20],"components":[{"type":"BoxCollider","size":[6,1,6]}]})",
       R"({"name":"Pier is closed","tag":"blockedArea","position":[20,1,0],"components":[{"type":"BoxCollider","size":[1,2,4]}]})",
       R"({"name":"D_Crate","position":[-20,0.5,1.2],"components":[{"type":"BoxCollider","size":[0.8,0.8,0.8]},{"type":"Rigidbody"}]})",
       R"({"id":"blocked","name":"BlockedAreaText","active":false,"children":[{"name":"Text","components":[{"type":"Text"}]}]})",
       R"({"name":"StoryA","position":[0,0,-20],"components":[{"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[4,2,4]},
               {"type":"TriggerActionScript_Old","activatorTags":["Player"]}]})",
       R"({"name":"StoryB","position":[0,0,-23],"components":[{"type":"BoxCollider","isTrigger":true,"center":[0,1,0],"size":[4,2,4]},
               {"type":"TriggerActionScript_Old","activatorTags":["Player"]}]})"});
  // The notice is found by its id, "blocked", so this value and the id given to BlockedAreaText
  // above must stay the same.
  test::setFields(scene, "UIController", "UIController", R"({"blockedAreaText":"blocked"})");
  // A named std::function lets the lambda call itself for nested children, since the button may
  // sit at any depth of the scene tree. It captures itself by reference and is used only while
  // this function runs.
  std::function<void(json&)> wire = [&](json& list) {
    for (json& o : list) {
      if (o["name"] == "ActionButton")
        for (json& c : o["components"])
          if (c["type"] == "Button")
            c["onClick"] = json::parse(R"([{"target":"player","type":"PlayerScript","op":"DynamicActionButton"}])");
      if (o.contains("children")) wire(o["children"]);
    }
  };
  wire(scene["objects"]);
}

class PlayerWorld : public ::testing::Test {
 protected:
  // Moves the player in one jump, not by stick input, then runs frames so that contacts at the new
  // place are noticed and those at the old one end. Nothing between the two places is touched.
  void walkTo(Vec3 p, int frames = 3) {
    f.object("Player").transform().setPosition(p);
    f.run(frames);
  }
  float swim() { return f.animator->getFloat("Swim"); }

  CombatFixture f{addWorld};
};

TEST_F(PlayerWorld, TouchingWaterClearsTheCrouchAndBlendsIntoSwimmingInTenSteps) {
  f.controller->isCrouching = true;
  f.controller->walkOnly = true;
  f.object("Player").transform().setPosition({0, 0, 20});
  int frames = 0;
  // The cap of 30 frames turns a blend that never finishes into a failed expectation instead of an
  // endless loop.
  while (f.ps->swimAnimatorValue < 1 && frames < 30) {
    f.run();
    ++frames;
    // The crouch has to be gone after the very first frame, not only once the blend is complete.
    if (frames == 1) {
      EXPECT_FALSE(f.controller->isCrouching);
    }
  }
  EXPECT_EQ(swim(), 1);
  EXPECT_EQ(f.ps->swimAnimatorValue, 1);
  EXPECT_FALSE(f.controller->walkOnly);
  EXPECT_LE(frames, 12) << "ten steps of 0.1, one a frame";
  // Fewer than ten frames would mean steps larger than 0.1. The upper bound of 12 leaves two
  // frames for the contact to be noticed.
  EXPECT_GE(frames, 10);
}

TEST_F(PlayerWorld, LeavingWaterHalfWayBlendsBackFromTheValueReached) {
  f.object("Player").transform().setPosition({0, 0, 20});
  f.run(6);  // a few steps in
  float reached = swim();
  // These bounds only make sure the blend is caught midway. At either end the test could not tell
  // a return from the value reached from a return that starts at 0 or 1.
  ASSERT_GT(reached, 0.15f);
  ASSERT_LT(reached, 0.85f);
  // A single frame, so that the first value after leaving the water is seen before later steps can
  // hide a jump.
  walkTo({0, 0, 0}, 1);
  float previous = swim();
  EXPECT_LE(previous, reached + 1e-6f) << "no jump up to 1 first";
  int frames = 0;
  while (swim() > 0 && frames < 30) {
    f.run();
    ++frames;
    // The value may stand still for a frame but must not rise again on its way down.
    EXPECT_LE(swim(), previous);
    previous = swim();
  }
  EXPECT_EQ(swim(), 0);
  EXPECT_EQ(f.ps->swimAnimatorValue, 0);
  // A full blend takes ten steps. Starting below 0.85 it needs fewer, so reaching ten would mean
  // it had restarted from 1.
  EXPECT_LT(frames, 10);
}

TEST_F(PlayerWorld, TheActionButtonPicksUpTheCrateAtHandAndDropsItAgain) {
  SceneObject& crate = f.object("D_Crate");
  auto& body = f.component<Rigidbody>("D_Crate");
  // The crate's near face is at z 1.2 - 0.4 = 0.8, within reach of a player standing at z 0.
  walkTo({-20, 0, 0});
  ASSERT_TRUE(f.shown("ActionButton")) << "the zone found the crate";

  f.controller->isCrouching = true;
  f.press("ActionButton");
  EXPECT_FALSE(f.ps->inDynamicAction) << "crouched, there is no pick-up";
  f.controller->isCrouching = false;
  f.press("ActionButton");
  EXPECT_TRUE(f.ps->inDynamicAction);
  // While carried, the crate follows its parent: its body is kinematic and its collider off. The
  // drop below has to undo both, and the parenting too.
  EXPECT_TRUE(body.isKinematic());
  EXPECT_FALSE(f.component<BoxCollider>("D_Crate").enabled());
  EXPECT_EQ(crate.parent(), &f.object("Player"));
  EXPECT_EQ(crate.transform().localPosition(), (Vec3{0, 1.5f, 0.2f}));
  // The crate is tilted by -12 degrees, which reads as 348 because the angle is given in the range
  // 0 to 360.
  EXPECT_NEAR(crate.transform().localEulerAngles().x, 348, 1e-3f);
  EXPECT_TRUE(f.animator->getBool("InDynamicAction"));
  EXPECT_EQ(f.animator->getFloat("PickCrate"), 1);
  EXPECT_TRUE(f.controller->walkOnly);

  // This is far from where the crate was found, so the button can no longer depend on a crate
  // lying nearby.
  walkTo({-20, 0, 5});
  EXPECT_TRUE(f.shown("ActionButton")) << "kept for the drop while carrying";
  // The same crouch that blocked the pick-up must not block the drop, or the player could be stuck
  // with the crate.
  f.controller->isCrouching = true;
  f.press("ActionButton");
  EXPECT_FALSE(f.ps->inDynamicAction) << "carrying, the button always drops";
  EXPECT_FALSE(body.isKinematic());
  EXPECT_TRUE(f.component<BoxCollider>("D_Crate").enabled());
  EXPECT_EQ(crate.parent(), nullptr);
  // The player stands unrotated at z 5 and the crate was held 0.2 ahead, so it is let go at 5.2
  // and keeps its world position when it loses its parent.
  EXPECT_NEAR(crate.transform().position().z, 5.2f, 1e-3f) << "where it was carried";
  EXPECT_FALSE(f.animator->getBool("InDynamicAction"));
  EXPECT_EQ(f.animator->getFloat("PickCrate"), 0);
  EXPECT_FALSE(f.controller->walkOnly);
  f.run(60);
  EXPECT_LT(crate.transform().position().y, 1) << "it falls";
}

// A carried crate that is destroyed (say, blown up in the player's hands): the drop still ends the
// carrying, which would otherwise leave the player walking and unable to fight.
TEST_F(PlayerWorld, ACarriedCrateDestroyedMeanwhileStillEndsTheCarrying) {
  walkTo({-20, 0, 0});
  f.press("ActionButton");
  ASSERT_TRUE(f.ps->inDynamicAction);
  Scene::destroy(f.object("D_Crate"));
  f.run();
  // Called directly and not through the button, so the result does not depend on whether the
  // button is still shown once the crate is gone.
  f.ps->DynamicActionButton();
  EXPECT_FALSE(f.ps->inDynamicAction);
  EXPECT_FALSE(f.controller->walkOnly);
}

TEST_F(PlayerWorld, ABarrierShowsItsNameWhileThePlayerTouchesIt) {
  // The barrier spans x 19.5 to 20.5, so the player's centre is on its near face and his capsule
  // reaches into it.
  walkTo({19.5f, 0, 0});
  EXPECT_TRUE(f.shown("BlockedAreaText"));
  EXPECT_EQ(f.text("Text"), "Pier is closed") << "the barrier's name is the message";
  walkTo({0, 0, 0});
  EXPECT_FALSE(f.shown("BlockedAreaText"));
  EXPECT_EQ(f.text("Text"), "");
}

TEST_F(PlayerWorld, TheStoryVolumeThePlayerStandsInReachesTheMissionManager) {
  GameManager& gm = f.component<GameManager>("GameManager");
  walkTo({0, 0, -20});
  // Looks the component up by its type name and yields a base pointer, which is why the manager's
  // reference is cast to Component before comparing.
  auto story = [&](std::string_view name) { return f.object(name).getComponent("TriggerActionScript_Old"); };
  EXPECT_EQ(static_cast<Component*>(gm.currentAreaOfBreak.get()), story("StoryA"));
  walkTo({0, 0, -21.8f});  // in both
  // StoryB was entered last and replaces StoryA, although the player has not left A yet.
  EXPECT_EQ(static_cast<Component*>(gm.currentAreaOfBreak.get()), story("StoryB"));
  // At z -23 the player is out of A, which ends at -22, but still inside B. He entered B earlier,
  // so no new entry sets the area again after A's exit clears it.
  walkTo({0, 0, -23});
  EXPECT_EQ(gm.currentAreaOfBreak.get(), nullptr) << "leaving A empties it, though B is still around";
}

}  // namespace
}  // namespace aw
