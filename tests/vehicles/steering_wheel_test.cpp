// The on-screen steering wheel: turning by dragging, the dead zone round its centre, the spring
// back when let go.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "vehicles/SteeringWheel.h"

namespace aw {
namespace {

// A wheel 200 pixels wide at the middle of the 1024 × 576 screen: centre (512, 288).
std::string wheelScene(const char* fields) {
  return std::string(R"({"objects":[{"id":"w","name":"Wheel","components":[
    {"type":"RectTransform","sizeDelta":[200,200]},{"type":"Image"},
    {"type":"SteeringWheel","UI_Element":"w")") +
         fields + "}]}]}";
}

class Wheel : public ::testing::Test {
 protected:
  void load(const char* fields = "") {
    f = std::make_unique<test::SceneFixture>(std::vector<std::string>{wheelScene(fields)});
    ASSERT_TRUE(f->load());
    f->runFrame();
    wheel = &f->component<SteeringWheel>("Wheel");
  }
  void TearDown() override { EXPECT_EQ(f->diagnostics.str(), ""); }

  std::unique_ptr<test::SceneFixture> f;
  SteeringWheel* wheel = nullptr;
};

TEST_F(Wheel, AQuarterTurnClockwiseFromTheTopIsNinetyDegreesAndFurtherStopsAtTheLimit) {
  load();
  EXPECT_EQ(wheel->centerPoint, (Vec2{512, 288}));
  wheel->PressEvent({512, 388});
  wheel->DragEvent({582, 358});  // 45 degrees
  wheel->DragEvent({612, 288});  // 90
  EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f);
  EXPECT_NEAR(wheel->GetClampedValue(), 0.45f, 1e-5f);
  wheel->DragEvent({582, 218});  // 135
  wheel->DragEvent({512, 188});  // 180
  wheel->DragEvent({442, 218});  // left of the centre: the angle falls back to 135, which turns on
  wheel->DragEvent({412, 288});
  wheel->DragEvent({442, 358});
  EXPECT_EQ(wheel->GetAngle(), 200);
  EXPECT_EQ(wheel->GetClampedValue(), 1);
}

TEST_F(Wheel, ATouchNearTheCentreTurnsNothingButIsRemembered) {
  load();
  wheel->PressEvent({512, 388});
  wheel->DragEvent({527, 288});  // 15 pixels right of the centre: 90 degrees, in the dead zone
  EXPECT_EQ(wheel->GetAngle(), 0);
  EXPECT_NEAR(wheel->wheelPrevAngle, 90, 1e-3f);
  wheel->DragEvent({512, 188});  // from 90 to 180, outside it
  EXPECT_NEAR(wheel->GetAngle(), -90, 1e-3f) << "at x = centre the turn counts as leftward";
}

// Frames of 0.02 s of game time: 50 frames a second.
TEST_F(Wheel, LetGoAtNinetyItSpringsBackFortyDegreesAFrame) {
  load();
  Time::setTimeScale(1.2f);
  wheel->PressEvent({512, 388});
  wheel->ReleaseEvent({612, 288});
  EXPECT_FALSE(wheel->wheelBeingHeld);
  std::vector<float> angles;
  for (int i = 0; i < 4; ++i) {
    f->runFrame();
    angles.push_back(wheel->GetAngle());
  }
  ASSERT_EQ(angles.size(), 4u);
  EXPECT_NEAR(angles[0], 50, 1e-3f);
  EXPECT_NEAR(angles[1], 10, 1e-3f);
  EXPECT_EQ(angles[2], 0);
  EXPECT_EQ(angles[3], 0);
  EXPECT_NEAR(f->object("Wheel").transform().localEulerAngles().z, 0, 1e-3f);
}

TEST_F(Wheel, HeldItStaysAndThePictureTurnsClockwise) {
  load();
  f->setInput(R"([{"at":0.05,"action":"pointerDown","x":512,"y":388},
                  {"at":0.1,"action":"pointerMove","x":612,"y":288}])");
  f->runSeconds(0.3);
  EXPECT_TRUE(wheel->wheelBeingHeld) << "reached through the pointer";
  EXPECT_NEAR(wheel->GetAngle(), 90, 1e-3f);
  EXPECT_NEAR(f->object("Wheel").transform().localEulerAngles().z, 270, 1e-3f) << "-90 about the depth axis";
}

TEST_F(Wheel, AWheelThatCannotTurnSteersStraight) {
  load(R"(,"maximumSteeringAngle":0)");
  wheel->PressEvent({512, 388});
  wheel->DragEvent({612, 288});
  EXPECT_EQ(wheel->GetAngle(), 0);
  EXPECT_EQ(wheel->GetClampedValue(), 0) << "not 0 / 0";
}

}  // namespace
}  // namespace aw
