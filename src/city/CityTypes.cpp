#include "city/CityTypes.h"

#include "platform/reflection.h"

namespace aw {

void registerCityTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<>();
}

}  // namespace aw
