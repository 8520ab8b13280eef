// Registers the behaviours of src/frontend/ with the type registry.
#pragma once

namespace aw {
void registerFrontendTypes();
}
