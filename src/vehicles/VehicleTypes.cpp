/*
 * Adds the vehicle entry, car, raft, steering wheel and driving input types to the global type
 * registry in one call.
 */
#include "vehicles/VehicleTypes.h"

#include "platform/reflection.h"
#include "vehicles/EnterCar.h"
#include "vehicles/EnterRaft.h"
#include "vehicles/SteeringWheel.h"
#include "vehicles/VehicleEntry.h"
#include "vehicles/VehicleStandardInput.h"

namespace aw {

void registerVehicleTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<VehicleEntry, EnterCar, CarDoorButton, CarStop, EnterRaft, RaftController, SteeringWheel,
             VehicleStandardInput>();
}

}  // namespace aw
