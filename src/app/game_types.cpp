#include "app/game_types.h"

#include "ads/AdsTypes.h"
#include "enemies/EnemyTypes.h"
#include "engine/engine_types.h"
#include "frontend/FrontendTypes.h"
#include "mission/MissionTypes.h"
#include "player/PlayerTypes.h"
#include "shop/ShopTypes.h"

namespace aw {

void registerGameTypes() {
  registerEngineTypes();
  registerAdsTypes();
  registerFrontendTypes();
  registerMissionTypes();
  registerEnemyTypes();
  registerPlayerTypes();
  registerShopTypes();
}

}  // namespace aw
