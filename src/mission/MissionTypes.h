// Registers the behaviours of src/mission/ with the type registry.
#pragma once

namespace aw {
void registerMissionTypes();
}
