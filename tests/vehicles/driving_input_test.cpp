// The car's driving input: pedals into throttle and brake (also while rolling backwards), the
// wheel or the buttons, the reset key, and the Control key's reverse.
#include <gtest/gtest.h>

#include "mission/UIController.h"
#include "platform/input.h"
#include "platform/vehicle.h"
#include "support/fixture.h"
#include "vehicles/SteeringWheel.h"
#include "vehicles/VehicleStandardInput.h"

namespace aw {
namespace {

// Builds a one-car scene and checks what the driving input hands to the car's controller. Each
// test calls load() first, since `f` and `car` are null until then, then sets an axis, the wheel
// or a key, runs frames and reads throttle, brake and steering back. Pedal results depend on the
// car's rolling direction, so the order of the phases within a test matters.
std::string carScene(const char* inputFields) {
  return std::string(R"({"objects":[
    {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[400,1,400]}]},
    {"id":"w","name":"Wheel","components":[{"type":"RectTransform","sizeDelta":[200,200]},
      {"type":"SteeringWheel","UI_Element":"w"}]},
    {"name":"Car","components":[{"type":"Rigidbody","mass":1000},
      {"type":"BoxCollider","center":[0,0.8,0],"size":[1.6,0.9,3.6]},
      {"type":"VehicleController","wheels":[{"object":"fl","front":true},{"object":"fr","front":true},
        {"object":"rl"},{"object":"rr"}]},
      {"type":"VehicleStandardInput","steering":"w")") +
         inputFields + R"(}],
     "children":[{"id":"fl","name":"FL","position":[-0.7,0.32,1.2]},{"id":"fr","name":"FR","position":[0.7,0.32,1.2]},
       {"id":"rl","name":"RL","position":[-0.7,0.32,-1.2]},{"id":"rr","name":"RR","position":[0.7,0.32,-1.2]}]}]})";
}

class DrivingInput : public ::testing::Test {
 protected:
  void load(const char* inputFields = "") {
    f = std::make_unique<test::SceneFixture>(std::vector<std::string>{carScene(inputFields)});
    ASSERT_TRUE(f->load());
    f->runSeconds(0.5);  // settled on its wheels
    car = &f->component<VehicleController>("Car");
  }
  void TearDown() override {
    // A static flag that outlives the scene; the steering test clears it, and the next test would
    // otherwise start on the buttons.
    UIController::isSteering = true;
    EXPECT_EQ(f->diagnostics.str(), "");
  }
  void pedal(float v) {
    // The axis keeps this value until the next call, so a longer run afterwards still has the
    // pedal down.
    Input::setAxis("Vertical", v);
    f->runFrames(2);
  }

  std::unique_ptr<test::SceneFixture> f;
  VehicleController* car = nullptr;
};

TEST_F(DrivingInput, ForwardWhileRollingBackwardsBrakesAndBackWhileStandingReverses) {
  load();
  pedal(-1);
  EXPECT_EQ(car->throttleInput(), -1) << "back while standing drives backwards";
  EXPECT_EQ(car->brakeInput(), 0);
  f->runSeconds(1.5);
  ASSERT_LT(car->forwardSpeed(), -0.1f);
  pedal(1);
  EXPECT_EQ(car->throttleInput(), 0) << "still rolling backwards";
  EXPECT_EQ(car->brakeInput(), 1);
  // The pedal stays at 1 throughout: it brakes the car to a stop, then becomes throttle.
  f->runSeconds(3);
  EXPECT_GT(car->forwardSpeed(), 0.1f) << "stopped, then off forwards";
  EXPECT_EQ(car->throttleInput(), 1);
  pedal(-0.5f);
  EXPECT_EQ(car->throttleInput(), 0) << "back while rolling forwards brakes";
  // The brake takes the pedal's size without its sign: -0.5 gives 0.5.
  EXPECT_EQ(car->brakeInput(), 0.5f);
}

TEST_F(DrivingInput, TheWheelOrTheButtonsSteerAsTheScreenControllerSays) {
  load();
  auto& wheel = f->component<SteeringWheel>("Wheel");
  wheel.wheelBeingHeld = true;
  // Half of the default limit of 200 degrees, so the wheel steers 0.5; the axis has the opposite
  // sign to show which source won.
  wheel.wheelAngle = 100;
  Input::setAxis("Horizontal", -0.3f);
  f->runFrames(2);
  EXPECT_EQ(car->steerInput(), 0.5f);
  UIController::isSteering = false;
  f->runFrames(2);
  EXPECT_EQ(car->steerInput(), -0.3f) << "the raw axis; the wheel is ignored";
}

TEST_F(DrivingInput, ReturnResetsTheCarAtTheNextStep) {
  load();
  auto& body = f->object("Car").transform();
  body.setPositionAndRotation({0, 2, 0}, Quat::euler({0, 0, 180}));
  f->runFrames(2);
  f->setInput(R"([{"at":0,"action":"keyDown","key":"Return"},{"at":0.1,"action":"keyUp","key":"Return"}])");
  // About 0.05 s, too short for the overturned car to right itself by falling.
  f->runFrames(3);
  EXPECT_NEAR(body.up().y, 1, 1e-3f) << "upright again";
}

TEST_F(DrivingInput, WithoutContinuousPedalsControlTurnsBackIntoReverse) {
  load(R"(,"continuousForwardAndReverse":false)");
  pedal(-1);
  EXPECT_EQ(car->throttleInput(), 0);
  EXPECT_EQ(car->brakeInput(), 1);
  f->setInput(R"([{"at":0,"action":"keyDown","key":"RightControl"}])");
  // The axis is already -1; this call gives the held key its frames to act.
  pedal(-1);
  EXPECT_EQ(car->throttleInput(), -1);
  EXPECT_EQ(car->brakeInput(), 0);
}

}  // namespace
}  // namespace aw
