#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"
#include "platform/reflection.h"

namespace aw {

void registerAdsTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<AdsManager>();
}

}  // namespace aw
