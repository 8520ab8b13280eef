#include "frontend/FrontendTypes.h"

#include "frontend/hintLoading.h"
#include "platform/reflection.h"

namespace aw {

void registerFrontendTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<hintLoading>();
}

}  // namespace aw
