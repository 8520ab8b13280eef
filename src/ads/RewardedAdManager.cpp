#include "ads/RewardedAdManager.h"

namespace aw {

void RewardedAdManager::start() {}

void RewardedAdManager::reflect(Reflect<RewardedAdManager>& r) { AW_FIELDS(rewardType); }

}  // namespace aw
