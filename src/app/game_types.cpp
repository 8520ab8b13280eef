#include "app/game_types.h"

#include "ads/AdsTypes.h"
#include "camera/CameraTypes.h"
#include "enemies/EnemyTypes.h"
#include "engine/engine_types.h"
#include "frontend/FrontendTypes.h"
#include "mission/MissionTypes.h"
#include "player/PlayerTypes.h"
#include "world/WorldTypes.h"

namespace aw {

void registerGameTypes() {
  registerEngineTypes();
  registerAdsTypes();
  registerFrontendTypes();
  registerMissionTypes();
  registerEnemyTypes();
  registerPlayerTypes();
  registerCameraTypes();
  registerWorldTypes();
}

}  // namespace aw
