// Registers the behaviours of src/player/ with the type registry.
#pragma once

namespace aw {
void registerPlayerTypes();
}
