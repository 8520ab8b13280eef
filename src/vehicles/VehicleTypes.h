#pragma once

namespace aw {

void registerVehicleTypes();

}  // namespace aw
