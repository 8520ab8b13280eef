#include "player/PlayerTypes.h"

#include "player/vHealthItem.h"
#include "platform/reflection.h"

namespace aw {

void registerPlayerTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<vHealthItem, Behaviour>("vHealthItem");
}

}  // namespace aw
