// Bodies under gravity, forces, the spring, and the two-way sync with their objects.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/time.h"
#include "support/physics_scene.h"

namespace aw::test {
namespace {

TEST(Bodies, ThrownBodyFollowsTheBallisticArc) {
  PhysicsScene s(R"({"name":"Ball","components":[{"type":"SphereCollider","radius":0.1},{"type":"Rigidbody"}]})");
  Rigidbody& ball = *s.object("Ball").getComponent<Rigidbody>();
  const Vec3 v0{4, 7, 1};
  ball.setVelocity(v0);
  const float g = -Physics::gravity().y;
  for (int step = 1; step <= 60; ++step) {
    s.step();
    float t = step * Time::fixedDeltaTime();
    Vec3 expected = v0 * t + Vec3{0, -0.5f * g * t * t, 0};
    // A fixed-step integrator runs ahead of the curve by at most half a step of gravity.
    float tolerance = 0.5f * g * t * Time::fixedDeltaTime() + 1e-3f;
    Vec3 at = s.object("Ball").transform().position();
    ASSERT_NEAR(at.x, expected.x, 1e-3f) << "t=" << t;
    ASSERT_NEAR(at.y, expected.y, tolerance) << "t=" << t;
    ASSERT_NEAR(at.z, expected.z, 1e-3f) << "t=" << t;
  }
  EXPECT_NEAR(ball.velocity().y, v0.y - g * 1.2f, 1e-3f);
}

TEST(Bodies, ForceModes) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // after one step, mass 2, push of 10
  };
  const float dt = 0.02f;
  const Case cases[] = {{ForceMode::Force, 10 / 2.0f * dt},
                        {ForceMode::Acceleration, 10 * dt},
                        {ForceMode::Impulse, 10 / 2.0f},
                        {ForceMode::VelocityChange, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene s(
        R"({"name":"B","components":[{"type":"BoxCollider"},{"type":"Rigidbody","mass":2,"useGravity":false}]})");
    Rigidbody& b = *s.object("B").getComponent<Rigidbody>();
    b.addForce({10, 0, 0}, c.mode);
    s.step();
    EXPECT_NEAR(b.velocity().x, c.expectedVx, 1e-4f);
    s.step();
    EXPECT_NEAR(b.velocity().x, c.expectedVx, 1e-4f) << "a push acts once";
  }
}

// A throw aimed closer than its formula allows asks for the square root of a negative number; the
// body must not turn into NaN and drag its neighbours with it.
TEST(Bodies, NonFinitePushIsReportedAndIgnored) {
  PhysicsScene s(R"({"name":"Grenade","components":[{"type":"SphereCollider","radius":0.1},{"type":"Rigidbody"}]})");
  Rigidbody& b = *s.object("Grenade").getComponent<Rigidbody>();
  b.addForce(Vec3{0, 1, 1} * std::sqrt(-1.0f), ForceMode::Impulse);
  b.setVelocity({std::numeric_limits<float>::infinity(), 0, 0});
  s.step(5);
  Vec3 p = s.object("Grenade").transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(p.y, 0) << "it simply falls";
  EXPECT_NE(s.diagnostics.str().find("Rigidbody on Grenade: force ("), std::string::npos) << s.diagnostics.str();
  EXPECT_NE(s.diagnostics.str().find("Rigidbody on Grenade: velocity (inf"), std::string::npos);
}

// A body flung past the world's bounds (a huge speed, a feather pushed hard) is put back where it
// last stood and stopped, reported once by name; its object never leaves the world.
TEST(Bodies, ABodyLeavingTheWorldIsStoppedAndReportedOnce) {
  PhysicsScene s(R"({"name":"Raft","position":[0,0,99000],"components":[{"type":"BoxCollider"},
      {"type":"Rigidbody","useGravity":false}]})");
  Rigidbody& raft = *s.object("Raft").getComponent<Rigidbody>();
  s.step();
  raft.setVelocity({0, 0, 1e6f});
  s.step(30);
  Vec3 p = s.object("Raft").transform().position();
  EXPECT_EQ(p.z, 99000) << "where it last stood in the world";
  EXPECT_EQ(raft.velocity().z, 0);
  raft.addForce({0, 0, 1e9f}, ForceMode::Impulse);
  s.step(30);
  EXPECT_TRUE(math::withinWorld(s.object("Raft").transform().position()));
  std::string log = s.diagnostics.str();
  const std::string report = "Rigidbody on Raft: reached (0, 0, ";
  ASSERT_NE(log.find(report), std::string::npos) << log;
  EXPECT_NE(log.find("outside the world's bounds (-100000 to 100000); stopped"), std::string::npos) << log;
  EXPECT_EQ(log.find(report, log.find(report) + 1), std::string::npos) << "reported once:\n" << log;
}

TEST(Bodies, FrozenRotationIgnoresTorqueAndKinematicIgnoresForces) {
  PhysicsScene s(R"(
    {"name":"Frozen","components":[{"type":"BoxCollider"},{"type":"Rigidbody","useGravity":false,"constraints":["FreezeRotation"]}]},
    {"name":"Kin","position":[5,0,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody","isKinematic":true}]})");
  Rigidbody& frozen = *s.object("Frozen").getComponent<Rigidbody>();
  EXPECT_TRUE(frozen.freezeRotation());
  frozen.addTorque({0, 50, 0}, ForceMode::VelocityChange);
  s.object("Kin").getComponent<Rigidbody>()->addForce({100, 0, 0}, ForceMode::VelocityChange);
  s.step(10);
  EXPECT_NEAR(frozen.angularVelocity().y, 0, 1e-6f);
  EXPECT_EQ(s.object("Kin").transform().position(), (Vec3{5, 0, 0}));
  frozen.setFreezeRotation(false);
  frozen.addTorque({0, 2, 0}, ForceMode::VelocityChange);
  s.step();
  EXPECT_NEAR(frozen.angularVelocity().y, 2, 0.01f);  // less a step of angular drag
}

TEST(Bodies, SpringJointPullsTheBodyToItsTarget) {
  // The joint comes before the body it needs: order on the object does not matter.
  PhysicsScene s(R"({"name":"Crate","position":[4,0,0],"components":[
      {"type":"SpringJoint","spring":50,"damper":5,"maxDistance":0.2,"targetPosition":[0,0,0]},
      {"type":"BoxCollider"},{"type":"Rigidbody","useGravity":false}]})");
  Transform& crate = s.object("Crate").transform();
  s.step(10);
  EXPECT_LT(crate.position().x, 3.8f) << "pulled toward the target";
  s.step(250);
  EXPECT_LT(crate.position().length(), 0.25f);
  EXPECT_LT(s.object("Crate").getComponent<Rigidbody>()->velocity().length(), 0.05f);
  EXPECT_EQ(s.diagnostics.str(), "");
  // Within the slack the spring rests.
  s.object("Crate").getComponent<SpringJoint>()->targetPosition = {0, 0, 0.1f};
  Vec3 before = crate.position();
  s.step(20);
  EXPECT_LT(Vec3::distance(crate.position(), before), 0.02f);
}

TEST(Bodies, TransformsAndBodiesStayInSync) {
  PhysicsScene s(R"(
    {"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0]}]},
    {"name":"Crate","position":[0,3,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]},
    {"name":"Pusher","position":[-3,0.5,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody","isKinematic":true}]},
    {"name":"Box","position":[0,0.5,5],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})");
  Transform& crate = s.object("Crate").transform();
  s.step(60);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f) << "the simulation moves the object";

  crate.setPosition({0, 3, 10});  // a hand move teleports the body
  s.step();
  EXPECT_NEAR(crate.position().z, 10, 1e-4f);
  EXPECT_NEAR(s.object("Crate").getComponent<Rigidbody>()->position().z, 10, 1e-4f);

  // A kinematic body follows its object and pushes the dynamic box out of its way.
  Transform& pusher = s.object("Pusher").transform();
  pusher.setPosition({0, 0.5f, 3.5f});
  s.step();
  Rigidbody& pusherBody = *s.object("Pusher").getComponent<Rigidbody>();
  for (int i = 0; i < 40; ++i) {
    pusherBody.movePosition(pusherBody.position() + Vec3{0, 0, 0.1f});
    s.step();
  }
  EXPECT_NEAR(pusher.position().z, 7.5f, 1e-3f);
  EXPECT_GT(s.object("Box").transform().position().z, 7.9f);
}

// A sleeping character is a kinematic body standing still; woken on its very first step (its
// body made dynamic again), it must stay where it stands, not leave with a velocity Bullet took
// from the body's rebuild around its shapes' centre.
TEST(Bodies, AKinematicBodyMadeDynamicOnItsFirstStepStartsAtRest) {
  PhysicsScene s(R"(
    {"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0]}]},
    {"name":"Sleeper","position":[0,0,0],"components":[
      {"type":"Rigidbody","isKinematic":true,"freezeRotation":true},
      {"type":"CapsuleCollider","center":[0,0.9,0],"radius":0.3,"height":1.8}]})");
  Rigidbody& body = *s.object("Sleeper").getComponent<Rigidbody>();
  s.step();
  EXPECT_NEAR(body.velocity().length(), 0, 1e-4f) << "a kinematic body standing still";
  body.setKinematic(false);
  s.step(30);
  EXPECT_NEAR(s.object("Sleeper").transform().position().y, 0, 0.02f);
  EXPECT_LT(body.velocity().length(), 0.5f);
}

// A body that stands still writes nothing to its object: under a turned and scaled parent too,
// its transform keeps its values and its version. Once moving, it writes again.
TEST(Bodies, ABodyAtRestLeavesItsTransformUntouched) {
  PhysicsScene s(R"(
    {"name":"Parent","position":[1,2,3],"rotation":[0,30,0],"scale":[2,2,2],"children":[
      {"name":"Floater","position":[1,0,0],"components":[
        {"type":"SphereCollider","radius":0.3},{"type":"SphereCollider","isTrigger":true,"radius":0.6},
        {"type":"Rigidbody","useGravity":false}]}]})");
  Transform& t = s.object("Floater").transform();
  s.step(2);
  const std::uint64_t version = t.version();
  const Vec3 local = t.localPosition();
  s.step(20);
  EXPECT_EQ(t.version(), version);
  EXPECT_EQ(t.localPosition(), local);
  Vec3 before = t.position();
  s.object("Floater").getComponent<Rigidbody>()->setVelocity({1, 0, 0});
  s.step(10);
  EXPECT_NE(t.version(), version);
  EXPECT_NEAR(t.position().x - before.x, 0.2f, 1e-3f);
  EXPECT_NEAR(t.position().z - before.z, 0, 1e-4f);
}

TEST(Bodies, RunsAreDeterministic) {
  auto run = [] {
    std::string objects =
        R"({"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0]}]})";
    for (int i = 0; i < 12; ++i)
      objects += R"(,{"name":"C)" + std::to_string(i) + R"(","position":[)" + std::to_string(0.3 * i) + "," +
                 std::to_string(1 + 1.1 * i) + R"(,0],"rotation":[10,)" + std::to_string(7 * i) +
                 R"(,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]})";
    PhysicsScene s(objects);
    s.step(150);
    std::vector<float> out;
    for (int i = 0; i < 12; ++i) {
      Vec3 p = s.object("C" + std::to_string(i)).transform().position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

// Bad scene data is an error of its file, naming the object and the field; none of it reaches
// Bullet, whose broadphase corrupts memory on coordinates past the world's bounds.
TEST(PhysicsContent, BadDataIsAContentErrorNamingObjectAndField) {
  struct Case {
    const char* object;
    const char* error;  // a part of the one error text
  };
  const Case cases[] = {
      {R"({"name":"A","components":[{"type":"Rigidbody","constraints":["FreezeSideways"]}]})",
       "scenes/scene0.json: A: constraints[0]: unknown constraint 'FreezeSideways'"},
      {R"({"name":"A","components":[{"type":"BoxCollider","size":[1,-2,1]}]})",
       "scenes/scene0.json: A: BoxCollider.size: every number must be from 0 to 100000 (the world's bounds), found "
       "(1, -2, 1)"},
      {R"({"name":"A","components":[{"type":"BoxCollider","size":[1e20,1,1]}]})", "A: BoxCollider.size: every number"},
      {R"({"name":"A","components":[{"type":"SphereCollider","radius":1e39}]})",
       "A: radius: must be a number from -3.4e38 to 3.4e38, found 1e+39"},
      {R"({"name":"A","components":[{"type":"CapsuleCollider","radius":-0.5}]})",
       "A: CapsuleCollider.radius: must be from 0 to 100000 (the world's bounds), found -0.5"},
      {R"({"name":"A","components":[{"type":"CapsuleCollider","direction":3}]})",
       "A: CapsuleCollider.direction: must be 0 (x), 1 (y) or 2 (z), found 3"},
      {R"({"name":"A","components":[{"type":"BoxSetCollider","boxes":[{"size":[1,1,1]},{"center":[0,-2e5,0]}]}]})",
       "A: BoxSetCollider.boxes[1].center: every number must lie within the world's bounds"},
      {R"({"name":"A","components":[{"type":"Rigidbody","mass":-1}]})",
       "A: mass: must be from 0.01 to 100000, found -1"},
      {R"({"name":"A","position":[1e36,0,0],"components":[{"type":"BoxCollider"}]})",
       "A: position: every number must lie within the world's bounds (-100000 to 100000), found [1e+36,0,0]"},
      // Each value is inside the bounds; the shape in the world is not.
      {R"({"name":"A","scale":[1000,1,1],"components":[{"type":"BoxCollider","size":[1000,1,1]}]})",
       "scenes/scene0.json: BoxCollider on A: reaches past the world's bounds (-100000 to 100000)"},
      {R"({"name":"A","position":[99999,0,0],"components":[{"type":"Rigidbody"},{"type":"SphereCollider","radius":2}]})",
       "SphereCollider on A: reaches past the world's bounds"},
      {R"({"name":"A","components":[{"type":"Rigidbody"},{"type":"SpringJoint","targetPosition":[0,3e5,0]}]})",
       "A: SpringJoint.targetPosition: every number must lie within the world's bounds"},
      {R"({"name":"A","components":[{"type":"SpringJoint"}]})",
       "scenes/scene0.json: SpringJoint on A needs an enabled Rigidbody on the same object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    std::string scene = std::string(R"({"objects":[)") + c.object + "]}";
    SceneFixture f({scene});
    std::vector<ContentError> errors;
    EXPECT_FALSE(f.engine->loadScene(0, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
    f.engine->runFrames(2);  // nothing bad reached the physics world
    EXPECT_EQ(Content::check(makeSource({scene})).size(), 1u) << "check agrees";
  }
}

TEST(PhysicsContent, ValuesSetFromCodeAreCheckedTheSameWay) {
  SceneFixture f({R"({"objects":[{"name":"A","components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]}]})"});
  ASSERT_TRUE(f.load());
  auto& box = f.component<BoxCollider>("A");
  box.setSize({std::numeric_limits<float>::quiet_NaN(), 1, 1});
  box.setSize({2, 1e30f, 1});
  f.component<Rigidbody>("A").setMass(std::numeric_limits<float>::infinity());
  EXPECT_EQ(box.size(), Vec3::one());
  EXPECT_EQ(f.component<Rigidbody>("A").mass(), 1);
  EXPECT_NE(f.diagnostics.str().find("BoxCollider on A: size: every number must be from 0 to 100000"),
            std::string::npos)
      << f.diagnostics.str();
  EXPECT_NE(f.diagnostics.str().find("Rigidbody on A: mass: must be above 0, found inf; kept 1"), std::string::npos);
  f.engine->runFrames(2);
}

}  // namespace
}  // namespace aw::test
