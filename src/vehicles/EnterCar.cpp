/*
 * Connects door triggers, screen buttons and the game manager. A trigger shows the buttons and
 * points them at its own door; a press then acts on that door, which switches cameras and controls
 * through the hooks it overrides from VehicleEntry. gm->currentCar remembers the car last entered,
 * and the way out relies on it instead of on a trigger. CarStop stands apart and only shows or
 * hides one button.
 */
#include "vehicles/EnterCar.h"

#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"

namespace aw {

namespace {
// The car's tag counts too, so a player who drives up to another car's door is offered that car.
bool isPlayerOrCar(const Collider& c) { return c.object().compareTag("Player") || c.object().compareTag("PlayerCar"); }

// Points a car button at a door trigger (or at none) and makes it usable or not.
void aim(const Ref<SceneObject>& button, SceneObject* door, bool interactable) {
  if (auto* b = componentOf<CarDoorButton>(button)) b->currentCar = door;
  if (auto* s = componentOf<Selectable>(button)) s->setInteractable(interactable);
}

void playSound(SceneObject* o) {
  if (AudioSource* s = o ? o->getComponent<AudioSource>() : nullptr) s->play();
}
}  // namespace

void EnterCar::onTriggerEnter(Collider& other) {
  if (!isPlayerOrCar(other) || !uicontroller) return;
  UIController& ui = *uicontroller;
  setActive(ui.EnterCarDoor_UI, true);
  setActive(ui.LockPick_UI, true);
  // Both buttons are shown but only one can be pressed: enter on an open door, lock pick on a
  // locked one.
  aim(ui.EnterCarDoor_UI, &object(), !isLocked);
  aim(ui.LockPick_UI, &object(), isLocked);
}

// Only the player's own collider ends the offer; one tagged "PlayerCar" leaves the buttons as they
// are.
void EnterCar::onTriggerExit(Collider& other) {
  if (!other.object().compareTag("Player") || !uicontroller) return;
  UIController& ui = *uicontroller;
  for (const Ref<SceneObject>& button : {ui.EnterCarDoor_UI, ui.LockPick_UI}) {
    setActive(button, false);
    // With no door to act on, entering and lock picking both return at once.
    if (auto* b = componentOf<CarDoorButton>(button)) b->currentCar = nullptr;
  }
}

void EnterCar::switchCameras(SceneObject& car, bool enter) {
  if (!gm) return;
  // The target is set on entry only; on the way out the car's camera keeps its last one.
  if (enter)
    if (auto* follow = componentOf<CarCamera>(gm->car_Cam)) follow->SetTarget(&car);
  if (auto* cam = componentOf<Camera>(gm->player_Cam)) cam->setEnabled(!enter);
  if (auto* ears = componentOf<AudioListener>(gm->player_Cam)) ears->setEnabled(!enter);
}

// A kinematic body is not moved by forces, so a parked car stays where it is. The door trigger
// sits beneath the root, so this loop over the root's behaviours does not disable it.
void EnterCar::setDriven(SceneObject& car, bool on) {
  if (auto* body = car.getComponent<Rigidbody>()) body->setKinematic(!on);
  for (Behaviour* b : car.getComponents<Behaviour>()) b->setEnabled(on);
}

void EnterCar::Park() {
  for (const Ref<SceneObject>& c : carControllers) setActive(c, false);
  setDriven(vehicle(), false);
}

void EnterCar::reflect(Reflect<EnterCar>& r) {
  AW_FIELDS(isLocked, carControllers);
  AW_OPS(EnterExitCar);
}

void CarDoorButton::findManager() {
  // Called at awake and again at start; a manager that is already set is kept.
  if (!gm) gm = Scene::findComponentOn<GameManager>("GameManager");
}

// Entering uses the door a trigger gave this button. Leaving takes the manager's current car
// instead, so the exit button needs no trigger to aim it.
void CarDoorButton::enterexit(bool val) {
  if (!gm) return;
  if (val) {
    if (!currentCar) return;
    // A car driven into another one's door: the first is parked before the player moves over.
    if (gm->currentCar != currentCar)
      if (auto* driven = componentOf<EnterCar>(gm->currentCar)) driven->Park();
    // Must follow the parking above, which still needs the old value to find the car being left.
    gm->currentCar = currentCar;
    playSound(currentCar->parent());
  } else {
    currentCar = gm->currentCar;
  }
  if (auto* door = componentOf<EnterCar>(currentCar)) door->EnterExitCar(val);
}

// A press without a pick or a door costs nothing. The door stays unlocked from then on, so later
// visits find the enter button usable.
void CarDoorButton::PickCarLock() {
  if (!gm || !currentCar || gm->lockpickCount <= 0) return;
  gm->RemoveLockPick(1);
  if (auto* door = componentOf<EnterCar>(currentCar)) door->isLocked = false;
  playSound(currentCar.get());
  if (UIController* ui = gm->uicontroller.get()) {
    // The trigger sets the buttons only on entry, so a player already standing in it needs them
    // changed here.
    setActive(ui->LockPick_UI, false);
    if (auto* enter = componentOf<Selectable>(ui->EnterCarDoor_UI)) enter->setInteractable(true);
  }
}

void CarDoorButton::reflect(Reflect<CarDoorButton>& r) {
  AW_FIELDS(currentCar, gm);
  AW_OPS(enterexit, PickCarLock);
}

void CarStop::validate() {
  if (!carDoorButton) Log::fieldWarning(*this, "carDoorButton", "not set; a car at the stop offers no way out of it");
}

void CarStop::onTriggerEnter(Collider& other) {
  if (other.object().compareTag("PlayerCar")) setActive(carDoorButton, true);
}

void CarStop::onTriggerExit(Collider& other) {
  if (other.object().compareTag("PlayerCar")) setActive(carDoorButton, false);
}

void CarStop::reflect(Reflect<CarStop>& r) { AW_FIELDS(carDoorButton); }

}  // namespace aw
