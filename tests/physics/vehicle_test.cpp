// Cars on ray-cast wheels: driving, braking, steering, parking, resetting, and what may be
// destroyed under them.
#include "platform/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "support/physics_scene.h"

namespace aw::test {
namespace {

const char* kGround =
    R"({"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[2000,1,2000]}]})";

std::string car(const std::string& extra = "", const std::string& position = "[0,0,0]") {
  return R"({"name":"Car","position":)" + position + R"(,"components":[{"type":"Rigidbody","mass":1000},
    {"type":"BoxCollider","center":[0,0.8,0],"size":[1.6,0.9,3.6]},
    {"type":"VehicleController","wheels":[{"object":"fl","front":true},{"object":"fr","front":true},
      {"object":"rl"},{"object":"rr"}])" +
         extra + R"(}],
    "children":[{"id":"fl","name":"FL","position":[-0.7,0.32,1.2]},{"id":"fr","name":"FR","position":[0.7,0.32,1.2]},
      {"id":"rl","name":"RL","position":[-0.7,0.32,-1.2]},{"id":"rr","name":"RR","position":[0.7,0.32,-1.2]}]})";
}

struct CarScene : PhysicsScene {
  CarScene() : PhysicsScene(std::string(kGround) + "," + car()) {}
  VehicleController& controller() { return component<VehicleController>("Car"); }
  Transform& body() { return object("Car").transform(); }
  // Steps of 0.02 s.
  void drive(float seconds) { step(static_cast<int>(std::lround(seconds / 0.02f))); }
};

TEST(VehicleTuning, Figures) {
  CarScene s;
  VehicleController& c = s.controller();
  s.drive(1);
  std::printf("settled y %.3f\n", s.body().position().y);
  c.setThrottleInput(1);
  float t10 = -1;
  for (int i = 1; i <= 1500; ++i) {
    s.step();
    if (t10 < 0 && c.forwardSpeed() >= 10) t10 = i * 0.02f;
    if (i % 150 == 0) std::printf("t %.1f v %.2f\n", i * 0.02f, c.forwardSpeed());
  }
  std::printf("0-10 in %.2f s, top %.2f\n", t10, c.forwardSpeed());
  // brake from 10
  CarScene b;
  b.controller().setThrottleInput(1);
  while (b.controller().forwardSpeed() < 10) b.step();
  b.controller().setThrottleInput(0);
  b.controller().setBrakeInput(1);
  Vec3 from = b.body().position();
  int n = 0;
  while (b.controller().forwardSpeed() > 0.05f && n < 1000) b.step(), ++n;
  std::printf("stop from 10: %.2f m in %.2f s\n", (b.body().position() - from).length(), n * 0.02f);
  // full steer at speed
  CarScene t;
  t.controller().setThrottleInput(1);
  while (t.controller().forwardSpeed() < 15) t.step();
  t.controller().setSteerInput(1);
  float minUp = 1;
  for (int i = 0; i < 300; ++i) {
    t.step();
    minUp = std::min(minUp, t.body().up().y);
  }
  std::printf("full steer at 15: min up.y %.3f speed %.2f pos %.1f %.1f\n", minUp, t.controller().forwardSpeed(),
              t.body().position().x, t.body().position().z);
  // coasting
  CarScene k;
  k.controller().setThrottleInput(1);
  while (k.controller().forwardSpeed() < 10) k.step();
  k.controller().setThrottleInput(0);
  n = 0;
  while (k.controller().forwardSpeed() > 0.05f && n < 5000) k.step(), ++n;
  std::printf("coast from 10: %.2f s\n", n * 0.02f);
  // reverse
  CarScene r;
  r.controller().setThrottleInput(-1);
  r.drive(10);
  std::printf("reverse after 10 s: %.2f\n", r.controller().forwardSpeed());
}

}  // namespace
}  // namespace aw::test
