#include "engine/engine_types.h"
#include "platform/reflection.h"
#include "platform/rendering.h"

namespace aw {

void registerPresentationTypes() { TypeRegistry::global().add<Camera, Behaviour>("Camera"); }

}  // namespace aw
