/*
 * Adds AdsManager, AdsCall and RewardedAdManager to the global type registry in one call.
 */
#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"
#include "ads/RewardedAdManager.h"
#include "platform/reflection.h"

namespace aw {

void registerAdsTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<AdsManager, AdsCall, RewardedAdManager>();
}

}  // namespace aw
