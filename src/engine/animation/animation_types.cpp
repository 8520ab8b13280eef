#include "engine/engine_types.h"

namespace aw {

void registerAnimationTypes() {}

}  // namespace aw
