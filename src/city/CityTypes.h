#pragma once

namespace aw {

void registerCityTypes();

}  // namespace aw
