// Cars: the door trigger that shows the car buttons and gets the player in and out, the three car
// buttons (enter, exit, lock pick), and the zones that show a button while the car is inside.
#pragma once

#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "vehicles/VehicleEntry.h"

namespace aw {

// On the door trigger beneath the car's root object.
class EnterCar : public VehicleEntry {
  AW_TYPE(EnterCar, VehicleEntry)
 public:
  bool isLocked = false;
  std::vector<Ref<SceneObject>> carControllers;

  void EnterExitCar(bool enter) { startTransition(enter); }
  // Parks the car now: controls off, body kinematic, the root's behaviours disabled.
  void Park();

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 protected:
  const std::vector<Ref<SceneObject>>& controllers() const override { return carControllers; }
  void switchCameras(SceneObject& car, bool enter) override;
  SceneObject* mapTarget(SceneObject& car) const override { return &car; }
  void setDriven(SceneObject& car, bool on) override;
  const char* kind() const override { return "car"; }
};

// On each of the screen buttons EnterCarDoor_UI, ExitCarDoor_UI and LockPick_UI.
class CarDoorButton : public Behaviour {
  AW_TYPE(CarDoorButton, Behaviour)
 public:
  Ref<SceneObject> currentCar;  // the door trigger this button acts on
  Ref<GameManager> gm;

  void enterexit(bool val);
  void PickCarLock();

  // At awake objects later in the scene file are not yet found; by start every one is.
  void awake() override { findManager(); }
  void start() override { findManager(); }

 private:
  void findManager();
};

// Shows `carDoorButton` while a car tagged "PlayerCar" is inside the zone.
class CarStop : public Behaviour {
  AW_TYPE(CarStop, Behaviour)
 public:
  Ref<SceneObject> carDoorButton;

  void validate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace aw
