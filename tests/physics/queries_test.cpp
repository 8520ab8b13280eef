// Ray, line, sphere, capsule and overlap queries, and the pointer press that uses them.
#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/rendering.h"
#include "support/physics_scene.h"

namespace aw::test {
namespace {

// Along +z from the origin: an ignore-ray-cast box at 2, a trigger at 4, a wall at 6 and a
// character at 9 (each 1 unit deep, so the near faces are half a unit closer).
const char* kLane = R"(
  {"name":"Hidden","layer":"Ignore Raycast","position":[0,0,2],"components":[{"type":"BoxCollider"}]},
  {"name":"Zone","position":[0,0,4],"components":[{"type":"BoxCollider","isTrigger":true}]},
  {"name":"Wall","position":[0,0,6],"components":[{"type":"BoxCollider","size":[4,4,1]}]},
  {"name":"Guy","layer":"Characters","position":[0,0,9],"components":[{"type":"CapsuleCollider"},
                                                                  {"type":"Rigidbody","isKinematic":true}]})";

// The nearest collider that the mask and the trigger setting leave in play must answer. A box
// centred at z = 4 and 1 deep has its near face at 4 - 0.5 = 3.5, which is the distance expected
// for Zone.
TEST(Queries, RaysWithMasksTriggersAndLength) {
  struct Case {
    const char* name;
    int mask;
    bool hitTriggers;
    float length;
    const char* expected;  // null: no hit
    float distance;
  };
  // A mask holds one bit per layer number, so this one selects layer 9, the layer Guy has to be on
  // for its case to pass.
  const int characters = 1 << 9;
  const Case cases[] = {
      {"default mask reaches the trigger", Layers::kDefaultQueryMask, true, Physics::kInfinity, "Zone", 3.5f},
      {"triggers off reaches the wall", Layers::kDefaultQueryMask, false, Physics::kInfinity, "Wall", 5.5f},
      {"every layer reaches the hidden box", Layers::kAll, true, Physics::kInfinity, "Hidden", 1.5f},
      {"characters only", characters, true, Physics::kInfinity, "Guy", 8.5f},
      {"too short", Layers::kDefaultQueryMask, true, 3.0f, nullptr, 0},
      {"nothing on the mask", 1 << 12, true, Physics::kInfinity, nullptr, 0},
  };
  PhysicsScene s(kLane);
  s.step();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting is global to Physics, not an argument of the ray, so it is set anew for each
    // case and nothing carries over from the one before.
    Physics::setQueriesHitTriggers(c.hitTriggers);
    RaycastHit hit;
    bool found = Physics::raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, c.length, c.mask);
    // An assert, because the checks below dereference hit.collider, which has no meaning after a
    // miss.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->object().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray leaves the origin along unit +z, so the z of the hit point equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
}

// Rays meet each kind of shape at its surface, with the surface's normal.
TEST(Queries, RaysMeetEveryShapeAtItsSurface) {
  // The shapes stand apart so that each ray below can meet one object. Yard's second box is 3 tall
  // but turned a quarter about z, so its top is at -20 + 2 + 0.5 = -17.5, 7.5 below a start at y =
  // -10. Unturned, it would be met at 6.5.
  PhysicsScene s(R"(
    {"name":"Ball","position":[0,0,10],"components":[{"type":"SphereCollider","radius":1}]},
    {"name":"Pill","position":[10,0,0],"components":[{"type":"CapsuleCollider","radius":0.5,"height":3}]},
    {"name":"Crate","position":[-10,0,0],"rotation":[0,45,0],"components":[{"type":"BoxCollider","size":[2,2,2]}]},
    {"name":"Yard","position":[0,-20,0],"components":[{"type":"BoxSetCollider","boxes":[
        {"center":[0,0,0],"size":[4,1,4]},{"center":[0,2,0],"size":[1,3,1],"rotation":[0,0,90]}]}]})");
  s.step();
  struct Case {
    const char* name;
    Ray ray;
    const char* expected;
    float distance;
    Vec3 normal;
  };
  // Half the diagonal of the crate's 2 by 2 footprint. Turned 45 degrees, the crate points an edge
  // at the origin, 1.414 from its centre, so the ray meets it at 10 - 1.414 = 8.586.
  const float diagonal = std::sqrt(2.0f);
  const Case cases[] = {
      {"sphere", {{0, 0, 0}, {0, 0, 1}}, "Ball", 9, {0, 0, -1}},
      {"capsule side", {{0, 0.5f, 0}, {1, 0, 0}}, "Pill", 9.5f, {-1, 0, 0}},
      {"capsule cap", {{10, 5, 0}, {0, -1, 0}}, "Pill", 3.5f, {0, 1, 0}},
      {"turned box edge", {{0, 0, 0}, {-1, 0, 0}}, "Crate", 10 - diagonal, {diagonal / 2, 0, diagonal / 2}},
      {"box set, turned box", {{0, -10, 0}, {0, -1, 0}}, "Yard", 7.5f, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(c.ray, hit));
    EXPECT_EQ(hit.collider->object().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // Two unit vectors have a dot product of 1 when they point the same way. For the crate's edge
    // this also fixes which of the two adjoining faces answers: the other face's normal, with z
    // negated, would give 0.5 - 0.5 = 0.
    EXPECT_NEAR(Vec3::dot(hit.normal, c.normal), 1, 1e-3f);
  }
}

TEST(Queries, LineOfSightBlockedByAWall) {
  PhysicsScene s(R"(
    {"name":"Player","tag":"Player","position":[0,0,10],"components":[{"type":"CapsuleCollider","center":[0,1,0]},
                                                                      {"type":"Rigidbody","isKinematic":true}]},
    {"name":"Wall","position":[0,1,5],"components":[{"type":"BoxCollider","size":[4,3,0.3]}]})");
  s.step();
  // The aim point lies inside the player's capsule. On the way there the line is at height 0.95
  // when z = 5, well within the wall, which covers heights -0.5 to 2.5.
  Vec3 eye{0, 1.3f, 0}, aim = s.object("Player").transform().position() + Vec3{0, 0.6f, 0};
  RaycastHit hit;
  ASSERT_TRUE(Physics::linecast(eye, aim, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");

  // With the player at x = 6, the line crosses z = 5 at x = 3, clear of the wall, which ends at x
  // = 2.
  s.object("Player").transform().setPosition({6, 0, 10});  // steps out beside the wall
  s.step();
  aim = s.object("Player").transform().position() + Vec3{0, 0.6f, 0};
  ASSERT_TRUE(Physics::linecast(eye, aim, hit));
  EXPECT_TRUE(hit.collider->object().compareTag("Player"));
  // The line stops at the capsule's surface, before the aim point inside it.
  EXPECT_LT(hit.distance, Vec3::distance(eye, aim));
  // This line ends at z = 4, while the wall's near face is at 4.85.
  EXPECT_FALSE(Physics::linecast(eye, {3, 0.6f, 4}, hit)) << "a line that stops short hits nothing";
}

TEST(Queries, SphereCastCatchesWhatARayPassesBy) {
  // The post covers x from 0.25 to 0.45, so a ray along x = 0 misses it, while a sphere of radius
  // 0.3 overlaps it by 0.05.
  PhysicsScene s(R"({"name":"Post","position":[0.35,0,5],"components":[{"type":"BoxCollider","size":[0.2,4,0.2]}]})");
  s.step();
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100));
  ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 100));
  EXPECT_EQ(hit.collider->object().name(), "Post");
  // The distance is how far the sphere's centre travels. It touches the post's near edge at x =
  // 0.25, z = 4.9, so the centre stops at 4.9 - sqrt(0.09 - 0.0625), about 4.73. A head-on touch
  // would give 4.6.
  EXPECT_GT(hit.distance, 4.6f);
  EXPECT_LT(hit.distance, 4.9f);
  // After 4 units the front of the sphere is at z = 4.3, short of the post.
  EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit, 4));
}

// An upright capsule from the ground along +z: a beam at chest height, which a sphere at its
// feet passes under, then a wall.
TEST(Queries, CapsuleCastSweepsTheWholeCapsule) {
  PhysicsScene s(R"(
    {"name":"Beam","position":[0,1.3,5],"components":[{"type":"BoxCollider","size":[4,0.2,1]}]},
    {"name":"Wall","position":[0,1,9],"components":[{"type":"BoxCollider","size":[4,2,1]}]})");
  s.step();
  // These are the centres of the capsule's end spheres, so with radius 0.4 it spans heights 0.1 to
  // 1.9. The beam covers 1.2 to 1.4, above the top of the feet sphere at 0.9.
  const Vec3 feet{0, 0.5f, 0}, head{0, 1.5f, 0}, ahead{0, 0, 1};
  RaycastHit hit;
  ASSERT_TRUE(Physics::sphereCast(feet, 0.4f, ahead, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  for (auto [from, to] : {std::pair{feet, head}, {head, feet}}) {
    ASSERT_TRUE(Physics::capsuleCast(from, to, 0.4f, ahead, hit)) << "either end first";
    EXPECT_EQ(hit.collider->object().name(), "Beam");
    // The beam's face is at 4.5, and 4.5 - 0.4 = 4.1. The head sphere alone would touch the beam's
    // upper edge at about 4.113, outside the tolerance, so the capsule's straight middle has to
    // take part in the sweep.
    EXPECT_NEAR(hit.distance, 4.1f, 0.01f) << "the beam's face, less the radius";
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f) << "the surface's normal, back toward the caster";
  }
  // The length limits the capsule's travel, and 4 is just less than the 4.1 needed for contact.
  EXPECT_FALSE(Physics::capsuleCast(feet, head, 0.4f, ahead, hit, 4));
  ASSERT_TRUE(Physics::capsuleCast({-1, 0.5f, 0}, {1, 0.5f, 0}, 0.4f, ahead, hit)) << "lying, it passes under";
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  // The wall's face is at 8.5, less the radius of 0.4.
  EXPECT_NEAR(hit.distance, 8.1f, 0.01f);
  EXPECT_FALSE(Physics::capsuleCast(feet, head, 0, ahead, hit)) << "no radius, nothing swept";
  EXPECT_FALSE(Physics::capsuleCast(feet, head, 0.4f, Vec3::zero(), hit));
  // A zero radius or a zero direction is a quiet miss. This check has to come before the NaN casts
  // below, which do write diagnostics.
  EXPECT_EQ(s.diagnostics.str(), "");
  float nan = std::numeric_limits<float>::quiet_NaN();
  // Input that is not a number also returns false, but is reported under the name of the cast that
  // received it.
  EXPECT_FALSE(Physics::capsuleCast({nan, 0, 0}, head, 0.4f, ahead, hit));
  EXPECT_FALSE(Physics::sphereCast(feet, 0.4f, {0, 0, nan}, hit));
  EXPECT_NE(s.diagnostics.str().find("capsuleCast: a point, the radius, the direction or the distance is not a number"),
            std::string::npos)
      << s.diagnostics.str();
  EXPECT_NE(s.diagnostics.str().find("sphereCast: a point"), std::string::npos);
}

// A walker's own pieces stand in front of it: a solid shield on a child, its trigger zone; past
// them a trigger of the world and a wall.
TEST(Queries, ACastFilterPassesThroughTriggersAndTheCastersOwnColliders) {
  PhysicsScene s(R"(
    {"name":"Walker","components":[{"type":"CapsuleCollider","center":[0,1,0]},{"type":"Rigidbody","isKinematic":true}],
     "children":[{"name":"Shield","position":[0,1,1],"components":[{"type":"BoxCollider","size":[1,1,0.2]}]},
                 {"name":"Reach","position":[0,1,2],"components":[{"type":"BoxCollider","isTrigger":true}]}]},
    {"name":"Gate","position":[0,1,4],"components":[{"type":"BoxCollider","isTrigger":true}]},
    {"name":"Wall","position":[0,1,6],"components":[{"type":"BoxCollider","size":[4,2,1]}]})");
  s.step();
  // Gives the name of the first collider that a walker-sized capsule meets along +z. The near
  // faces ahead are Shield at 0.9, Reach at 1.5, Gate at 3.5 and Wall at 5.5.
  auto first = [](const CastFilter& filter) {
    RaycastHit hit;
    return Physics::capsuleCast({0, 0.5f, 0}, {0, 1.5f, 0}, 0.5f, {0, 0, 1}, hit, Physics::kInfinity,
                                Layers::kDefaultQueryMask, filter)
               ? hit.collider->object().name()
               : "nothing";
  };
  // Triggers must count globally here, so that passing through them below is the work of the
  // filter alone.
  Physics::setQueriesHitTriggers(true);
  EXPECT_EQ(first({}), "Shield") << "its own capsule, overlapped at the start, is skipped";
  SceneObject& walker = s.object("Walker");
  // Ignoring an object takes in its children too: Shield and Reach both drop out, which leaves the
  // world's own trigger.
  EXPECT_EQ(first({.ignore = &walker}), "Gate");
  EXPECT_EQ(first({.ignoreTriggers = true}), "Shield");
  EXPECT_EQ(first({.ignoreTriggers = true, .ignore = &walker}), "Wall");
  EXPECT_EQ(first({.ignore = &s.object("Shield")}), "Reach") << "only the ignored object's subtree";
  // With the global setting off, triggers are passed even though the filter does not ask for it.
  Physics::setQueriesHitTriggers(false);
  EXPECT_EQ(first({.ignore = &walker}), "Wall");
}

TEST(Queries, OverlapSphereListsCollidersInEnableOrder) {
  PhysicsScene s(kLane);
  s.step();
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->object().name());
    return out;
  };
  // The sphere covers z from 3.4 to 6.6, which takes in Zone from 3.5 and Wall from 5.5. Triggers
  // are listed like solid colliders.
  EXPECT_EQ(names(Physics::overlapSphere({0, 0, 5}, 1.6f)), (std::vector<std::string>{"Zone", "Wall"}));
  // The sphere now covers 1.8 to 8.2, so Guy, starting at 8.5, stays out. Hidden comes first
  // although it is the farthest from the centre, which shows that the list is not sorted by
  // distance.
  EXPECT_EQ(names(Physics::overlapSphere({0, 0, 5}, 3.2f, Layers::kAll)),
            (std::vector<std::string>{"Hidden", "Zone", "Wall"}));
  EXPECT_TRUE(Physics::overlapSphere({0, 50, 0}, 1).empty());
}

// Queries see colliders enabled, disabled or moved earlier in the frame.
TEST(Queries, SeeChangesMadeBeforeTheQuery) {
  PhysicsScene s(kLane);
  s.step();
  RaycastHit hit;
  // There is no step between this and the ray, so the query itself has to notice the change.
  s.object("Zone").setActive(false);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  s.step();
  s.object("Wall").transform().setPosition({0, 0, 3});
  s.step();
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Zone is still off, so the ray reaches the wall's new near face at 3 - 0.5.
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  // A body moved by hand is met where it now stands, before any step.
  s.object("Guy").transform().setPosition({0, 0, 1.5f});
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  // Guy's near side is now at 1.5 - 0.5 = 1, in front of the wall at 2.5.
  EXPECT_EQ(hit.collider->object().name(), "Guy");
  EXPECT_NEAR(hit.distance, 1, 1e-3f);
}

TEST(Queries, PointerPressAndReleaseReachTheObjectUnderThePointer) {
  PhysicsScene s(R"(
    {"name":"Camera","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
    {"name":"Crate","components":[{"type":"BoxCollider"}]},
    {"name":"Other","position":[5,0,0],"components":[{"type":"BoxCollider"}]})");
  s.record("Crate");
  // Other is recorded as well, so that a moment sent to the wrong object would show up in the
  // lists below.
  s.record("Other");
  // The camera looks along +z from z = -10, so the middle of the screen falls on Crate at the
  // origin.
  s.engine->input().pointerDown({Screen::width() / 2.0f, Screen::height() / 2.0f});
  s.step();
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"Crate.onPointerDown"}));
  s.engine->input().pointerUp({0, 0});  // released away from it: the pressed object hears it
  s.step();
  EXPECT_EQ(takeMoments(), (std::vector<std::string>{"Crate.onPointerUp"}));
  s.engine->input().pointerDown({1, 1});  // a corner: nothing there
  s.step();
  s.engine->input().pointerUp({1, 1});
  s.step();
  // The release is silent too, because the press before it found no object.
  EXPECT_TRUE(takeMoments().empty());
}

}  // namespace
}  // namespace aw::test

namespace aw::test {
namespace {

// A query that starts inside a collider (a muzzle inside the shooter's own capsule) does not
// report that collider, but does report what lies beyond.
TEST(Queries, StartingInsideAColliderSkipsIt) {
  // Crate's box runs from z = 0 to z = 1, so the ray starts exactly on its near face, and that
  // already counts as starting inside.
  PhysicsScene s(R"(
    {"name":"Shooter","components":[{"type":"CapsuleCollider"},{"type":"Rigidbody","isKinematic":true}]},
    {"name":"Crate","components":[{"type":"BoxCollider","center":[0,0,0.5]}]},
    {"name":"Wall","position":[0,0,5],"components":[{"type":"BoxCollider","size":[4,4,1]}]})");
  s.step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
  // A sphere that overlaps colliders at its start skips them in the same way, here both the
  // capsule and the crate.
  ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");
}

}  // namespace
}  // namespace aw::test

namespace aw::test {
namespace {

TEST(PhysicsSettings, TheProjectFileSetsGravityTriggerQueriesAndTheLayerMatrix) {
  // A list of two names ignores that pair of layers, while a single name ignores the layer against
  // itself. Water is not named under "layers", yet it resolves to layer 4.
  std::string project = R"({"scenes":["scene0"],"layers":{"8":"Ground","9":"Characters"},
    "physics":{"gravity":[0,-2,0],"queriesHitTriggers":false,"ignoreLayerCollisions":[["Ground","Characters"],["Water"]]}})";
  SceneFixture f({R"({"objects":[{"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true}]}]})"},
                 {{"project.json", project}});
  ASSERT_TRUE(f.load());
  EXPECT_EQ(Physics::gravity(), (Vec3{0, -2, 0}));
  EXPECT_FALSE(Physics::queriesHitTriggers());
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(Physics::getIgnoreLayerCollision(4, 4));
  // Ignoring Ground against Characters leaves Ground against Ground colliding.
  EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 8));
  // A collision mask has a bit set for each layer that still collides, so layer 9 loses bit 8
  // alone.
  EXPECT_EQ(Physics::collisionMask(9), ~(1 << 8));
  EXPECT_EQ(Physics::collisionMask(4), ~(1 << 4));
  EXPECT_EQ(Physics::collisionMask(32), 0) << "no such layer";
  RaycastHit hit;
  // The ray runs straight at Zone, but Zone is a trigger and the project file has turned trigger
  // queries off.
  EXPECT_FALSE(Physics::raycast({0, 0, -5}, {0, 0, 1}, hit));

  // Each section holds one mistake, and the message must give the path to it, down to the list
  // index.
  for (auto [physics, error] :
       {std::pair{R"({"gravity":[0,-2]})", "physics.gravity: expected a list of 3 numbers"},
        {R"({"ignoreLayerCollisions":[["Sky"]]})", "physics.ignoreLayerCollisions[0][0]: unknown layer 'Sky'"},
        {R"({"drag":1})", "physics.drag: unknown field"}}) {
    // The rest of the project is minimal and valid, so the single error counted below can come
    // only from the physics section.
    auto src = makeSource({R"({"objects":[]})"},
                          {{"project.json", std::string(R"({"scenes":["scene0"],"physics":)") + physics + "}"}});
    std::vector<ContentError> errors;
    Content::load(src, errors);
    ASSERT_EQ(errors.size(), 1u) << physics;
    EXPECT_NE(errors[0].text().find(error), std::string::npos) << errors[0].text();
  }
}

}  // namespace
}  // namespace aw::test
