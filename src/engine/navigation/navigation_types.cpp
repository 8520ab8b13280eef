#include "engine/engine_types.h"
#include "platform/navigation.h"

namespace aw {

void registerNavigationTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<NavMeshSettings>("NavMeshSettings");
  reg.add<NavMeshAgent>("NavMeshAgent");
  reg.add<CharacterSteering>("CharacterSteering");
  reg.add<Locomotion>("Locomotion");
}

}  // namespace aw
