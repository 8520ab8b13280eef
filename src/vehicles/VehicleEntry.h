// Getting into and out of a vehicle: the door or boarding trigger beneath the vehicle's root
// object. The car and the raft share the transition (fade, object lists, the player riding along,
// the minimap camera moving over); each says how its vehicle is driven and which cameras it takes.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class GameManager;
class UIController;

class VehicleEntry : public Behaviour {
  AW_TYPE(VehicleEntry, Behaviour)
 public:
  Ref<UIController> uicontroller;
  Ref<GameManager> gm;
  std::vector<Ref<SceneObject>> enabledObjects_Enter;
  std::vector<Ref<SceneObject>> disabledObjects_Enter;
  std::vector<Ref<SceneObject>> enabledObjects_Exit;
  std::vector<Ref<SceneObject>> disabledObjects_Exit;

  // Fade over, switch, fade back: 1.4 s of game time.
  Routine EnterExit_Car_Transition(bool enter);
  // Switches `vehicle` between standing idle and carrying the player.
  void DriveMode(SceneObject& vehicle, bool enter);

  void awake() override { findManagers(); }
  void start() override { findManagers(); }

 protected:
  // The control objects on while the vehicle is used.
  virtual const std::vector<Ref<SceneObject>>& controllers() const = 0;
  // Points the vehicle's camera at it and takes the player's camera off, or back.
  virtual void switchCameras(SceneObject& vehicle, bool enter) = 0;
  // What the minimap centres on while riding.
  virtual SceneObject* mapTarget(SceneObject& vehicle) const = 0;
  // Wakes or parks the vehicle's own body and behaviours.
  virtual void setDriven(SceneObject& /*vehicle*/, bool /*on*/) {}
  // "car" or "raft", for the trace.
  virtual const char* kind() const = 0;

  void findManagers();
  // Starts the transition by name, so that it shows in the trace.
  void startTransition(bool enter);
  SceneObject& vehicle() { return transform().root().object(); }
};

}  // namespace aw
