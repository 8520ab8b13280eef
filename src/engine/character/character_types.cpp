/*
 * Adds the three character types to the global type registry.
 */
#include "engine/engine_types.h"
#include "platform/character.h"

namespace aw {

void registerCharacterTypes() { TypeRegistry::global().addAll<HealthDisplay, HealthSlider, ThirdPersonController>(); }

}  // namespace aw
