#include "ads/AdsManager.h"

#include "platform/trace.h"

namespace aw {

void AdsManager::awake() {
  // The first dispatcher lives on; one that comes with a later scene leaves at once.
  if (Instance && Instance.get() != this) {
    Scene::destroy(object());
    return;
  }
  Instance = this;
  Scene::keepAcrossLoads(object());
}

void AdsManager::ShowInterstitial(int sceneIndex) {
  Trace::event("ad_request", {{"kind", "interstitial"}, {"placement", sceneIndex}});
}

void AdsManager::requestInterstitial(int placement) {
  if (AdsManager* ads = Instance.get()) ads->ShowInterstitial(placement);
}

void AdsManager::reflect(Reflect<AdsManager>& r) { AW_OPS(ShowInterstitial); }

}  // namespace aw
