// The single ad dispatcher, kept across scene loads. Callers name a placement; until the ad
// networks are wired in, a request is traced and shows nothing.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class AdsManager : public Behaviour {
  AW_TYPE(AdsManager, Behaviour)
 public:
  static inline Ref<AdsManager> Instance;
  static inline bool userConsent = false;

  void awake() override;
  void ShowInterstitial(int sceneIndex);

  // The live dispatcher's interstitial for `placement`; nothing when there is none.
  static void requestInterstitial(int placement);
};

}  // namespace aw
