// Cars: the door trigger's buttons, lock picking, getting in and out through the fade, the
// drop-off zone.
#include <gtest/gtest.h>

#include "camera/miniCameraScript.h"
#include "platform/camera_rig.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/vehicle.h"
#include "vehicle_fixture.h"
#include "vehicles/VehicleStandardInput.h"

namespace aw {
namespace {

using test::VehicleFixture;

constexpr Vec3 kCarDoor{8, 0, 0};
constexpr Vec3 kLockedCarDoor{8, 0, 30};

TEST(CarDoor, WalkingUpToAnUnlockedCarOffersEnterAndWalkingAwayHidesBothButtons) {
  // The screen controller after the cars in the file: the doors find it at start.
  nlohmann::json scene = test::vehicleScene();
  auto& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if ((*it)["name"] == "UIController") {
      nlohmann::json ui = *it;
      objects.erase(it);
      objects.push_back(ui);
      break;
    }
  VehicleFixture f(scene);
  f.walkTo(kCarDoor);
  EXPECT_TRUE(f.shown("EnterCarDoor_UI"));
  EXPECT_TRUE(f.shown("LockPick_UI"));
  EXPECT_TRUE(f.usable("EnterCarDoor_UI"));
  EXPECT_FALSE(f.usable("LockPick_UI"));
  EXPECT_EQ(f.carOf("EnterCarDoor_UI"), &f.object("CarDoor"));
  EXPECT_EQ(f.carOf("LockPick_UI"), &f.object("CarDoor"));

  f.walkTo({0, 0, 0});
  EXPECT_FALSE(f.shown("EnterCarDoor_UI"));
  EXPECT_FALSE(f.shown("LockPick_UI"));
  EXPECT_EQ(f.carOf("EnterCarDoor_UI"), nullptr);
  EXPECT_EQ(f.carOf("LockPick_UI"), nullptr);
}

// A locked car offers only the lock pick; a pick, when there is one, opens it.
TEST(CarDoor, PickingALockSpendsOnePickWhenThereIsOne) {
  for (int picks : {0, 2}) {
    SCOPED_TRACE(picks);
    VehicleFixture f;
    f.gm->lockpickCount = picks;
    f.walkTo(kLockedCarDoor);
    EXPECT_TRUE(f.shown("EnterCarDoor_UI"));
    EXPECT_TRUE(f.shown("LockPick_UI"));
    EXPECT_FALSE(f.usable("EnterCarDoor_UI"));
    EXPECT_TRUE(f.usable("LockPick_UI"));

    f.press("LockPick_UI");
    bool picked = picks > 0;
    EXPECT_EQ(f.gm->lockpickCount, picked ? 1 : 0);
    EXPECT_EQ(f.component<EnterCar>("Car2Door").isLocked, !picked);
    EXPECT_EQ(f.component<AudioSource>("Car2Door").isPlaying(), picked) << "the lock's click";
    EXPECT_EQ(f.shown("LockPick_UI"), !picked);
    EXPECT_EQ(f.usable("EnterCarDoor_UI"), picked);
  }
}

void expectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// In: the screen fades over for 0.7 s, then the car is driven and the map hangs under it. Out,
// after the car has moved: the player stands at the door's new place and the car is parked.
TEST(CarEntry, GettingInAndOutThroughTheFade) {
  VehicleFixture f;
  f.runSeconds(5.1);  // the intro's fade has cleared the screen
  auto& fade = f.component<TweenPanel>("FadePanel");
  auto& car = f.object("Car");
  auto& player = f.object("Player");
  auto& minimap = f.object("MiniMapCamera");
  minimap.getComponent<miniCameraScript>()->setEnabled(false);  // it would move the camera over its target
  auto& body = *car.getComponent<Rigidbody>();
  f.walkTo(kCarDoor);
  f.press("EnterCarDoor_UI");
  EXPECT_EQ(f.gm->currentCar.get(), &f.object("CarDoor"));
  EXPECT_TRUE(car.getComponent<AudioSource>()->isPlaying()) << "the door";
  EXPECT_FALSE(minimap.activeSelf());
  EXPECT_EQ(fade.duration(), 0.7f);
  EXPECT_TRUE(fade.isOpen()) << "fading over";
  f.runSeconds(0.6);
  EXPECT_TRUE(player.activeSelf()) << "nothing switches before the screen is dark";

  f.runSeconds(0.2);
  EXPECT_FALSE(fade.isOpen()) << "fading back";
  EXPECT_FALSE(player.activeSelf());
  EXPECT_EQ(player.parent(), &f.object("CarDoor"));
  EXPECT_TRUE(minimap.activeSelf());
  EXPECT_EQ(minimap.parent(), &car);
  // Over the car at the height it hung at on foot (at the car's own origin it saw nothing).
  EXPECT_NEAR(minimap.transform().localPosition().x, 0, 1e-3f);
  EXPECT_NEAR(minimap.transform().localPosition().z, 0, 1e-3f);
  EXPECT_NEAR(minimap.transform().position().y, 60, 0.1f);
  expectNear(minimap.transform().localEulerAngles(), {90, 0, 0});
  EXPECT_EQ(minimap.getComponent<miniCameraScript>()->MiniMapTarget.get(), &car);
  EXPECT_TRUE(f.shown("CarControls"));
  EXPECT_TRUE(f.shown("CarCamera"));
  EXPECT_FALSE(f.shown("Controls"));
  EXPECT_FALSE(body.isKinematic());
  EXPECT_TRUE(car.getComponent<VehicleController>()->enabled());
  EXPECT_TRUE(car.getComponent<VehicleStandardInput>()->enabled());
  EXPECT_EQ(f.component<CarCamera>("CarCamera").target.get(), &car);
  EXPECT_FALSE(f.component<Camera>("PlayerCamera").enabled());
  EXPECT_FALSE(f.component<AudioListener>("PlayerCamera").enabled());
  f.runSeconds(0.7);
  EXPECT_EQ(fade.duration(), 3) << "back to its ordinary length";

  body.setKinematic(true);  // the car has gone round the corner
  car.transform().setPositionAndRotation({30, 0, 10}, Quat::euler({0, 90, 0}));
  f.runFrames(2);
  Vec3 door = f.object("CarDoor").transform().position();
  f.press("ExitCarDoor_UI");
  f.runSeconds(0.8);
  EXPECT_TRUE(player.activeSelf());
  EXPECT_EQ(player.parent(), nullptr);
  expectNear(player.transform().position(), door);
  // Back where the scene hung it (the fixture's at its root, looking straight down).
  EXPECT_EQ(minimap.parent(), nullptr);
  expectNear(minimap.transform().localPosition(), {0, 60, 0});
  expectNear(minimap.transform().localEulerAngles(), {90, 0, 0});
  EXPECT_EQ(minimap.getComponent<miniCameraScript>()->MiniMapTarget.get(), &player);
  EXPECT_TRUE(body.isKinematic());
  EXPECT_FALSE(car.getComponent<VehicleController>()->enabled());
  EXPECT_FALSE(car.getComponent<VehicleStandardInput>()->enabled());
  EXPECT_FALSE(f.shown("CarControls"));
  EXPECT_FALSE(f.shown("CarCamera"));
  EXPECT_TRUE(f.shown("Controls"));
  EXPECT_TRUE(f.component<Camera>("PlayerCamera").enabled());
  EXPECT_TRUE(f.component<AudioListener>("PlayerCamera").enabled());
  EXPECT_TRUE(f.shown("EnterCarDoor_UI")) << "standing at the door again";

  auto rides = f.events("vehicle");
  ASSERT_EQ(rides.size(), 2u);
  EXPECT_NE(rides[0].find(R"("vehicle":"Car","kind":"car","driving":true)"), std::string::npos) << rides[0];
  EXPECT_NE(rides[1].find(R"("vehicle":"Car","kind":"car","driving":false)"), std::string::npos) << rides[1];
}

TEST(CarEntry, TheExitButtonWithNoCarEnteredDoesNothing) {
  VehicleFixture f;
  f.press("ExitCarDoor_UI");
  f.runSeconds(1.5);
  EXPECT_TRUE(f.object("Player").activeSelf());
  EXPECT_TRUE(f.events("vehicle").empty());
  for (const std::string& routine : f.events("routine"))
    EXPECT_EQ(routine.find("EnterExit_Car_Transition"), std::string::npos) << routine;
}

// Driven into the locked car's door, the car shows that car's buttons, and they stay when it
// drives off; getting into the second car parks the first.
TEST(CarEntry, ADrivenCarMeetsAnotherCarsDoorAndIsParkedWhenThePlayerMovesOver) {
  VehicleFixture f;
  f.gm->lockpickCount = 1;
  f.walkTo(kCarDoor);
  f.press("EnterCarDoor_UI");
  f.runSeconds(1.5);
  auto& car = f.object("Car");
  car.getComponent<Rigidbody>()->setKinematic(true);  // hand-driven to the second car's door
  car.transform().setPosition({6.5f, 0, 30});
  f.runFrames(3);
  EXPECT_TRUE(f.shown("EnterCarDoor_UI"));
  EXPECT_EQ(f.carOf("EnterCarDoor_UI"), &f.object("Car2Door"));
  f.press("LockPick_UI");
  EXPECT_TRUE(f.usable("EnterCarDoor_UI"));
  car.getComponent<Rigidbody>()->setKinematic(false);
  f.press("EnterCarDoor_UI");
  EXPECT_TRUE(car.getComponent<Rigidbody>()->isKinematic()) << "parked at once";
  EXPECT_FALSE(car.getComponent<VehicleStandardInput>()->enabled()) << "reads the controls no more";
  EXPECT_FALSE(f.shown("CarControls"));
  f.runSeconds(1.5);
  EXPECT_TRUE(f.shown("Car2Controls"));
  EXPECT_FALSE(f.object("Car2").getComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(f.object("MiniMapCamera").parent(), &f.object("Car2"));
  EXPECT_EQ(f.object("Player").parent(), &f.object("Car2Door"));

  car.transform().setPosition({0, 0, 60});
  f.runFrames(3);
  EXPECT_TRUE(f.shown("EnterCarDoor_UI")) << "a car leaving a door hides nothing";
}

// With the player switched off in the car, the end routine freezes play through the global scale.
TEST(CarEntry, LevelCompleteWhileDrivingFreezesPlay) {
  VehicleFixture f;
  f.walkTo(kCarDoor);
  f.press("EnterCarDoor_UI");
  f.runSeconds(1.5);
  ASSERT_FALSE(f.object("Player").activeInHierarchy());
  f.gm->LevelComplete_Direct(1);
  f.runSeconds(1.1);
  EXPECT_TRUE(f.component<TweenPanel>("LevelCompletePanel").isOpen());
  double frozen = Time::timeAsDouble();
  f.runSeconds(1);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(Time::timeAsDouble(), frozen);
  EXPECT_FALSE(f.shown("VehicleControls"));
}

TEST(CarStop, ShowsItsButtonWhileTheCarIsInside) {
  VehicleFixture f;
  auto& car = f.object("Car");
  car.getComponent<Rigidbody>()->setKinematic(false);
  car.transform().setPosition({40, 0, 0});
  f.runFrames(3);
  EXPECT_TRUE(f.shown("DropOffButton"));
  f.walkTo({40, 0, 2});
  f.walkTo({0, 0, 0});
  EXPECT_TRUE(f.shown("DropOffButton")) << "the player is no car";
  car.transform().setPosition({60, 0, 0});
  f.runFrames(3);
  EXPECT_FALSE(f.shown("DropOffButton"));
}

}  // namespace
}  // namespace aw
