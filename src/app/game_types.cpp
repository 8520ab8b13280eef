#include "app/game_types.h"

#include "ads/AdsManager.h"
#include "engine/engine_types.h"

namespace aw {

void registerGameTypes() {
  registerEngineTypes();
  registerAdsTypes();
}

}  // namespace aw
