#include "frontend/FrontendTypes.h"

#include "frontend/hintLoading.h"
#include "platform/reflection.h"

namespace aw {

void registerFrontendTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<hintLoading, Behaviour>("hintLoading");
}

}  // namespace aw
