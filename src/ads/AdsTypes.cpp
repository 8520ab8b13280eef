#include "ads/AdsTypes.h"

#include "ads/AdsManager.h"
#include "platform/reflection.h"

namespace aw {

void registerAdsTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<AdsManager, Behaviour>("AdsManager");
}

}  // namespace aw
