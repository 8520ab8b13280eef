/*
 * Picks an ad network for a placement, shows its ad and pays out the reward of a watched video. A
 * Show call looks up the placement, takes the network at its rotation index and asks that network
 * for an ad; if none is ready, adfail is set, a new load is usually requested and the placement's
 * fail network is tried once. Interstitials and rewarded videos share adfail, so a miss of one
 * kind also holds back the fallback of the other. A started video leaves a pending reward that the
 * matching network's completion event releases. Initialize must run before ProviderA can show
 * anything.
 */
#include "ads/AdsManager.h"

#include <sstream>

#include "ads/RewardedAdManager.h"
#include "platform/log.h"
#include "platform/trace.h"
#include "platform/widgets.h"

namespace aw {

namespace {

using Placement = AdPlaceholder;

// A rotation index is scene data and may stand at or past its list's end: it then reads as 0.
std::size_t turn(int index, std::size_t size) {
  // With three entries, index 2 stays 2, while 3 and -1 both give 0. An empty list also gives 0,
  // so callers check for emptiness before they index with the result.
  return index >= 0 && static_cast<std::size_t>(index) < size ? static_cast<std::size_t>(index) : 0;
}
// Steps from the corrected index, not the raw one: with three entries 2 wraps to 0, and a stray 7
// counts as 0 and becomes 1.
void advance(int& index, std::size_t size) {
  std::size_t next = turn(index, size) + 1;
  index = next >= size ? 0 : static_cast<int>(next);
}

template <class E>
const char* name(E e) {
  // The value is cast from an enum that scene data can fill, so a number with no member name must
  // not hand a null pointer to the trace or to std::string.
  const char* n = enumTable<E>().memberName(static_cast<int>(e));
  return n ? n : "unknown";
}

// A request that falls back leaves two of these events: the first choice with fallback false, then
// the fail network with fallback true. They record the attempt, not whether an ad appeared.
void dispatchTrace(int sceneIndex, const char* kind, const char* network, bool fallback) {
  Trace::event("ad_dispatch",
               {{"placement", sceneIndex}, {"kind", kind}, {"network", network}, {"fallback", fallback}});
}

}  // namespace

void AdPlaceholder::reflect(Reflect<AdPlaceholder>& r) {
  // Both rotation indices are listed here, so data can start a rotation at any number; turn() is
  // what keeps such a value inside the list.
  AW_FIELDS(adScene, interstitialAds, interstitialFailAd, interstitialAdCallIndex, rewardedAds, rewardedFailAd,
            rewardedAdCallIndex, bannerAd, bigBannerAd);
}

void AdsManager::awake() {
  // The first dispatcher lives on; one that comes with a later scene leaves at once.
  if (Instance && Instance.get() != this) {
    // Destroys the whole object, not just this component, and returns before Instance is touched,
    // so callers keep reaching the first dispatcher.
    Scene::destroy(object());
    return;
  }
  Instance = this;
  Scene::keepAcrossLoads(object());
}

void AdsManager::onDestroy() {
  // An id of 0 means no subscription was made, so a dispatcher that was never initialized has
  // nothing to undo here.
  if (providerAEvents_ && rewardBasedVideo) rewardBasedVideo->unsubscribe(providerAEvents_);
  if (providerCEvents_) ads::providerC().unsubscribe(providerCEvents_);
  if (providerDMessages_) ads::providerD().unsubscribe(providerDMessages_);
}

// Every lookup by placement goes through this check, so a negative index or one past the table
// turns a request into no ad instead of an invalid access.
AdPlaceholder* AdsManager::placement(int sceneIndex) {
  if (sceneIndex < 0 || static_cast<std::size_t>(sceneIndex) >= adPlaceholdersList.size()) return nullptr;
  return &adPlaceholdersList[static_cast<std::size_t>(sceneIndex)];
}

// ------------------------------------------------------------------------------ set-up

void AdsManager::Initialize(bool usercon) {
  // Stored before any provider is set up, because createAdRequest() and ProviderDInit() read it
  // during the calls below.
  userConsent = usercon;
  Log::info(std::string("Ads: user consent ") + (usercon ? "true" : "false"));
  ads::providerB().setConsent(usercon);
  InitializeProviderBAd();
  InitializeProviderA();
  // ProviderC starts on the first use of its interstitial. Its rewarded events are subscribed
  // here, so that a video it shows once started pays; and ProviderD is set up here, since
  // without it no ProviderD ad ever loads.
  ProviderCRewardedEventsRegister();
  ProviderDInit();
}

void AdsManager::InitializeProviderBAd() {
  ads::ProviderB& b = ads::providerB();
  // Also called after each unblocked ProviderB miss, so the check keeps a running SDK from being
  // initialized again.
  if (!b.isInitialized()) b.initialize(ProviderBAdsId, false);
}

void AdsManager::InitializeProviderA() {
  ads::ProviderA& a = ads::providerA();
  a.initialize(ProviderAAppId);
  RequestInterstitial();
  RequestBanner();
  RequestBigBanner();
  // The provider keeps ownership of the video object; this is only a pointer to it. It must be set
  // before the next two calls, which both do nothing while it is null.
  rewardBasedVideo = &a.rewardedVideo();
  RewardedEvents();
  RequestRewardBasedVideo();
}

// Consent and user id are handed over before init. This runs again after each ProviderC
// interstitial shown and each unblocked miss, not only once.
void AdsManager::ProviderCInit() {
  ads::ProviderC& c = ads::providerC();
  c.setConsent(userConsent);
  c.setUserId(uniqueUserId);
  c.init(ProviderCappKey);
}

Routine AdsManager::LoadProviderC(int tme) {
  // Gives the ProviderC start made just before it time to finish; ShowProviderCInterstitial()
  // passes 3 seconds.
  co_await waitRealSeconds(tme);
  LoadProviderCInterstitial();
}

void AdsManager::LoadProviderCInterstitial() { ads::providerC().loadInterstitial(); }

void AdsManager::ProviderDInit() {
  ads::ProviderD& d = ads::providerD();
  // This method can also be called from scene data, so the id check prevents a second subscription
  // that would log every message twice.
  if (!providerDMessages_)
    providerDMessages_ =
        d.subscribeMessages([](std::string_view message) { Log::info("ProviderD: " + std::string(message)); });
  d.setSdkKey(ProviderD_SDK_KEY);
  d.setConsent(userConsent);
  d.initializeSdk();
  // Preloading comes last, after key, consent and SDK start, so that the first ShowProviderDAd()
  // can find an ad waiting.
  d.preloadInterstitial();
}

ads::AdRequest AdsManager::createAdRequest() const {
  // Consent is read anew for each request. Before Initialize it is false, which selects the second
  // form.
  return userConsent ? ads::AdRequest{"color_bg", "9B30FF"} : ads::AdRequest{"npa", "1"};
}

void AdsManager::RequestInterstitial() {
  // The assignment destroys the previous interstitial object, so each request starts from a fresh
  // one that is not ready until its load completes.
  interstitial = ads::providerA().createInterstitial(ProviderAInterstitialId);
  interstitial->loadAd(createAdRequest());
}

void AdsManager::RequestBanner() {
  // Only creates the view; its ad is loaded when ShowProviderABanner() is called.
  bannerView = ads::providerA().createBannerView(ProviderABannerId, ads::AdSize::Banner, ads::AdPosition::Top);
}

void AdsManager::RequestBigBanner() {
  bigBannerView = ads::providerA().createBannerView(ProviderABigBannerId, ads::AdSize::MediumRectangle,
                                                    ads::AdPosition::BottomRight);
}

void AdsManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->loadAd(ads::AdRequest{}, ProviderARewardedVideoId);
}

void AdsManager::RewardedEvents() {
  // Once for the dispatcher's life: a second subscription would pay every reward twice.
  if (providerAEvents_ || !rewardBasedVideo) return;
  // The callback holds a Ref instead of a raw this, so an event that arrives after the dispatcher
  // is gone finds null and is dropped.
  Ref<AdsManager> self = this;
  providerAEvents_ = rewardBasedVideo->subscribe([self](const ads::ProviderARewardedEventArgs& e) {
    AdsManager* ads = self.get();
    if (!ads) return;
    if (e.event == ads::ProviderARewardedEvent::Rewarded) {
      std::ostringstream text;
      text << "ProviderA rewarded video: Rewarded, " << e.rewardAmount << " " << e.rewardType;
      Log::info(text.str());
      ads->rewardEarned(Network::ProviderA);
    } else {
      Log::info(std::string("ProviderA rewarded video: ") + name(e.event) +
                (e.message.empty() ? "" : ": " + e.message));
    }
  });
}

void AdsManager::ProviderCRewardedEventsRegister() {
  if (providerCEvents_) return;  // once, as for ProviderA
  Ref<AdsManager> self = this;
  providerCEvents_ = ads::providerC().subscribeRewardedVideoEvents([self](const ads::ProviderCRewardedEventArgs& e) {
    AdsManager* ads = self.get();
    // Other ProviderC events are ignored without a log line; only Rewarded matters for the pending
    // reward.
    if (ads && e.event == ads::ProviderCRewardedEvent::Rewarded) ads->rewardEarned(Network::ProviderC);
  });
}

void AdsManager::blockFallback() {
  // Must be set before the fail network is tried. If that network has no ad either, it sees the
  // flag and returns, which ends what would otherwise be endless recursion when a placement names
  // the same network twice.
  adfail = true;
  startRoutine(waitToCallFail());
}

Routine AdsManager::waitToCallFail() {
  // Without this timer, a miss with no later successful show would leave adfail set and stop all
  // further fallbacks.
  co_await waitSeconds(0.5);
  adfail = false;
}

// ------------------------------------------------------------------------------ interstitials

void AdsManager::ShowInterstitial(int sceneIndex) {
  // Traced before the checks, so a request for an unknown or empty placement still shows up, with
  // no ad_dispatch after it.
  Trace::event("ad_request", {{"kind", "interstitial"}, {"placement", sceneIndex}});
  AdPlaceholder* p = placement(sceneIndex);
  if (!p || p->interstitialAds.empty()) return;
  CallInterstitialAd(sceneIndex, false);
  // The rotation moves on whatever the outcome.
  advance(p->interstitialAdCallIndex, p->interstitialAds.size());
}

void AdsManager::CallInterstitialAd(int sceneIndex, bool isFailCall) {
  AdPlaceholder* p = placement(sceneIndex);
  // A fail call does not use the rotation list, so an empty list stops only the first choice.
  if (!p || (!isFailCall && p->interstitialAds.empty())) return;
  Placement::InterstitialAdNetwork network =
      isFailCall ? p->interstitialFailAd
                 : p->interstitialAds[turn(p->interstitialAdCallIndex, p->interstitialAds.size())];
  // Uses the index as it stands; ShowInterstitial() advances it afterwards. With two entries and
  // index 1, the second network is dispatched and the index then becomes 0.
  dispatchTrace(sceneIndex, "interstitial", name(network), isFailCall);
  InterstitialCallByEnumIndex(network, sceneIndex);
}

void AdsManager::InterstitialCallByEnumIndex(AdPlaceholder::InterstitialAdNetwork network, int sceneIndex) {
  switch (network) {
    case Placement::InterstitialAdNetwork::ProviderA: ShowProviderAInterstitial(sceneIndex); break;
    case Placement::InterstitialAdNetwork::ProviderC: ShowProviderCInterstitial(sceneIndex); break;
    case Placement::InterstitialAdNetwork::ProviderB: ShowProviderBAd(sceneIndex); break;
    case Placement::InterstitialAdNetwork::ProviderD: ShowProviderDAd(sceneIndex); break;
    case Placement::InterstitialAdNetwork::None: break;
  }
}

void AdsManager::ShowProviderAInterstitial(int sceneIndex) {
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    adfail = false;
    return;
  }
  // Reached with the flag set either as the fallback of another network or within the block after
  // an earlier miss; both end here without a new request.
  if (adfail) return;
  blockFallback();
  RequestInterstitial();
  CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowProviderCInterstitial(int sceneIndex) {
  ads::ProviderC& c = ads::providerC();
  // Read once, before showing, because the answer is needed again at the end: showing the ad may
  // change what the provider reports.
  bool ready = c.isInterstitialReady();
  if (ready) {
    c.showInterstitial();
    adfail = false;
  } else if (adfail) {
    return;
  } else {
    blockFallback();
  }
  // Runs after a show as well as after a first miss, so the next interstitial is prepared in both
  // cases. A blocked miss has already returned.
  ProviderCInit();
  startRoutine(LoadProviderC(3));
  if (!ready) CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowProviderBAd(int sceneIndex) {
  ads::ProviderB& b = ads::providerB();
  if (b.isReady()) {
    b.show();
    adfail = false;
    return;
  }
  if (adfail) return;
  blockFallback();
  InitializeProviderBAd();
  CallInterstitialAd(sceneIndex, true);
}

void AdsManager::ShowProviderDAd(int) {
  ads::ProviderD& d = ads::providerD();
  if (d.isInterstitialPreloaded()) {
    d.showInterstitial();
    // The shown ad is used up, so the next one is preloaded at once.
    d.preloadInterstitial();
    adfail = false;
    return;
  }
  if (adfail) return;
  blockFallback();
  d.preloadInterstitial();  // no fallback network for ProviderD
}

void AdsManager::LoadInterstitialButtonClicked() { LoadProviderCInterstitial(); }

void AdsManager::ShowInterstitialButtonClicked() {
  ads::ProviderC& c = ads::providerC();
  if (c.isInterstitialReady())
    c.showInterstitial();
  else
    Log::info("ProviderC interstitial not ready");
}

// ------------------------------------------------------------------------------ rewarded videos

bool AdsManager::ShowRewardedVideo(int sceneIndex) {
  Trace::event("ad_request", {{"kind", "rewarded"}, {"placement", sceneIndex}});
  AdPlaceholder* p = placement(sceneIndex);
  if (!p || p->rewardedAds.empty()) return false;
  // True means that a video started, from the first choice or the fallback. The reward comes
  // later, through rewardEarned().
  bool started = CallRewardedAd(sceneIndex, false);
  advance(p->rewardedAdCallIndex, p->rewardedAds.size());
  return started;
}

bool AdsManager::CallRewardedAd(int sceneIndex, bool isFailCall) {
  AdPlaceholder* p = placement(sceneIndex);
  if (!p || (!isFailCall && p->rewardedAds.empty())) return false;
  Network network =
      isFailCall ? p->rewardedFailAd : p->rewardedAds[turn(p->rewardedAdCallIndex, p->rewardedAds.size())];
  dispatchTrace(sceneIndex, "rewarded", name(network), isFailCall);
  return RewardedCallByEnumIndex(network, sceneIndex);
}

bool AdsManager::RewardedCallByEnumIndex(AdPlaceholder::RewardedAdNetwork network, int sceneIndex) {
  switch (network) {
    case Network::ProviderA: return ShowRewardedProviderA(sceneIndex);
    case Network::ProviderB: return ShowAdRewardedProviderB(sceneIndex);
    case Network::ProviderC: return ShowRewardedAdProviderC(sceneIndex);
    // ProviderD has no rewarded path here: choosing it returns false at once, without trying the
    // fail network.
    case Network::ProviderD:
    case Network::None: return false;
  }
  return false;
}

bool AdsManager::ShowRewardedProviderA(int sceneIndex) {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    rewardBasedVideo->show();
    adfail = false;
    return videoStarted(sceneIndex, Network::ProviderA);
  }
  if (adfail) return false;
  blockFallback();
  RequestRewardBasedVideo();
  // The result of the fallback is passed up, so the caller still gets true when the second network
  // starts a video.
  return CallRewardedAd(sceneIndex, true);
}

bool AdsManager::ShowAdRewardedProviderB(int sceneIndex) {
  ads::ProviderB& b = ads::providerB();
  // Readiness is asked for the rewarded placement by name, unlike the interstitial path, which
  // uses the provider's default.
  if (b.isReady(ProviderBRewardedPlacement)) {
    Ref<AdsManager> self = this;
    b.show(ProviderBRewardedPlacement, ads::ShowOptions{[self](ads::ShowResult result) {
             if (AdsManager* ads = self.get()) ads->AdCallbackhanler(result);
           }});
    adfail = false;
    return videoStarted(sceneIndex, Network::ProviderB);
  }
  if (adfail) return false;
  blockFallback();
  InitializeProviderBAd();
  return CallRewardedAd(sceneIndex, true);
}

bool AdsManager::ShowRewardedAdProviderC(int sceneIndex) {
  ads::ProviderC& c = ads::providerC();
  if (c.isRewardedVideoAvailable()) {
    c.showRewardedVideo();
    adfail = false;
    return videoStarted(sceneIndex, Network::ProviderC);
  }
  if (adfail) return false;
  // Nothing is requested from ProviderC on a miss, unlike the other two networks; only the
  // fallback is tried.
  blockFallback();
  return CallRewardedAd(sceneIndex, true);
}

void AdsManager::AdCallbackhanler(ads::ShowResult result) {
  switch (result) {
    case ads::ShowResult::Failed: Log::info("Ad failed"); break;
    case ads::ShowResult::Skipped: Log::info("Ad Skipped"); break;
    case ads::ShowResult::Finished:
      // Only a finished video pays; a failed or skipped one is just logged.
      rewardEarned(Network::ProviderB);
      Log::info("Ad Finished. Rewarding player...");
      break;
  }
}

bool AdsManager::videoStarted(int sceneIndex, Network network) {
  // Holds one reward at a time: a newly started video replaces whatever was still pending. Always
  // returns true so that callers can return it directly as their result.
  pendingReward_ = PendingReward{sceneIndex, network};
  return true;
}

void AdsManager::rewardEarned(Network network) {
  // Only the network that is playing the requested video can release its reward, once.
  if (!pendingReward_ || pendingReward_->network != network) return;
  int sceneIndex = pendingReward_->placement;
  // Cleared before the reward is handed out, so a repeated event, or one raised while the reward
  // is being released, finds nothing pending. The placement is copied first for that reason.
  pendingReward_.reset();
  RewardedAdCompletedCallback();
  releaseReward(sceneIndex);
}

void AdsManager::RewardedAdCompletedCallback() {
  Log::info("Reward Given");
  // The on-screen text is optional; a scene without a DebugText object only gets the log line.
  if (Text* text = Scene::findComponentOn<Text>("DebugText")) text->setText("Reward Given");
}

void AdsManager::releaseReward(int sceneIndex) {
  Trace::event("ad_reward", {{"placement", sceneIndex}});
  // The placement index doubles as the AdScene value: 0 is Mainmenu and 6 is Rewarded. Other
  // placements can play a video but end in the warning below.
  switch (static_cast<Placement::AdScene>(sceneIndex)) {
    case Placement::AdScene::Mainmenu: RewardedAdManager::rewardReleased(); return;
    case Placement::AdScene::Rewarded: {
      // The level popup of the front end, which sits above this folder: reached by name.
      Component* menu = nullptr;
      // Keeps the first match among active objects; once one is found, the remaining visits do
      // nothing.
      Scene::forEachObject([&](SceneObject& o) {
        if (!menu && o.activeInHierarchy()) menu = o.getComponent("MainMenuController");
      });
      // The first test guards the call, and the same warning covers a missing controller and a
      // call that reports failure.
      if (!menu || !menu->call("RewardedVideoCompleted"))
        Log::warning("AdsManager: the reward of placement 6 found no MainMenuController.RewardedVideoCompleted");
      return;
    }
    default: Log::warning("AdsManager: placement " + std::to_string(sceneIndex) + " has no reward to release");
  }
}

// ------------------------------------------------------------------------------ banners

void AdsManager::ShowBanner(int sceneIndex) {
  Trace::event("ad_request", {{"kind", "banner"}, {"placement", sceneIndex}});
  if (AdPlaceholder* p = placement(sceneIndex)) BannerCallByEnumIndex(p->bannerAd);
}

void AdsManager::HideBanner() { HideProviderABanner(); }

void AdsManager::ShowBigBanner(int sceneIndex) {
  Trace::event("ad_request", {{"kind", "big_banner"}, {"placement", sceneIndex}});
  if (AdPlaceholder* p = placement(sceneIndex)) BigBannerCallByEnumIndex(p->bigBannerAd);
}

void AdsManager::HideBigBanner() { HideProviderABigBanner(); }

void AdsManager::BannerCallByEnumIndex(AdPlaceholder::BannerAdNetwork network) {
  // A placement set to None leaves a banner that is already showing untouched; only HideBanner()
  // takes it down.
  if (network == Placement::BannerAdNetwork::ProviderA) ShowProviderABanner();
}

void AdsManager::BigBannerCallByEnumIndex(AdPlaceholder::BigBannerAdNetwork network) {
  if (network == Placement::BigBannerAdNetwork::ProviderA) ShowProviderABigBanner();
}

void AdsManager::ShowProviderABanner() {
  // The view exists only after InitializeProviderA(), so an earlier show request is dropped, not
  // remembered.
  if (!bannerView) return;
  bannerView->loadAd(createAdRequest());
  bannerView->show();
}

void AdsManager::HideProviderABanner() {
  if (bannerView) bannerView->hide();
}

void AdsManager::ShowProviderABigBanner() {
  if (!bigBannerView) return;
  bigBannerView->loadAd(createAdRequest());
  bigBannerView->show();
}

void AdsManager::HideProviderABigBanner() {
  // Hiding keeps the view, so a later show can load into it again without creating a new one.
  if (bigBannerView) bigBannerView->hide();
}

void AdsManager::requestInterstitial(int placement) {
  // Lets other code ask for an interstitial without checking whether a dispatcher exists; Instance
  // is looked up at each call.
  if (AdsManager* ads = Instance.get()) ads->ShowInterstitial(placement);
}

void AdsManager::reflect(Reflect<AdsManager>& r) {
  AW_FIELDS(adPlaceholdersList, ProviderAAppId, ProviderAInterstitialId, ProviderABannerId, ProviderABigBannerId,
            ProviderARewardedVideoId, ProviderBAdsId, ProviderBRewardedPlacement, ProviderCappKey, ProviderD_SDK_KEY,
            uniqueUserId);
  AW_OPS(ShowInterstitial, ShowBanner, HideBanner, ShowBigBanner, HideBigBanner, Initialize,
         RewardedAdCompletedCallback, LoadInterstitialButtonClicked, ShowInterstitialButtonClicked, ProviderDInit);
  AW_ROUTINES(LoadProviderC, waitToCallFail);
}

// ------------------------------------------------------------------------------ AdsCall

void AdsCall::Addscall(int ad) {
  // The number is a placement index, passed on unchanged; the dispatcher does the range check.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(ad);
}
void AdsCall::AddsBanner(int ad) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowBanner(ad);
}
void AdsCall::BigBannerCall(int ad) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowBigBanner(ad);
}
void AdsCall::reflect(Reflect<AdsCall>& r) { AW_OPS(Addscall, AddsBanner, BigBannerCall); }

}  // namespace aw
