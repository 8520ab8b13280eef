/*
 * Registers the navigation components with the global TypeRegistry, Locomotion under an explicitly
 * given name.
 */
#include "engine/engine_types.h"
#include "platform/navigation.h"

namespace aw {

void registerNavigationTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<NavMeshSettings, NavMeshAgent, CharacterSteering>();
  reg.add<Locomotion>("Locomotion");
}

}  // namespace aw
