// Crate zones counting "D_" objects, and draggable bodies following the pointer.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "support/fixture.h"
#include "support/recorder.h"
#include "world/Dragable.h"
#include "world/DynamicObjectsZone.h"

namespace aw {
namespace {

using test::SceneFixture;

// Plays small scenes written as JSON and checks what the zone and the dragged crate did. The zone
// tests jump crates into a trigger at the origin, then read the zone's live crate list and the
// pings its events leave in the recorder. The drag tests turn world points into screen points
// through the scene's camera, feed them in as pointer input and measure how the crate moves. In
// both, the helpers follow a change with frames, so that physics can report it before the test
// looks.
std::string crate(const std::string& name, float x) {
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) +
         R"(,0.5,-10],"components":[{"type":"BoxCollider"},{"type":"Rigidbody","isKinematic":true}]})";
}

// The zone's box spans -2 to 2 in x and z, and the crates start outside it at z -10. Both event
// lists ping the same hook, so an exit list that fired would raise the very count the tests check.
class CrateZone : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::global().add<test::Recorder, Behaviour>("Recorder");
    ASSERT_TRUE(f.load());
    f.runFrame();
  }
  // A jump, not a slide: three frames run afterwards so that the zone has met or lost the body
  // before the caller checks.
  void moveTo(const std::string& name, Vec3 p) {
    f.object(name).transform().setPosition(p);
    f.runFrames(3);
  }
  void bringIn(const std::string& name) { moveTo(name, {0, 0.5f, 0}); }
  int fired() {
    auto m = test::moments();
    return static_cast<int>(std::count(m.begin(), m.end(), "Hook.Ping"));
  }
  std::vector<Ref<SceneObject>>& counted() { return f.component<DynamicObjectsZone>("Zone").crates; }

  SceneFixture f{{R"({"objects":[
    {"id":"hook","name":"Hook","components":[{"type":"Recorder"}]},
    {"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true,"size":[4,2,4]},
      {"type":"DynamicObjectsZone","Requiredcrates":3,
       "TriggerEnterEvents":[{"target":"hook","type":"Recorder","op":"Ping"}],
       "TriggerExitEvents":[{"target":"hook","type":"Recorder","op":"Ping"}]}]},)" +
                  crate("D_Crate1", -6) + "," + crate("D_Crate2", -4) + "," + crate("D_Crate3", -2) + "," +
                  crate("D_Crate4", 2) + "," + crate("Box", 4) + "," + crate("OldD_Barrel", 6) + "]}"}};
};

// The count goes 1, 2, 3 (fires), 4, then back to 3 and 2, and up to 3 again (fires). Firing takes
// an arrival that makes the count exactly the required number.
TEST_F(CrateZone, FiresOnTheRequiredArrivalAndAgainAfterOneLeavesAndAnotherArrives) {
  bringIn("D_Crate1");
  bringIn("D_Crate2");
  EXPECT_EQ(fired(), 0);
  bringIn("Box");
  EXPECT_EQ(counted().size(), 2u) << "a name without D_ is no crate";
  bringIn("D_Crate3");
  EXPECT_EQ(fired(), 1);
  bringIn("OldD_Barrel");
  EXPECT_EQ(counted().size(), 4u) << "D_ anywhere in the name counts";
  EXPECT_EQ(fired(), 1) << "not on the fourth";
  // The first of these takes the count from 4 to 3, the very number required, so firing on a leave
  // would show up here. The second brings it to 2, so that the next arrival makes 3 once more.
  moveTo("OldD_Barrel", {6, 0.5f, -10});
  moveTo("D_Crate3", {-2, 0.5f, -10});
  EXPECT_EQ(fired(), 1) << "leaving tests nothing, and the exit list never fires";
  bringIn("D_Crate4");
  EXPECT_EQ(fired(), 2);

  auto counts = f.events("crates");
  // Four arrivals, two leaves and one more arrival make seven changes; Box adds none. The last one
  // therefore reports 3 of 3.
  ASSERT_EQ(counts.size(), 7u);
  EXPECT_NE(counts.back().find(R"("zone":"Zone","count":3,"required":3)"), std::string::npos) << counts.back();
  EXPECT_EQ(f.events("zone_complete").size(), 2u);
  EXPECT_NE(f.trace.str().find("Remove Crates"), std::string::npos);
}

// A carried crate has its collider off, which reports no leave: it has left the zone, and dropped
// back in it counts once, not twice.
TEST_F(CrateZone, ACrateWhoseColliderIsSwitchedOffInsideHasLeft) {
  bringIn("D_Crate1");
  bringIn("D_Crate2");
  auto& collider = f.component<BoxCollider>("D_Crate2");
  // The crate does not move, so only the state of its collider can tell the zone that it has gone.
  collider.setEnabled(false);
  f.runFrames(2);
  EXPECT_EQ(counted().size(), 1u);
  collider.setEnabled(true);
  f.runFrames(2);
  EXPECT_EQ(counted().size(), 2u);
  f.object("D_Crate1").setActive(false);
  f.runFrames(2);
  ASSERT_EQ(counted().size(), 1u);
  EXPECT_EQ(counted()[0].get(), &f.object("D_Crate2"));
  // From the one crate left, these arrivals make 2 and then 3, so the event fires for the first
  // time here.
  bringIn("D_Crate3");
  bringIn("D_Crate4");
  EXPECT_EQ(fired(), 1);
}

// A top-down camera 20 above the ground: a screen point is the ground point beneath it.
constexpr const char* kYard = R"({"name":"Cam","tag":"MainCamera","position":[0,20,0],"rotation":[90,0,0],
   "components":[{"type":"Camera"}]},
  {"name":"Ground","components":[{"type":"BoxCollider","center":[0,-0.5,0],"size":[60,1,60]}]})";

class Dragging : public ::testing::Test {
 protected:
  // Both arguments are pasted into the JSON, so each must bring its own leading comma when not
  // empty: crateFields lands inside the Rigidbody entry, more behind the crate's object in the
  // list.
  explicit Dragging(const std::string& crateFields = "", const std::string& more = "")
      : f({std::string(R"({"objects":[)") + kYard + R"(,
          {"name":"D_Crate","position":[0,0.5,0],"components":[{"type":"BoxCollider"},
            {"type":"Rigidbody")" +
           crateFields + R"(},{"type":"Dragable","addHeightWhenClicked":0.25}]})" + more + "]}"}) {}
  void SetUp() override {
    ASSERT_TRUE(f.load());
    f.runSeconds(0.5);  // settled on the ground
    crate = &f.object("D_Crate").transform();
    drag = &f.component<Dragable>("D_Crate");
  }
  // The event is stamped with the present real time and a frame runs at once, so a caller can
  // check its effect as soon as this returns.
  void pointer(const char* action, Vec3 world) {
    Vec3 s = f.component<Camera>("Cam").worldToScreenPoint(world);
    f.setInput("[{\"at\":" + std::to_string(Time::realtimeAsDouble()) + ",\"action\":\"" + action +
               "\",\"x\":" + std::to_string(s.x) + ",\"y\":" + std::to_string(s.y) + "}]");
    f.runFrame();
  }
  // Largest horizontal move of a physics step while `frames` frames run, and the heights seen.
  float largestStep(int frames, float& lowest, float& highest) {
    float largest = 0;
    lowest = highest = crate->position().y;
    for (int i = 0; i < frames; ++i) {
      Vec3 before = crate->position();
      f.runFrame();
      Vec3 d = crate->position() - before;
      // Height is left out, so a lift or a fall does not count: a move of 0.3 in x and 0.4 in z
      // gives 0.5.
      largest = std::max(largest, std::sqrt(d.x * d.x + d.z * d.z));
      lowest = std::min(lowest, crate->position().y);
      highest = std::max(highest, crate->position().y);
    }
    return largest;
  }

  SceneFixture f;
  Transform* crate = nullptr;
  Dragable* drag = nullptr;
};

// The way from the origin to (6, 3) is about 6.7 units, at least 14 steps of 0.5. Within the 30
// frames the crate has to arrive without one larger step and without changing height.
TEST_F(Dragging, FollowsThePointerAtMostHalfAUnitAStepAtAFixedHeight) {
  float rest = crate->position().y;
  pointer("pointerDown", crate->position());
  ASSERT_TRUE(drag->canMove);
  EXPECT_FALSE(f.component<Rigidbody>("D_Crate").useGravity());
  EXPECT_NEAR(drag->yPos, rest + 0.25f, 1e-4f) << "lifted when pressed";
  pointer("pointerMove", {6, drag->yPos, 3});  // the screen point over that spot at the held height
  float lowest, highest;
  EXPECT_LE(largestStep(30, lowest, highest), 0.5f + 1e-4f);
  EXPECT_NEAR(lowest, drag->yPos, 1e-3f);
  EXPECT_NEAR(highest, drag->yPos, 1e-3f);
  EXPECT_NEAR(crate->position().x, 6, 0.05f);
  EXPECT_NEAR(crate->position().z, 3, 0.05f);

  pointer("pointerUp", {6, drag->yPos, 3});
  EXPECT_FALSE(drag->canMove);
  EXPECT_TRUE(f.component<Rigidbody>("D_Crate").useGravity());
  f.runSeconds(1);
  EXPECT_NEAR(crate->position().y, rest, 0.02f) << "with gravity it falls back";
}

class DraggingAlongAWall : public Dragging {
 protected:
  DraggingAlongAWall()
      : Dragging("", R"(,{"name":"Wall","position":[3,1,0],"components":[{"type":"BoxCollider","size":[1,2,6]}]})") {}
};

TEST_F(DraggingAlongAWall, PressedAgainstSomethingItOnlyCreeps) {
  drag->addHeightWhenClicked = 0;
  pointer("pointerDown", crate->position());
  pointer("pointerMove", {10, 0, 0});
  // The approach across open ground takes large steps, so it has to be over before the creeping
  // against the wall is measured.
  f.runSeconds(0.5);
  ASSERT_GT(drag->collisionCount, drag->normalCollisionCount) << "ground and wall";
  float lowest, highest;
  EXPECT_LE(largestStep(20, lowest, highest), 0.01f + 1e-3f);
  // The target is far enough away that the crate is still travelling after half a second; had it
  // arrived, its steps would be too small for the last check.
  pointer("pointerMove", {-10, 0, 0});
  f.runSeconds(0.5);
  EXPECT_EQ(drag->collisionCount, 1);
  EXPECT_GT(largestStep(10, lowest, highest), 0.4f) << "free of the wall it moves up to 0.5 a step";
}

class DraggingWithoutGravity : public Dragging {
 protected:
  DraggingWithoutGravity() : Dragging(R"(,"useGravity":false,"constraints":["FreezeRotationY"])") {}
};

// The whole set of constraints comes back; restoring only the rotation freeze lost the single axis.
TEST_F(DraggingWithoutGravity, ReleaseReturnsToThePreLiftHeightAndTheBodysSettings) {
  float rest = crate->position().y;
  pointer("pointerDown", crate->position());
  auto& body = f.component<Rigidbody>("D_Crate");
  EXPECT_TRUE(body.freezeRotation());
  pointer("pointerMove", {2, 0, 0});
  f.runFrames(10);
  pointer("pointerUp", {2, 0, 0});
  // Nothing pulls this crate down, so the release itself has to undo the lift.
  EXPECT_NEAR(crate->position().y, rest, 1e-4f);
  EXPECT_FALSE(body.useGravity());
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::FreezeRotationY);
}

// The crate's collider off (carried) or the other's gone: no end of contact is reported, and a
// count kept by the reports alone stayed too high for good.
TEST_F(Dragging, ContactsWithoutAReportedEndAreForgotten) {
  EXPECT_EQ(drag->collisionCount, 1);
  auto& collider = f.component<BoxCollider>("D_Crate");
  collider.setEnabled(false);
  f.runFrames(2);
  EXPECT_EQ(drag->collisionCount, 0);
  collider.setEnabled(true);
  // Nothing held the crate up while its collider was off, so it gets more than two frames to meet
  // the ground again.
  f.runSeconds(0.2);
  EXPECT_EQ(drag->collisionCount, 1) << "the ground once, not twice";
}

TEST(DragableCamera, WithoutACameraPressesAreIgnored) {
  SceneFixture f({R"({"objects":[
    {"name":"Cam","tag":"MainCamera","position":[0,20,0],"rotation":[90,0,0],"components":[{"type":"Camera","enabled":false}]},
    {"name":"Ground","components":[{"type":"BoxCollider","center":[0,-0.5,0],"size":[60,1,60]}]},
    {"name":"D_Crate","position":[0,0.5,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"},{"type":"Dragable"}]}]})"});
  ASSERT_TRUE(f.load());
  f.runFrames(2);
  EXPECT_NE(f.diagnostics.str().find("Can't find camera tagged MainCamera"), std::string::npos);
  // The mission switches its camera on later; the crate still has none of its own.
  f.component<Camera>("Cam").setEnabled(true);
  Vec3 s = f.component<Camera>("Cam").worldToScreenPoint({0, 0.5f, 0});
  // Press and move share one time stamp, so both are due together, with the move listed after the
  // press.
  std::string at = std::to_string(Time::realtimeAsDouble());
  f.setInput("[{\"at\":" + at + R"(,"action":"pointerDown","x":)" + std::to_string(s.x) +
             ",\"y\":" + std::to_string(s.y) + "},{\"at\":" + at + R"(,"action":"pointerMove","x":900,"y":300}])");
  f.runSeconds(0.5);
  auto& drag = f.component<Dragable>("D_Crate");
  EXPECT_FALSE(drag.canMove);
  EXPECT_NEAR(f.object("D_Crate").transform().position().x, 0, 1e-3f);
  f.setInput("[{\"at\":" + std::to_string(Time::realtimeAsDouble()) + R"(,"action":"pointerUp","x":900,"y":300}])");
  f.runFrame();
  EXPECT_TRUE(f.component<Rigidbody>("D_Crate").useGravity()) << "a release of an ignored press changes nothing";
}

}  // namespace
}  // namespace aw
