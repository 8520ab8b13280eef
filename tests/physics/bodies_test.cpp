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

// Bad scene data is named where it is.
TEST(PhysicsContent, BadDataIsReported) {
  {
    SceneFixture f(
        {R"({"objects":[{"name":"A","components":[{"type":"Rigidbody","constraints":["FreezeSideways"]}]}]})"});
    std::vector<ContentError> errors;
    EXPECT_FALSE(f.engine->loadScene(0, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("A: constraints[0]: unknown constraint 'FreezeSideways'"), std::string::npos)
        << errors[0].text();
  }
  struct Case {
    const char* components;
    const char* message;
  };
  const Case cases[] = {
      {R"({"type":"BoxCollider","size":[1,-2,1]})", "BoxCollider on A: size must not be negative"},
      {R"({"type":"CapsuleCollider","direction":3})", "CapsuleCollider on A: direction must be 0 (x), 1 (y) or 2 (z)"},
      {R"({"type":"Rigidbody","mass":0})", "Rigidbody on A: mass must be above 0"},
      {R"({"type":"SpringJoint"})", "SpringJoint on A needs an enabled Rigidbody"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.components);
    SceneFixture f({std::string(R"({"objects":[{"name":"A","components":[)") + c.components + "]}]}"});
    f.load();
    f.engine->runFrames(2);
    EXPECT_NE(f.diagnostics.str().find(c.message), std::string::npos) << f.diagnostics.str();
  }
}

}  // namespace
}  // namespace aw::test
