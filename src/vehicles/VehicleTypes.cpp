#include "vehicles/VehicleTypes.h"

#include "platform/reflection.h"

namespace aw {

void registerVehicleTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<>();
}

}  // namespace aw
