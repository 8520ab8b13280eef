// Cars on ray-cast wheels: driving, braking, steering, parking, resetting, what they stand on,
// what may be destroyed under them, bad content, their trace, and the camera that follows them.
#include "platform/vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/time.h"
#include "support/physics_scene.h"

namespace aw::test {
namespace {

// The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the level the car's heights
// are measured from.
const std::string kGround =
    R"({"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[2000,1,2000]}]})";

// The ids are those of the children in car(), and the order fixes the index in messages: a fault
// in "fl" is reported as wheels[0].
const std::string kFourWheels =
    R"("wheels":[{"object":"fl","front":true},{"object":"fr","front":true},{"object":"rl"},{"object":"rr"}])";

// A small car standing on its wheels at the origin, heading +z; `controller` holds the fields of
// its VehicleController, `body` adds to its Rigidbody's.
std::string car(const std::string& controller = kFourWheels, const std::string& body = "") {
  // Both parameters are spliced in as raw JSON text. `body` follows the mass, so it must start
  // with a comma; `controller` follows a comma, so it must not. The collider's underside is at 0.8
  // - 0.45 = 0.35, clear of the ground, so that the wheels and not the box carry the car.
  return R"({"id":"car","name":"Car","components":[{"type":"Rigidbody","mass":1000)" + body + R"(},
    {"type":"BoxCollider","center":[0,0.8,0],"size":[1.6,0.9,3.6]},
    {"type":"VehicleController",)" +
         controller + R"(}],
    "children":[{"id":"fl","name":"FL","position":[-0.7,0.32,1.2]},{"id":"fr","name":"FR","position":[0.7,0.32,1.2]},
      {"id":"rl","name":"RL","position":[-0.7,0.32,-1.2]},{"id":"rr","name":"RR","position":[0.7,0.32,-1.2]}]})";
}

struct CarScene : PhysicsScene {
  explicit CarScene(const std::string& objects = kGround + "," + car()) : PhysicsScene(objects) {}
  VehicleController& controller() { return component<VehicleController>("Car"); }
  Rigidbody& body() { return component<Rigidbody>("Car"); }
  Transform& pose() { return object("Car").transform(); }
  // One step is 0.02 s, so drive(1) is 50 steps. Rounding matters because the float quotient may
  // fall just under a whole number, and a plain cast would then lose a step.
  void drive(float seconds) { step(static_cast<int>(std::lround(seconds / 0.02f))); }
  // Set the throttle first. The cap of 1000 steps, 20 s, ends the loop for a car that never gets
  // there, and it then returns without any failure of its own.
  void driveUntilSpeed(float speed) {
    for (int i = 0; i < 1000 && controller().forwardSpeed() < speed; ++i) step();
  }
};

// Tells NaN and infinity apart from ordinary positions; a division by zero mass would show up as
// one of them.
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Settled on its suspension: the springs carry the car a few centimetres lower than the wheels'
// rest places, and it stays there.
TEST(Vehicle, StandsOnItsSuspension) {
  CarScene s;
  s.drive(1);
  float y = s.pose().position().y;
  EXPECT_NEAR(y, -0.07f, 0.02f);
  // The second reading is compared with the first to a millimetre, so a car still bouncing or
  // slowly sinking fails even if it passes the wider check above.
  s.drive(1);
  EXPECT_NEAR(s.pose().position().y, y, 1e-3f);
  EXPECT_LT(s.pose().position().length(), 0.1f) << "it does not creep";
  EXPECT_EQ(s.diagnostics.str(), "");
}

// On the first step of a new car its wheels take their suspension's rest length, not whatever
// the memory held before any ray had measured one (the sanitizers' build shows it at once).
TEST(Vehicle, ANewCarsWheelsStandAtRestOnItsFirstStep) {
  for (int car = 0; car < 3; ++car) {
    CarScene s;
    s.step();
    for (const char* wheel : {"FL", "FR", "RL", "RR"}) {
      Vec3 local = s.object(wheel).transform().localPosition();
      EXPECT_NEAR(local.y, 0.32f, 0.05f) << wheel;
    }
    EXPECT_EQ(s.diagnostics.str(), "");
  }
}

TEST(Vehicle, DrivesForwardForThreeSecondsAndStopsUnderTheBrake) {
  CarScene s;
  VehicleController& c = s.controller();
  c.setThrottleInput(1);
  s.drive(3);
  EXPECT_GT(c.forwardSpeed(), 8);
  EXPECT_LT(c.forwardSpeed(), 13);
  EXPECT_GT(s.pose().position().z, 10);
  EXPECT_NEAR(s.pose().position().x, 0, 0.05f) << "straight ahead";
  EXPECT_GT(s.pose().up().y, 0.99f);

  // The throttle stays at its last value until it is set again, so it has to be released or the
  // engine would work against the brake.
  c.setThrottleInput(0);
  c.setBrakeInput(1);
  float from = s.pose().position().z;
  s.drive(2);
  EXPECT_NEAR(c.forwardSpeed(), 0, 0.05f);
  // From 13 m/s, stopping within 8 m takes a mean deceleration of about 13 * 13 / 16 = 10.6 m/s²;
  // from 8 m/s, 4 m/s² is enough.
  EXPECT_LT(s.pose().position().z - from, 8) << "a few metres";
  float stopped = s.pose().position().z;
  // The brake is still fully on during this second, so what is checked is that a held brake
  // neither pushes the car nor lets it drift.
  s.drive(1);
  EXPECT_NEAR(s.pose().position().z, stopped, 0.01f) << "it stays stopped, neither creeping nor rolling back";
}

TEST(Vehicle, TopSpeedAndReverse) {
  CarScene s;
  s.controller().setThrottleInput(1);
  // Long enough for the speed to level off at the limit, which is read from the controller so that
  // a new default needs no change here.
  s.drive(30);
  EXPECT_NEAR(s.controller().forwardSpeed(), s.controller().maxSpeed, 0.5f);

  // A second scene lets reversing start from rest instead of from top speed.
  CarScene r;
  r.controller().setThrottleInput(-1);
  r.drive(3);
  EXPECT_LT(r.controller().forwardSpeed(), -3) << "negative throttle drives backwards";
  EXPECT_LT(r.pose().position().z, -3);
  r.drive(10);
  EXPECT_NEAR(r.controller().forwardSpeed(), -r.controller().maxReverseSpeed, 0.3f);
}

TEST(Vehicle, SteeringTurnsTheCarItsWay) {
  // Both full locks, and a partial one to show that the wheel angle is proportional to the input.
  for (float steer : {1.0f, -1.0f, 0.3f}) {
    SCOPED_TRACE(steer);
    CarScene s;
    s.controller().setThrottleInput(0.5f);
    s.controller().setSteerInput(steer);
    s.drive(0.5f);
    // The front wheels' objects turn with the wheels, the rear ones do not (rolling leaves the
    // axle where it is).
    auto steered = [&](const char* wheel) {
      Vec3 axle = s.pose().inverseTransformDirection(s.object(wheel).transform().right());
      // A right turn by an angle a takes the axle from (1, 0, 0) to (cos a, 0, -sin a), so
      // negating z makes right positive, as the steering input is. The factor turns radians into
      // degrees.
      return std::atan2(-axle.z, axle.x) * 57.2958f;
    };
    EXPECT_NEAR(steered("FL"), steer * s.controller().maxSteerAngle, 0.5f);
    EXPECT_NEAR(steered("FR"), steer * s.controller().maxSteerAngle, 0.5f);
    EXPECT_NEAR(steered("RL"), 0, 0.5f);
    s.drive(2);
    // Multiplying by steer lets one check serve both directions. It is also stricter for 0.3,
    // where forward().x has to exceed 0.1 / 0.3, about 0.33.
    EXPECT_GT(s.pose().forward().x * steer, 0.1f) << "positive steer turns right (+x)";
    EXPECT_GT(s.pose().position().x * steer, 0.3f);
  }
}

TEST(Vehicle, WheelObjectsRollWithTheCarAndStayAtItsCorners) {
  CarScene s;
  s.controller().setThrottleInput(1);
  s.drive(1);
  Transform& wheel = s.object("RR").transform();
  // In the car's own frame its travel drops out, leaving the wheel's offset from the body.
  Vec3 local = s.pose().inverseTransformPoint(wheel.position());
  EXPECT_NEAR(local.x, 0.7f, 0.01f);
  EXPECT_NEAR(local.z, -1.2f, 0.01f);
  // The body sinks about 0.07 while the wheel stays on the ground, so seen from the car the wheel
  // rises from 0.32 to about 0.39.
  EXPECT_NEAR(local.y, 0.32f + 0.07f, 0.03f) << "the wheel's centre, its spring loaded";
  // Taken relative to the car, so that pitching of the body is not counted as rolling of the
  // wheel.
  Vec3 up0 = s.pose().inverseTransformDirection(wheel.up());
  s.step();
  Vec3 up1 = s.pose().inverseTransformDirection(wheel.up());
  // At about 5 m/s a wheel of 0.32 m turns some 18 degrees a step, its top forward.
  float turned = std::acos(std::clamp(Vec3::dot(up0, up1), -1.0f, 1.0f)) * 57.3f;
  // Distance rolled in one step over the radius is the angle in radians: 5 * 0.02 / 0.32 = 0.31,
  // or 17.9 degrees.
  EXPECT_NEAR(turned, s.controller().forwardSpeed() * 0.02f / 0.32f * 57.3f, 2);
  EXPECT_GT(up1.z, up0.z - 1e-4f);
}

TEST(Vehicle, DoesNotRollOverInAFullSteerTurnAtSpeed) {
  CarScene s;
  s.controller().setThrottleInput(1);
  s.driveUntilSpeed(17);
  s.controller().setSteerInput(1);
  // The smallest up().y of the whole turn is kept, because a car that tips and falls back would
  // look fine at the end. The limit of 0.95 allows a lean of about 18 degrees.
  float lowest = 1;
  for (int i = 0; i < 300; ++i) {
    s.step();
    lowest = std::min(lowest, s.pose().up().y);
  }
  EXPECT_GT(lowest, 0.95f);
  EXPECT_GT(s.pose().forward().x, 0.0f) << "it turned";
}

// The handbrake locks the rear wheels and lets them slide: the car slows, and in a bend its tail
// comes round.
TEST(Vehicle, HandbrakeSlowsTheCarAndSwingsItsTail) {
  // Index 0 is the run that only coasts, index 1 the one with the handbrake pulled. Both start at
  // the same speed with the same steering, so the difference is the handbrake's.
  float yaw[2], speed[2];
  for (int pulled = 0; pulled < 2; ++pulled) {
    CarScene s;
    s.controller().setThrottleInput(1);
    s.driveUntilSpeed(12);
    s.controller().setThrottleInput(0);
    s.controller().setSteerInput(0.4f);
    s.controller().setHandbrakeInput(static_cast<float>(pulled));
    s.drive(0.8f);
    // Heading in radians, 0 along +z and growing to the right; the 0.1 demanded below is nearly 6
    // degrees.
    yaw[pulled] = std::atan2(s.pose().forward().x, s.pose().forward().z);
    speed[pulled] = s.controller().forwardSpeed();
  }
  EXPECT_LT(speed[1], speed[0] - 2);
  EXPECT_GT(yaw[1], yaw[0] + 0.1f);
}

// Steering and throttle run from -1 to 1, brake and handbrake from 0 to 1. Each input is pushed
// past one of its ends and must come back as exactly that end.
TEST(Vehicle, InputsAreClamped) {
  CarScene s;
  VehicleController& c = s.controller();
  c.setSteerInput(3);
  c.setThrottleInput(-7);
  c.setBrakeInput(-1);
  c.setHandbrakeInput(2);
  EXPECT_EQ(c.steerInput(), 1);
  EXPECT_EQ(c.throttleInput(), -1);
  EXPECT_EQ(c.brakeInput(), 0);
  EXPECT_EQ(c.handbrakeInput(), 1);
}

TEST(Vehicle, ResetStandsATippedCarUprightOnItsHeading) {
  CarScene s;
  s.pose().setPosition({0, 2, 0});
  s.pose().setEulerAngles({0, 30, 180});  // upside down, heading 30 degrees right
  s.drive(2);
  // An assertion, since the rest proves nothing about reset() unless the car really ended on its
  // roof.
  ASSERT_LT(s.pose().up().y, -0.9f) << "on its roof";
  s.controller().reset();
  // No step has run since reset(), so the pose and the zero velocity must be set by the call
  // itself; a step would already let gravity add speed.
  EXPECT_NEAR(s.pose().up().y, 1, 1e-4f);
  EXPECT_NEAR(std::atan2(s.pose().forward().x, s.pose().forward().z) * 57.2958f, 30, 0.5f);
  EXPECT_EQ(s.body().velocity(), Vec3{});
  s.drive(3);
  EXPECT_GT(s.pose().up().y, 0.99f);
  EXPECT_NEAR(s.pose().position().y, -0.07f, 0.02f) << "it fell onto its wheels and settled";
  s.controller().setThrottleInput(1);
  s.drive(2);
  EXPECT_GT(s.controller().forwardSpeed(), 4) << "it drives again";
}

// A car parked by either means, in any order, stands still under its inputs; unparked in any
// order it drives again. Parked with a kinematic body, its suspension must not divide by the
// body's missing mass.
TEST(Vehicle, ParkedInAnyOrderStandsStillAndDrivesAgain) {
  enum Step { Kinematic, Disable };
  // Each means alone and both together in either order.
  const std::vector<std::vector<Step>> orders = {{Kinematic, Disable}, {Disable, Kinematic}, {Kinematic}, {Disable}};
  for (std::size_t o = 0; o < orders.size(); ++o) {
    SCOPED_TRACE(o);
    const std::vector<Step>& order = orders[o];
    CarScene s;
    VehicleController& c = s.controller();
    s.drive(1);
    // `park` is true to park and false to undo it, hence the negation for the controller, which is
    // parked by being disabled.
    auto apply = [&](Step st, bool park) {
      if (st == Kinematic)
        s.body().setKinematic(park);
      else
        c.setEnabled(!park);
      s.step();  // each change on a step of its own
    };
    // Only once the car is parked are the inputs given, so any motion after this comes from a
    // parked car answering them.
    for (Step st : order) apply(st, true);
    c.setThrottleInput(1);
    c.setSteerInput(1);
    Vec3 at = s.pose().position();
    // Stored relative to the car, because the body itself may sink while parked.
    Vec3 wheel = s.pose().inverseTransformPoint(s.object("FL").transform().position());
    Quat wheelTurn = s.object("FL").transform().localRotation();
    s.drive(2);
    Vec3 now = s.pose().position();
    ASSERT_TRUE(finite(now));
    EXPECT_NEAR(now.x, at.x, 0.01f);
    EXPECT_NEAR(now.z, at.z, 0.01f);
    // With only the controller off, the springs no longer hold the body and it drops onto its box.
    // The underside is 0.35 above the car's origin, so the origin goes from -0.07 to about -0.35,
    // a fall of 0.28.
    EXPECT_GT(now.y, at.y - 0.4f);
    // Its wheels neither steer nor roll nor spring.
    EXPECT_LT(Vec3::distance(s.pose().inverseTransformPoint(s.object("FL").transform().position()), wheel), 1e-3f);
    // A quaternion and its negative are the same rotation, hence fabs. 0.9999 allows a turn of
    // about 1.6 degrees.
    EXPECT_GT(std::fabs(Quat::dot(s.object("FL").transform().localRotation(), wheelTurn)), 0.9999f);
    c.setSteerInput(0);
    // Undone last first, so the two mixed orders also cover both orders of unparking. The throttle
    // is still 1, and only the steering was straightened.
    for (auto it = order.rbegin(); it != order.rend(); ++it) apply(*it, false);
    s.drive(2);
    EXPECT_GT(c.forwardSpeed(), 4);
    EXPECT_GT(s.pose().up().y, 0.99f);
  }
}

TEST(Vehicle, StartsParkedFromSceneData) {
  CarScene s(kGround + "," + car(kFourWheels + R"(,"enabled":false)", R"(,"isKinematic":true)"));
  s.controller().setThrottleInput(1);
  s.drive(1);
  // Exact equality holds only if nothing moved the car at all: a car on its springs would have
  // sunk by 0.07.
  EXPECT_EQ(s.pose().position(), Vec3{});
  EXPECT_EQ(s.diagnostics.str(), "");
  // The throttle is not set again, so the input given while the controller was disabled must have
  // been kept.
  s.body().setKinematic(false);
  s.controller().setEnabled(true);
  s.drive(2);
  EXPECT_GT(s.controller().forwardSpeed(), 4);
}

// The wheels stand on whatever is solid: a box, a box set, a kinematic body; never on a trigger
// volume or on the car itself.
TEST(Vehicle, WheelsStandOnSolidsOnly) {
  struct Case {
    const char* name;
    std::string ground;
    // Height of the surface the wheels should find. The kinematic box is centred at 1 and 1 high,
    // so its top is 1.5 and the car settles at 1.43; the trigger reaches 0.5 but must be ignored,
    // so 0 is expected.
    float top;
  };
  const Case cases[] = {
      {"box", kGround, 0},
      {"box set", R"({"name":"Ground","components":[{"type":"BoxSetCollider","boxes":[
          {"center":[0,0,0],"size":[50,1,50]},{"center":[0,0,60],"size":[50,1,50]}]}]})",
       0.5f},
      {"kinematic body", R"({"name":"Ground","position":[0,1,0],"components":[{"type":"BoxCollider","size":[20,1,20]},
          {"type":"Rigidbody","isKinematic":true}]})",
       1.5f},
      {"trigger over the ground",
       kGround + R"(,{"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true,"size":[20,1,20]}]})", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CarScene s(k.ground + "," + car());
    s.pose().setPosition({0, k.top, 0});
    s.drive(1.5f);
    EXPECT_NEAR(s.pose().position().y, k.top - 0.07f, 0.02f);
    s.controller().setThrottleInput(1);
    // Kept to one second so that the car, at about 5 m/s by then, is still on the platform that
    // ends 10 m ahead.
    s.drive(1);
    EXPECT_GT(s.controller().forwardSpeed(), 2);
  }
}

// Ground on a layer the car does not touch carries neither its body nor its wheels.
TEST(Vehicle, WheelsKeepToTheLayersTheCarTouches) {
  CarScene s;
  s.object("Ground").setLayer(4);
  Physics::ignoreLayerCollision(0, 4);
  s.drive(1);
  // Resting on its box the car would stop near -0.35, so falling past -2 shows that neither box
  // nor wheels were held.
  EXPECT_LT(s.pose().position().y, -2);
}

// Whatever goes while the car drives, nothing dangles (the sanitizer build watches).
TEST(Vehicle, DestroyingTheCarAWheelOrTheBodyWhileDrivingIsSafe) {
  {
    CarScene s;
    s.controller().setThrottleInput(1);
    s.drive(1);
    // The wheels are children of the car and go with it; the steps that follow run with none of
    // them left.
    Scene::destroy(s.object("Car"));
    s.drive(0.5f);
  }
  {
    CarScene s;
    s.controller().setThrottleInput(1);
    s.controller().setSteerInput(0.5f);
    s.drive(1);
    Scene::destroy(s.object("FL"));
    s.drive(1);
    EXPECT_TRUE(finite(s.pose().position()));
    // Losing a wheel is a warning that names the car and the wheel's index, and the car goes on
    // with a finite position.
    EXPECT_NE(s.diagnostics.str().find("warning: VehicleController on Car: wheels[0].object: is missing"),
              std::string::npos)
        << s.diagnostics.str();
  }
  {
    CarScene s;
    s.controller().setThrottleInput(1);
    s.drive(1);
    s.body().setEnabled(false);
    s.drive(0.5f);
    s.body().setEnabled(true);
    s.drive(1);
    EXPECT_GT(s.controller().forwardSpeed(), 2) << "a body enabled again carries the car again";
    // This takes the Rigidbody alone; the car object and its controller stay and are stepped
    // without a body, the throttle still on.
    Scene::destroy(s.body());
    s.drive(0.5f);
  }
  {
    CarScene s;
    s.controller().setThrottleInput(1);
    s.drive(1);
    // Torn down by hand while `s` still exists, so its destructor then runs with the engine
    // already gone.
    s.engine.reset();  // the whole scene and its world, mid-drive
  }
}

TEST(Vehicle, BadContentNamesTheObjectAndField) {
  struct Case {
    std::string objects;
    std::string expected;
  } cases[] = {
      {R"({"name":"Car","components":[{"type":"VehicleController"}]})", "VehicleController on Car: needs a Rigidbody"},
      {car(R"("wheels":[{"object":"fl","front":true}])"), "VehicleController.wheels: needs at least 2 wheels, found 1"},
      {car(R"("wheels":[{"object":"fl","front":true},{"object":null}])"),
       "VehicleController.wheels[1].object: is missing"},
      {car(R"("wheels":[{"object":"car"},{"object":"fl"}])"), "VehicleController.wheels[0].object: is the car itself"},
      {R"({"id":"car","name":"Car","components":[{"type":"Rigidbody"},{"type":"VehicleController",)" + kFourWheels +
           R"(}],"children":[{"id":"fl","name":"FL","components":[{"type":"SphereCollider"}]},{"id":"fr","name":"FR"},
           {"id":"rl","name":"RL"},{"id":"rr","name":"RR"}]})",
       "VehicleController.wheels[0].object: carries a solid collider (FL)"},
      // Figures outside their registered ranges are refused as the fields load.
      {car(kFourWheels + R"(,"wheelRadius":0)"), "Car: wheelRadius: must be above 0 and at most 100000, found 0"},
      {car(kFourWheels + R"(,"wheelRadius":-0.3)"), "Car: wheelRadius: must be above 0 and at most 100000, found -0.3"},
      {car(kFourWheels + R"(,"suspensionRestLength":1e9)"), "Car: suspensionRestLength: must be above 0"},
      {car(kFourWheels + R"(,"suspensionStiffness":-1)"),
       "Car: suspensionStiffness: must be from 0 to 100000, found -1"},
      {car(kFourWheels + R"(,"engineForce":1e30)"), "Car: engineForce: must be from 0 to 100000"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expected);
    std::vector<std::string> errors;
    PhysicsScene s(kGround + "," + k.objects, &errors);
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_NE(all.find("Car"), std::string::npos) << all;
    EXPECT_NE(all.find(k.expected), std::string::npos) << all;
  }
}

// The speed a player notices: moving off, each band of 5 m/s, and standing again; nothing while
// the speed holds.
TEST(Vehicle, TracesSpeedBandsAsTheyChange) {
  CarScene s;
  s.controller().setThrottleInput(1);
  s.drive(3.5f);
  s.controller().setThrottleInput(0);
  s.controller().setBrakeInput(1);
  s.drive(2);
  s.controller().setBrakeInput(0);
  s.controller().setThrottleInput(-1);
  s.drive(4);
  s.controller().setThrottleInput(0);
  s.controller().setBrakeInput(1);
  s.drive(2);
  std::vector<std::string> lines = s.events("vehicle_speed");
  std::vector<std::string> bands;
  for (const std::string& l : lines) {
    EXPECT_NE(l.find("\"object\":\"Car\""), std::string::npos) << l;
    // The value starts 7 characters on, the length of "band": with its quotes and colon, and ends
    // at the next comma, so "band":-1, yields -1.
    std::size_t at = l.find("\"band\":");
    bands.push_back(l.substr(at + 7, l.find(',', at) - at - 7));
  }
  // Bands are 5 m/s wide and signed by direction: 3 means above 10 m/s forwards, -2 above 5 m/s in
  // reverse. There is no leading 0 because the car starts at rest, and no repeats because holding
  // a band traces nothing.
  EXPECT_EQ(bands, (std::vector<std::string>{"1", "2", "3", "2", "1", "0", "-1", "-2", "-1", "0"}));
}

TEST(CarCamera, FollowsFromBehindAndAboveAndLooksAhead) {
  CarScene s(kGround + "," + car() + R"(,{"name":"Cam","position":[0,10,-30],"components":[{"type":"CarCamera"}]})");
  CarCamera& cam = s.component<CarCamera>("Cam");
  s.drive(1);
  EXPECT_EQ(s.object("Cam").transform().position(), (Vec3{0, 10, -30})) << "no target: it stands";
  cam.SetTarget(&s.object("Car"));
  // Only 5 steps, to catch the camera between its start and its place behind the car.
  s.drive(0.1f);
  Vec3 early = s.object("Cam").transform().position();
  EXPECT_GT(early.z, -30);
  EXPECT_LT(early.z, -6.5f) << "damped: on its way, not there";
  s.drive(3);
  Transform& c = s.object("Cam").transform();
  Vec3 car = s.pose().position();
  EXPECT_NEAR(c.position().z, car.z - cam.distance, 0.05f);
  EXPECT_NEAR(c.position().y, car.y + cam.height, 0.05f);
  // The offset is given in world axes, which is right only because the car has not been driven yet
  // and still faces +z.
  Vec3 look = (car + Vec3{0, cam.lookHeight, cam.lookAhead} - c.position()).normalized();
  EXPECT_GT(Vec3::dot(c.forward(), look), 0.999f) << "looking at a point ahead of the car";

  // The car turns round: the camera swings behind it again.
  s.controller().setThrottleInput(0.6f);
  s.controller().setSteerInput(1);
  s.drive(4);
  s.controller().setSteerInput(0);
  s.drive(3);
  Vec3 behind = s.pose().position() - s.object("Cam").transform().position();
  // The camera's height is dropped so that only the direction on the ground counts; 0.9 lets it be
  // about 26 degrees off.
  behind.y = 0;
  EXPECT_GT(Vec3::dot(behind.normalized(), s.pose().forward()), 0.9f);

  // A frozen game holds it where it is.
  Vec3 held = s.object("Cam").transform().position();
  Time::setTimeScale(0);
  // The car is moved 20 m away, so a camera that still followed would have to leave its place.
  s.object("Car").transform().translate({20, 0, 0});
  s.drive(0.5f);
  EXPECT_EQ(s.object("Cam").transform().position(), held);
}

}  // namespace
}  // namespace aw::test
