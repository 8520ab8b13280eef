#include "engine/engine_types.h"
#include "platform/character.h"

namespace aw {

void registerCharacterTypes() {
  TypeRegistry::global().add<HealthDisplay, Behaviour>("HealthDisplay");
  TypeRegistry::global().add<ThirdPersonController, Behaviour>("ThirdPersonController");
}

}  // namespace aw
