// Registers the behaviours of src/world/ with the type registry.
#pragma once

namespace aw {
void registerWorldTypes();
}
