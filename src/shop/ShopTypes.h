// Registers the behaviours of src/shop/ with the type registry.
#pragma once

namespace aw {
void registerShopTypes();
}
