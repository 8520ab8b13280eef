// The car's driving input: feeds the vehicle controller from the steering wheel or the buttons,
// the pedals and the reset key.
#pragma once

#include <string>

#include "platform/input.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class VehicleController;

// On each drivable car, among what is enabled only while the car is driven.
class VehicleStandardInput : public Behaviour {
  AW_TYPE(VehicleStandardInput, Behaviour)
 public:
  Ref<VehicleController> target;
  Ref<SceneObject> steering;  // carries the SteeringWheel
  bool continuousForwardAndReverse = true;
  std::string throttleAndBrakeAxis = "Vertical";
  std::string handbrakeAxis = "Jump";
  int resetVehicleKey = KeyCode::Return;
  bool m_doReset = false;

  void onEnable() override;
  void update() override;
  void fixedUpdate() override;
};

}  // namespace aw
