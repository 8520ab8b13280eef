// Registers the behaviours of src/camera/ with the type registry.
#pragma once

namespace aw {
void registerCameraTypes();
}
