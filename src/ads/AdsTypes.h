// Registers the behaviours of src/ads/ with the type registry.
#pragma once

namespace aw {
void registerAdsTypes();
}
