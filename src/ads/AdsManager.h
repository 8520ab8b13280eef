// The single ad dispatcher, kept across scene loads. Callers name a placement (an index into the
// placement table); the placement picks the network, rotating through its list from call to
// call, and falls back to a second network once when the chosen one has no ad ready.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/reflection.h"
#include "platform/routines.h"
#include "platform/scene.h"

namespace aw {

// One placement of the table; its position in the table is its `adScene` value.
struct AdPlaceholder {
  AW_RECORD(AdPlaceholder)
  AW_ENUM(AdScene, 0, Mainmenu, Loading1, Loading2, Pause, Complete, Fail, Rewarded, AppExit, SelectionScene)
  AW_ENUM(InterstitialAdNetwork, 0, None, ProviderA, ProviderC, ProviderB, ProviderD)
  AW_ENUM(RewardedAdNetwork, 0, None, ProviderA, ProviderB, ProviderC, ProviderD)
  AW_ENUM(BannerAdNetwork, 0, None, ProviderA)
  AW_ENUM(BigBannerAdNetwork, 0, None, ProviderA)

  AdScene adScene = AdScene::Mainmenu;
  std::vector<InterstitialAdNetwork> interstitialAds;
  InterstitialAdNetwork interstitialFailAd = InterstitialAdNetwork::None;
  int interstitialAdCallIndex = 0;
  std::vector<RewardedAdNetwork> rewardedAds;
  RewardedAdNetwork rewardedFailAd = RewardedAdNetwork::None;
  int rewardedAdCallIndex = 0;
  BannerAdNetwork bannerAd = BannerAdNetwork::None;
  BigBannerAdNetwork bigBannerAd = BigBannerAdNetwork::None;
};

class AdsManager : public Behaviour {
  AW_TYPE(AdsManager, Behaviour)
 public:
  static inline Ref<AdsManager> Instance;
  static inline bool userConsent = false;

  bool adfail = false;  // a network had no ad ready: no further fallback until cleared
  std::vector<AdPlaceholder> adPlaceholdersList;
  // Ids and keys: the project's settings unless scene data sets them.
  std::string ProviderAAppId = ads::networkIds().ProviderAAppId;
  std::string ProviderAInterstitialId = ads::networkIds().ProviderAInterstitialId;
  std::string ProviderABannerId = ads::networkIds().ProviderABannerId;
  std::string ProviderABigBannerId = ads::networkIds().ProviderABigBannerId;
  std::string ProviderARewardedVideoId = ads::networkIds().ProviderARewardedVideoId;
  std::string ProviderBAdsId = ads::networkIds().ProviderBAdsId;
  std::string ProviderBRewardedPlacement = ads::networkIds().ProviderBRewardedPlacement;
  std::string ProviderCappKey = ads::networkIds().ProviderCappKey;
  std::string ProviderD_SDK_KEY = ads::networkIds().ProviderD_SDK_KEY;
  std::string uniqueUserId = ads::networkIds().uniqueUserId;

  std::unique_ptr<ads::ProviderAInterstitial> interstitial;
  std::unique_ptr<ads::ProviderABannerView> bannerView;
  std::unique_ptr<ads::ProviderABannerView> bigBannerView;
  ads::ProviderARewardedVideo* rewardBasedVideo = nullptr;

  void awake() override;
  void onDestroy() override;

  // Placement level.
  void ShowInterstitial(int sceneIndex);
  bool ShowRewardedVideo(int sceneIndex);
  void ShowBanner(int sceneIndex);
  void HideBanner();
  void ShowBigBanner(int sceneIndex);
  void HideBigBanner();
  void Initialize(bool usercon);
  void RewardedAdCompletedCallback();

  // Network level.
  void CallInterstitialAd(int sceneIndex, bool isFailCall);
  void InterstitialCallByEnumIndex(AdPlaceholder::InterstitialAdNetwork network, int sceneIndex);
  void ShowProviderAInterstitial(int sceneIndex);
  void ShowProviderCInterstitial(int sceneIndex);
  void ShowProviderBAd(int sceneIndex);
  void ShowProviderDAd(int sceneIndex);
  bool CallRewardedAd(int sceneIndex, bool isFailCall);
  bool RewardedCallByEnumIndex(AdPlaceholder::RewardedAdNetwork network, int sceneIndex);
  bool ShowRewardedProviderA(int sceneIndex);
  bool ShowAdRewardedProviderB(int sceneIndex);
  bool ShowRewardedAdProviderC(int sceneIndex);
  void ShowProviderABanner();
  void HideProviderABanner();
  void ShowProviderABigBanner();
  void HideProviderABigBanner();
  void BannerCallByEnumIndex(AdPlaceholder::BannerAdNetwork network);
  void BigBannerCallByEnumIndex(AdPlaceholder::BigBannerAdNetwork network);

  // Set-up.
  void InitializeProviderBAd();
  void InitializeProviderA();
  void ProviderCInit();
  Routine LoadProviderC(int tme);
  void LoadProviderCInterstitial();
  void ProviderDInit();
  void RequestInterstitial();
  void RequestBanner();
  void RequestBigBanner();
  void RewardedEvents();
  void RequestRewardBasedVideo();
  ads::AdRequest createAdRequest() const;
  Routine waitToCallFail();
  void AdCallbackhanler(ads::ShowResult result);
  void ProviderCRewardedEventsRegister();
  void LoadInterstitialButtonClicked();
  void ShowInterstitialButtonClicked();

  // The live dispatcher's interstitial for `placement`; nothing when there is none.
  static void requestInterstitial(int placement);

 private:
  using Network = AdPlaceholder::RewardedAdNetwork;
  // The placement at `sceneIndex`, or null outside the table.
  AdPlaceholder* placement(int sceneIndex);
  // Sets the fallback block and starts a timer of its own that clears it: a timer from an
  // earlier block still runs and may clear a later block early.
  void blockFallback();
  // A video started: its placement's reward waits for that network's completion.
  bool videoStarted(int sceneIndex, Network network);
  // A network reports a video watched to the end.
  void rewardEarned(Network network);
  void releaseReward(int sceneIndex);

  struct PendingReward {
    int placement;
    Network network;
  };
  std::optional<PendingReward> pendingReward_;
  int providerAEvents_ = 0, providerCEvents_ = 0, providerDMessages_ = 0;  // subscriptions, 0: none
};

// Scene-data wiring to the live dispatcher.
class AdsCall : public Behaviour {
  AW_TYPE(AdsCall, Behaviour)
 public:
  void Addscall(int ad);
  void AddsBanner(int ad);
  void BigBannerCall(int ad);
};

}  // namespace aw
