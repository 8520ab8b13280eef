#include "engine/engine_types.h"

namespace aw {

void registerPresentationTypes() {}

}  // namespace aw
