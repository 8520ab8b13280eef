/*
 * Chains the per-folder registration functions into one call, from the engine's types first to the
 * shop's last. A second call runs all eleven again, since no state is kept here.
 */
#include "app/game_types.h"

#include "ads/AdsTypes.h"
#include "camera/CameraTypes.h"
#include "city/CityTypes.h"
#include "enemies/EnemyTypes.h"
#include "engine/engine_types.h"
#include "frontend/FrontendTypes.h"
#include "mission/MissionTypes.h"
#include "player/PlayerTypes.h"
#include "shop/ShopTypes.h"
#include "vehicles/VehicleTypes.h"
#include "world/WorldTypes.h"

namespace aw {

// In the folders' order, lowest first.
void registerGameTypes() {
  registerEngineTypes();
  registerAdsTypes();
  registerFrontendTypes();
  registerMissionTypes();
  registerCameraTypes();
  registerEnemyTypes();
  registerPlayerTypes();
  registerVehicleTypes();
  registerCityTypes();
  registerWorldTypes();
  registerShopTypes();
}

}  // namespace aw
