#include "app/game_types.h"

#include "engine/engine_types.h"

namespace aw {

void registerGameTypes() { registerEngineTypes(); }

}  // namespace aw
