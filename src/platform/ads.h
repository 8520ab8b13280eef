// The four ad networks' SDKs, as the game sees them. Every callback (events, show results,
// messages) is delivered on the main thread in a later frame than the call that caused it.
// Handlers are kept by the network until unsubscribed; a handler must not outlive what it uses,
// so a behaviour holds its own reference weakly (`Ref<T>`) inside it or unsubscribes when it
// goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/reflection.h"

namespace aw::ads {

// The networks' identifiers and keys: the "ids" of the "ads" object in project.json. Unset ones
// keep these placeholders, which no network accepts as real; they are never logged or traced.
struct NetworkIds {
  std::string ProviderAAppId = "placeholder-providerA-app";
  std::string ProviderAInterstitialId = "placeholder-providerA-interstitial";
  std::string ProviderABannerId = "placeholder-providerA-banner";
  std::string ProviderABigBannerId = "placeholder-providerA-big-banner";
  std::string ProviderARewardedVideoId = "placeholder-providerA-rewarded";
  std::string ProviderBAdsId = "placeholder-providerB-game";
  std::string ProviderBRewardedPlacement = "rewardedVideo";
  std::string ProviderCappKey = "placeholder-providerC-app-key";
  std::string ProviderD_SDK_KEY = "placeholder-providerD-sdk-key";
  std::string uniqueUserId = "placeholder-user";
  AW_RECORD(NetworkIds)
};
// The loaded content's, or the placeholders when there is none.
const NetworkIds& networkIds();

// ---------------------------------------------------------------------------------------------
// ProviderA: interstitials, the rewarded video and two banner views.

// An ad request, with at most one extra key and value.
struct AdRequest {
  std::string extraKey;  // empty: no extra
  std::string extraValue;
};

enum class AdSize { Banner, MediumRectangle };
enum class AdPosition { Top, BottomRight };

class ProviderAInterstitial {
 public:
  virtual ~ProviderAInterstitial() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;  // a shown interstitial is spent: it reads as not loaded afterwards
};

class ProviderABannerView {
 public:
  virtual ~ProviderABannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
};

AW_NAMESPACE_ENUM(ProviderARewardedEvent, 0, Loaded, FailedToLoad, Opening, Started, Rewarded, Closed, LeftApplication)
struct ProviderARewardedEventArgs {
  ProviderARewardedEvent event = ProviderARewardedEvent::Loaded;
  std::string message;     // FailedToLoad: the reason
  std::string rewardType;  // Rewarded
  double rewardAmount = 0;
};

// The SDK's single rewarded-video object.
class ProviderARewardedVideo {
 public:
  using Handler = std::function<void(const ProviderARewardedEventArgs&)>;
  virtual ~ProviderARewardedVideo() = default;
  virtual void loadAd(const AdRequest& request, std::string_view adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // Every event reaches every handler; the id unsubscribes it.
  virtual int subscribe(Handler handler) = 0;
  virtual void unsubscribe(int id) = 0;
};

class ProviderA {
 public:
  virtual ~ProviderA() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual std::unique_ptr<ProviderAInterstitial> createInterstitial(std::string_view adUnitId) = 0;
  virtual std::unique_ptr<ProviderABannerView> createBannerView(std::string_view adUnitId, AdSize size,
                                                                AdPosition position) = 0;
  virtual ProviderARewardedVideo& rewardedVideo() = 0;
};

// ---------------------------------------------------------------------------------------------
// ProviderB: placements by id, the default one for interstitials.

AW_NAMESPACE_ENUM(ShowResult, 0, Failed, Skipped, Finished)
struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class ProviderB {
 public:
  virtual ~ProviderB() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  virtual void setConsent(bool consent) = 0;
  virtual bool isReady() const = 0;  // the default placement
  virtual bool isReady(std::string_view placementId) const = 0;
  virtual void show() = 0;
  virtual void show(std::string_view placementId, const ShowOptions& options) = 0;
};

// ---------------------------------------------------------------------------------------------
// ProviderC: one interstitial and the rewarded video.

AW_NAMESPACE_ENUM(ProviderCRewardedEvent, 0, Opened, Closed, AvailabilityChanged, Started, Ended, Rewarded, ShowFailed)
struct ProviderCRewardedEventArgs {
  ProviderCRewardedEvent event = ProviderCRewardedEvent::Opened;
  bool available = false;  // AvailabilityChanged
  std::string message;     // ShowFailed: the reason; Rewarded: the placement
};

class ProviderC {
 public:
  using Handler = std::function<void(const ProviderCRewardedEventArgs&)>;
  virtual ~ProviderC() = default;
  virtual void setConsent(bool consent) = 0;
  virtual void setUserId(std::string_view userId) = 0;
  virtual void init(std::string_view appKey) = 0;
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo() = 0;
  virtual int subscribeRewardedVideoEvents(Handler handler) = 0;
  virtual void unsubscribe(int id) = 0;
};

// ---------------------------------------------------------------------------------------------
// ProviderD: interstitials only.

class ProviderD {
 public:
  using Handler = std::function<void(std::string_view message)>;
  virtual ~ProviderD() = default;
  virtual void setSdkKey(std::string_view key) = 0;
  virtual void setConsent(bool consent) = 0;
  virtual void initializeSdk() = 0;
  virtual void preloadInterstitial() = 0;
  virtual bool isInterstitialPreloaded() const = 0;
  virtual void showInterstitial() = 0;
  virtual int subscribeMessages(Handler handler) = 0;
  virtual void unsubscribe(int id) = 0;
};

// The running game's networks.
ProviderA& providerA();
ProviderB& providerB();
ProviderC& providerC();
ProviderD& providerD();

}  // namespace aw::ads
