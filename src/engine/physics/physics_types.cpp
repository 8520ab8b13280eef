#include "engine/engine_types.h"

namespace aw {

void registerPhysicsTypes() {}

}  // namespace aw
