#include "player/PlayerTypes.h"

#include "platform/reflection.h"
#include "player/vHealthItem.h"

namespace aw {

void registerPlayerTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<vHealthItem>();
}

}  // namespace aw
