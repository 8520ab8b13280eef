#include "engine/engine_types.h"

namespace aw {

void registerNavigationTypes() {}

}  // namespace aw
