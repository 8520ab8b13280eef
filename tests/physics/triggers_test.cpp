// Trigger and collision moments: which pairs report, in what order, and what stays silent.
#include <gtest/gtest.h>

#include "support/physics_scene.h"

namespace aw::test {
namespace {

using Log = std::vector<std::string>;

// A static trigger box at the origin and a small kinematic box that the test moves by hand.
const char* kZone = R"(
  {"name":"Zone","components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true}]},
  {"name":"Mover","position":[-5,0,0],"components":[{"type":"BoxCollider","size":[0.5,0.5,0.5]},
                                                  {"type":"Rigidbody","isKinematic":true}]})";

TEST(Triggers, EnterStayExitInOrderWithCounts) {
  PhysicsScene s(kZone);
  s.record("Zone");
  s.record("Mover");
  Transform& mover = s.object("Mover").transform();
  s.step();
  EXPECT_TRUE(takeMoments().empty());

  mover.setPosition({0, 0, 0});
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Mover", "Mover.onTriggerEnter Zone"}));
  s.step(3);
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerStay Mover", "Mover.onTriggerStay Zone", "Zone.onTriggerStay Mover",
                                "Mover.onTriggerStay Zone", "Zone.onTriggerStay Mover", "Mover.onTriggerStay Zone"}));
  mover.setPosition({5, 0, 0});
  s.step(2);
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerExit Mover", "Mover.onTriggerExit Zone"}));
}

// Switching a collider off in any of these ways sends no leave to either side; switching it
// back on over the other reports an enter on the next step.
TEST(Triggers, NoLeaveAfterDisableSwitchOffOrDestroy) {
  struct Case {
    const char* name;
    std::function<void(PhysicsScene&)> off;
    std::function<void(PhysicsScene&)> on;  // empty: not reversible
  };
  const Case cases[] = {
      {"collider disabled", [](PhysicsScene& s) { s.object("Zone").getComponent<Collider>()->setEnabled(false); },
       [](PhysicsScene& s) { s.object("Zone").getComponent<Collider>()->setEnabled(true); }},
      {"object switched off", [](PhysicsScene& s) { s.object("Zone").setActive(false); },
       [](PhysicsScene& s) { s.object("Zone").setActive(true); }},
      {"object destroyed", [](PhysicsScene& s) { Scene::destroy(s.object("Zone")); }, nullptr},
      {"mover's collider destroyed",
       [](PhysicsScene& s) { Scene::destroy(*s.object("Mover").getComponent<Collider>()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s(kZone);
    s.record("Zone");
    s.record("Mover");
    s.object("Mover").transform().setPosition({0, 0, 0});
    s.step();
    EXPECT_EQ(takeMoments().size(), 2u);
    c.off(s);
    s.step(3);
    Log afterOff = takeMoments();
    EXPECT_TRUE(std::none_of(afterOff.begin(), afterOff.end(), [](const std::string& l) {
      return l.find("Exit") != l.npos;
    })) << ::testing::PrintToString(afterOff);
    if (!c.on) continue;
    c.on(s);
    s.step();
    // Re-enabled, the zone is the newer collider of the pair, so the mover hears first.
    EXPECT_EQ(takeMoments(), (Log{"Mover.onTriggerEnter Zone", "Zone.onTriggerEnter Mover"}));
  }
}

// A pair reports only when one side carries a body; a kinematic body counts.
TEST(Triggers, BodyRule) {
  struct Case {
    const char* name;
    const char* moverBody;
    bool reports;
  };
  const Case cases[] = {
      {"static against static trigger", "", false},
      {"kinematic body", R"(,{"type":"Rigidbody","isKinematic":true})", true},
      {"dynamic body", R"(,{"type":"Rigidbody","useGravity":false})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsScene s(std::string(R"({"name":"Zone","components":[{"type":"SphereCollider","radius":2,"isTrigger":true}]},
      {"name":"Mover","components":[{"type":"BoxCollider"})") +
                   c.moverBody + "]}");
    s.record("Zone");
    s.step(2);
    EXPECT_EQ(!takeMoments().empty(), c.reports);
  }
}

// Moments reach the collider's object and the object that carries its body, each once.
TEST(Triggers, DeliveredToColliderObjectAndBodyObject) {
  PhysicsScene s(R"(
    {"name":"Zone","components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true}]},
    {"name":"Player","position":[0,5,0],"components":[{"type":"Rigidbody","isKinematic":true}],
     "children":[{"name":"Feet","components":[{"type":"SphereCollider","radius":0.3}]}]})");
  s.record("Zone");
  s.record("Player");
  s.record("Feet");
  Recorder& disabled = s.record("Player");
  disabled.setEnabled(false);
  s.object("Player").transform().setPosition({0, 0, 0});
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Feet", "Feet.onTriggerEnter Zone", "Player.onTriggerEnter Zone"}));
  EXPECT_EQ(s.object("Feet").getComponent<Collider>()->attachedRigidbody(),
            s.object("Player").getComponent<Rigidbody>());
}

// A moment that switches the other side off ends that pair's moments at once.
TEST(Triggers, MomentThatDisablesTheOtherSideStopsThePair) {
  struct Killer : Behaviour {
    void onTriggerEnter(Collider& c) override { c.setEnabled(false); }
  };
  PhysicsScene s(kZone);
  s.object("Zone").addComponent<Killer>();
  s.record("Mover");
  s.object("Mover").transform().setPosition({0, 0, 0});
  s.step(3);
  EXPECT_TRUE(takeMoments().empty());
}

TEST(Triggers, TriggerSwitchedOnAroundABodyReportsEnter) {
  PhysicsScene s(R"(
    {"name":"Blast","components":[{"type":"SphereCollider","radius":3,"isTrigger":true,"enabled":false}]},
    {"name":"Enemy","position":[1,0,0],"components":[{"type":"CapsuleCollider"},{"type":"Rigidbody","isKinematic":true}]})");
  s.record("Blast");
  s.step(3);
  EXPECT_TRUE(takeMoments().empty());
  s.object("Blast").getComponent<Collider>()->setEnabled(true);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Blast.onTriggerEnter Enemy"}));
}

// Overlap means the surfaces meet (within the contact offset), for round and flat shapes alike.
TEST(Triggers, OverlapNeedsTheSurfacesToMeet) {
  struct Case {
    const char* shape;
    float gap;  // between the zone's surface and the visitor's
    bool enters;
  };
  const Case cases[] = {
      {R"({"type":"SphereCollider","radius":0.5})", -0.2f, true},
      {R"({"type":"SphereCollider","radius":0.5})", 0.005f, true},
      {R"({"type":"SphereCollider","radius":0.5})", 0.05f, false},
      {R"({"type":"BoxCollider"})", -0.9f, true},
      {R"({"type":"BoxCollider"})", 0.05f, false},
      {R"({"type":"CapsuleCollider","radius":0.5,"height":3,"direction":0})", -0.1f, true},
      {R"({"type":"CapsuleCollider","radius":0.5,"height":3,"direction":0})", 0.05f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " gap " + std::to_string(c.gap));
    // The zone's surface is at x = 1; each visitor reaches 0.5 (or 1.5 for the capsule) toward it.
    float reach = std::string(c.shape).find("Capsule") != std::string::npos ? 1.5f : 0.5f;
    PhysicsScene s(std::string(R"({"name":"Zone","components":[{"type":"SphereCollider","radius":1,"isTrigger":true}]},
      {"name":"Visitor","position":[)") +
                   std::to_string(1 + reach + c.gap) + R"(,0,0],"components":[)" + c.shape +
                   R"(,{"type":"Rigidbody","isKinematic":true}]})");
    s.record("Zone");
    s.step();
    EXPECT_EQ(!takeMoments().empty(), c.enters);
  }
}

// Collisions: a dropped crate begins touching the ground once and ends when lifted away.
// A pair that stands still keeps its answer until a shape changes: a zone grown or shrunk
// around a body that does not move reports at once.
TEST(Triggers, AReshapedZoneMeetsABodyStandingStill) {
  PhysicsScene s(R"(
    {"name":"Zone","components":[{"type":"SphereCollider","radius":1,"isTrigger":true}]},
    {"name":"Mover","position":[0.9,0.9,0],"components":[{"type":"BoxCollider","size":[0.2,0.2,0.2]},
                                                       {"type":"Rigidbody","isKinematic":true}]})");
  s.record("Zone");
  auto& zone = s.component<SphereCollider>("Zone");
  s.step(3);
  EXPECT_TRUE(takeMoments().empty()) << "the box's near corner is 1.13 from the centre";
  zone.setRadius(1.5f);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Mover"}));
  zone.setCenter({-1, 0, 0});
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerExit Mover"}));
  zone.setCenter({});
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Mover"}));
}

// A wide sphere zone meets what lies inside it or reaches its surface, and not what stops short
// of it, whether its bounds overlap the zone's or not.
TEST(Triggers, AWideSphereMeetsWhatReachesItsSurface) {
  std::string objects = R"({"name":"Zone","components":[{"type":"SphereCollider","radius":10,"isTrigger":true}]})";
  auto box = [&](const char* name, const char* position) {
    objects +=
        std::string(R"(,{"name":")") + name + R"(","position":)" + position +
        R"(,"components":[{"type":"BoxCollider","size":[0.4,0.4,0.4]},{"type":"Rigidbody","isKinematic":true}]})";
  };
  box("Inside", "[5,0,0]");
  box("Corner", "[7.2,7.2,0]");         // its nearest corner 9.9 from the centre
  box("ShortOfCorner", "[7.3,7.3,0]");  // 10.04
  box("ShortOfFace", "[0,0,10.25]");    // 10.05
  PhysicsScene s(objects);
  s.record("Zone");
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Inside", "Zone.onTriggerEnter Corner"}));
}

// A body's trigger rests between moves; moved with its body, rays and statics meet it where it
// now stands.
TEST(Triggers, ABodysTriggerIsMetWhereItsBodyMovedIt) {
  PhysicsScene s(R"(
    {"name":"Wall","position":[10,0,0],"components":[{"type":"BoxCollider","size":[1,4,4]}]},
    {"name":"Carrier","components":[{"type":"Rigidbody","isKinematic":true}],"children":[
      {"name":"Sense","position":[0,0,0],"components":[{"type":"SphereCollider","radius":1,"isTrigger":true}]}]})");
  s.record("Sense");
  s.step(3);
  EXPECT_TRUE(takeMoments().empty());
  s.object("Carrier").transform().setPosition({9, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({9, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(&hit.collider->object(), &s.object("Sense"));
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Sense.onTriggerEnter Wall"}));
  s.step(3);
  takeMoments();
  s.object("Carrier").transform().setPosition({0, 0, 0});
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Sense.onTriggerExit Wall"}));
  EXPECT_FALSE(Physics::raycast({9, 5, 0}, {0, -1, 0}, hit, 4.5f));
}

TEST(Collisions, BeginAndEndWithContactNormal) {
  PhysicsScene s(R"(
    {"name":"Ground","components":[{"type":"BoxCollider","size":[20,1,20],"center":[0,-0.5,0]}]},
    {"name":"Crate","position":[0,1,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})");
  struct Normals : Behaviour {
    std::vector<Vec3> seen;
    void onCollisionEnter(const Collision& c) override {
      ASSERT_FALSE(c.contacts.empty());
      seen.push_back(c.contacts[0].normal);
      EXPECT_EQ(c.object()->name(), "Ground");
      EXPECT_FALSE(c.rigidbody);
    }
  };
  s.record("Crate");
  Normals& normals = s.object("Crate").addComponent<Normals>();
  s.step(60);
  EXPECT_EQ(takeMoments(), (Log{"Crate.onCollisionEnter Ground"}));
  ASSERT_EQ(normals.seen.size(), 1u);
  EXPECT_GT(normals.seen[0].y, 0.9f);  // from the ground toward the crate
  EXPECT_NEAR(s.object("Crate").transform().position().y, 0.5f, 0.02f);
  s.object("Crate").transform().setPosition({0, 5, 0});
  s.step(2);
  EXPECT_EQ(takeMoments(), (Log{"Crate.onCollisionExit Ground"}));
}

// The layer matrix silences pairs of ignored layers; the crate falls through the ground.
TEST(Collisions, IgnoredLayersNeitherTouchNorReport) {
  PhysicsScene s(R"(
    {"name":"Ground","layer":"Ground","components":[{"type":"BoxCollider","size":[20,1,20],"center":[0,-0.5,0]}]},
    {"name":"Crate","layer":"Characters","position":[0,1,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})");
  Physics::ignoreLayerCollision(Layers::nameToLayer("Ground"), Layers::nameToLayer("Characters"));
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(Layers::nameToLayer("Characters"), Layers::nameToLayer("Ground")));
  s.record("Crate");
  s.step(60);
  EXPECT_TRUE(takeMoments().empty());
  EXPECT_LT(s.object("Crate").transform().position().y, -1.0f);
}

// A trigger meets only the layers its own touches, and a pair follows its layers while neither
// side moves: a layer set, or a layer pair ignored or met again, ends or starts it at the next step.
TEST(Triggers, APairFollowsItsLayersWhileBothStandStill) {
  PhysicsScene s(kZone);
  const int ground = Layers::nameToLayer("Ground"), characters = Layers::nameToLayer("Characters");
  Physics::ignoreLayerCollision(ground, characters);
  SceneObject& zone = s.object("Zone");
  SceneObject& mover = s.object("Mover");
  zone.setLayer(ground);
  mover.setLayer(characters);
  mover.transform().setPosition({0, 0, 0});
  s.record("Zone");
  s.step();
  EXPECT_TRUE(takeMoments().empty());
  mover.setLayer(0);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Mover"}));
  Physics::ignoreLayerCollision(ground, 0);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerExit Mover"}));
  Physics::ignoreLayerCollision(ground, 0, false);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Mover"}));
  zone.setLayer(characters);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerStay Mover"}));
  mover.setLayer(ground);
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerExit Mover"}));
}

// Two colliders on one body: each pair is reported with the collider that touched.
TEST(Collisions, CompoundBodyReportsTheTouchingChild) {
  PhysicsScene s(R"(
    {"name":"Zone","position":[3,0,0],"components":[{"type":"BoxCollider","size":[1,1,1],"isTrigger":true}]},
    {"name":"Car","components":[{"type":"BoxCollider"},{"type":"Rigidbody","isKinematic":true}],
     "children":[{"name":"Bumper","position":[3,0,0],"components":[{"type":"BoxCollider","size":[0.5,0.5,0.5]}]}]})");
  s.record("Zone");
  s.step();
  EXPECT_EQ(takeMoments(), (Log{"Zone.onTriggerEnter Bumper"}));
}

}  // namespace
}  // namespace aw::test

namespace aw::test {
namespace {

// A street of twenty buildings as one box set, turned to run along -z from z = 50; a trigger
// carried by a body walks along it.
TEST(Triggers, ATriggerMeetsOnlyTheBoxesOfALargeBoxSetThatItTouches) {
  std::string boxes;
  for (int i = 0; i < 20; ++i)
    boxes += std::string(i ? "," : "") + R"({"center":[)" + std::to_string(i * 10) + R"(,2,0],"size":[4,4,4]})";
  PhysicsScene s(R"({"name":"Street","position":[0,0,50],"rotation":[0,90,0],
      "components":[{"type":"BoxSetCollider","boxes":[)" +
                 boxes + R"(]}]},
    {"name":"Scout","position":[0,2,45],"components":[{"type":"Rigidbody","isKinematic":true},
      {"type":"SphereCollider","radius":1,"isTrigger":true}]})");
  s.record("Scout");
  s.step(2);
  EXPECT_TRUE(takeMoments().empty()) << "between two buildings, inside the set's bounds";
  s.object("Scout").transform().setPosition({2.5f, 2, -20});  // beside building 7
  s.step();
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"Scout.onTriggerEnter Street"}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 2, 60}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 8, 1e-3) << "the first building's near face";
  ASSERT_TRUE(Physics::raycast({0, 2, -145}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 3, 1e-3) << "the last building, from its far side";
  EXPECT_FALSE(Physics::raycast({-10, 2, 45}, {1, 0, 0}, hit, 20)) << "down the gap between two buildings";
}

}  // namespace
}  // namespace aw::test
