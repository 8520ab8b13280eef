/*
 * Stands in for four ad SDKs by turning scripts into timed callbacks. Each provider class adapts
 * one platform interface to SimNetwork, whose load and show work on an AdSlot (the readiness of
 * one ad) and an AdKind (the script and its progress). Both hand their results to
 * AdNetworks::later, and input() runs those once the real time is due and the frame has moved on.
 * A successful load makes a slot ready and a show uses that readiness up, so an ad has to be
 * loaded again between shows. A network has to be initialised before its loads can fill.
 */
#include "engine/ads/ad_networks.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/content.h"
#include "engine/engine.h"

namespace aw {

void ads::NetworkIds::reflect(Reflect<ads::NetworkIds>& r) {
  AW_FIELDS(ProviderAAppId, ProviderAInterstitialId, ProviderABannerId, ProviderABigBannerId, ProviderARewardedVideoId,
            ProviderBAdsId, ProviderBRewardedPlacement, ProviderCappKey, ProviderD_SDK_KEY, uniqueUserId);
}
void AdSimulation::reflect(Reflect<AdSimulation>& r) { AW_FIELDS(ProviderA, ProviderB, ProviderC, ProviderD); }
void AdProjectSettings::reflect(Reflect<AdProjectSettings>& r) { AW_FIELDS(ids, simulation); }

namespace {

// `every` is checked whatever the fill rule is, so a bad value is reported even while the rule
// does not use it.
template <class E>
void checkKind(const AdKindScript<E>& k, const std::string& path, const std::string& file,
               std::vector<ContentError>& errors) {
  if (k.every < 1) errors.push_back({file, "", path + ".every", "must be at least 1"});
  // The negated comparison also catches NaN, which a plain `after < 0` would let through.
  for (std::size_t i = 0; i < k.show.size(); ++i)
    if (!(k.show[i].after >= 0))
      errors.push_back({file, "", path + ".show[" + std::to_string(i) + "].after", "must not be negative"});
}

// `rewarded` is checked only where H is set, matching AdNetworkScript::reflect, which reads that
// field only for those networks.
template <class R, bool H>
void checkNetwork(const AdNetworkScript<R, H>& n, const std::string& path, const std::string& file,
                  std::vector<ContentError>& errors) {
  if (!(n.latency >= 0)) errors.push_back({file, "", path + ".latency", "must not be negative"});
  checkKind(n.interstitial, path + ".interstitial", file, errors);
  if constexpr (H) checkKind(n.rewarded, path + ".rewarded", file, errors);
}

}  // namespace

// The path prefixes repeat the field names given in the reflect functions above; keep them in step
// so that an error points at the right setting.
void checkAdSettings(const AdProjectSettings& settings, const std::string& file, std::vector<ContentError>& errors) {
  const AdSimulation& s = settings.simulation;
  checkNetwork(s.ProviderA, "ads.simulation.ProviderA", file, errors);
  checkNetwork(s.ProviderB, "ads.simulation.ProviderB", file, errors);
  checkNetwork(s.ProviderC, "ads.simulation.ProviderC", file, errors);
  checkNetwork(s.ProviderD, "ads.simulation.ProviderD", file, errors);
}

namespace {

// These words go to the trace, and SimNetwork::load also compares against "fill" to decide
// readiness, so that spelling must match in both places.
const char* outcomeName(AdOutcome o) {
  switch (o) {
    case AdOutcome::fill: return "fill";
    case AdOutcome::noFill: return "no_fill";
    case AdOutcome::loadError: return "load_error";
  }
  return "no_fill";
}

// Key "a" with value "1" gives "a=1"; without a key the value is dropped and the text is empty.
std::string extraText(const ads::AdRequest& r) { return r.extraKey.empty() ? "" : r.extraKey + "=" + r.extraValue; }

template <class E>
const char* eventName(E e) {
  const char* n = enumTable<E>().memberName(static_cast<int>(e));
  return n ? n : "unknown";
}

// One ad's readiness, shared with the pending outcome of its load.
struct AdSlot {
  // The two flags are never set together: load refuses to start when either is set, and the
  // outcome clears `loading` before it decides `ready`.
  bool loading = false;
  bool ready = false;
};

// One kind of ad of a network: its script and how many loads it has drawn.
template <class E>
struct AdKind {
  // Refers into the hub's script rather than copying it, so the script must outlive the kind.
  const AdKindScript<E>& script;
  const char* name;
  std::vector<AdStep<E>> usualShow;  // when the script gives none
  // Counted per kind, not per ad object: two interstitials of one network take consecutive entries
  // of the same queue.
  int drawn = 0;
  // True until the first load made after initialising; it lets readyFromStart apply once per kind.
  bool first = true;
};

// A list of subscribers. Ids start at 1 and are not reused, so removing an old or unknown id does
// nothing.
template <class Args>
class Handlers {
 public:
  int add(std::function<void(const Args&)> h) {
    list_.emplace_back(++last_, std::move(h));
    return last_;
  }
  void remove(int id) {
    std::erase_if(list_, [id](const auto& e) { return e.first == id; });
  }
  // Because a copy is walked, a handler removed during the pass may still be called in it, and one
  // added waits for the next event.
  void fire(const Args& args) const {
    auto copy = list_;  // a handler may subscribe or unsubscribe
    for (auto& [id, h] : copy) h(args);
  }

 private:
  std::vector<std::pair<int, std::function<void(const Args&)>>> list_;
  int last_ = 0;
};

struct SimNetwork {
  template <class R, bool H>
  SimNetwork(AdNetworks& hub, const char* name, const AdNetworkScript<R, H>& s)
      : hub(hub), name(name), latency(s.latency), initFails(s.initFails), readyFromStart(s.readyFromStart) {}

  // The result is known at once, without waiting for the latency. It takes both a key and a script
  // that does not fail.
  bool initialise(bool keyGiven) {
    initialised = keyGiven && !initFails;
    hub.trace("ad_network_init", {{"network", name}, {"ok", initialised}});
    return initialised;
  }
  void consent(bool c) const { hub.trace("ad_consent", {{"network", name}, {"consent", c}}); }
  void callback(const char* kind, const char* event) const {
    hub.trace("ad_callback", {{"network", name}, {"kind", kind}, {"callback", event}});
  }

  // Starts a load unless the ad is ready or loading already; `done(filled, outcome)` follows
  // the outcome.
  template <class E>
  void load(const std::shared_ptr<AdSlot>& slot, AdKind<E>& kind, const std::string& extra,
            std::function<void(bool, const char*)> done = {}) const {
    // Nothing is drawn, traced or passed to `done` here, so callers may ask again each frame
    // without using up the script.
    if (slot->ready || slot->loading) return;
    slot->loading = true;
    hub.trace("ad_load", {{"network", name}, {"kind", kind.name}, {"extra", extra}});
    // A load before initialising still runs its course: it ends unfilled after the latency with
    // this outcome and leaves the fill queue untouched.
    const char* outcome = "not_initialised";
    double wait = latency;
    // The immediate fill does not draw from the queue, so the first queued outcome goes to the
    // second load. Even with no wait it arrives in a later frame.
    if (initialised && readyFromStart && kind.first) {
      outcome = "fill";
      wait = 0;
    } else if (initialised) {
      // Drawn when the load starts, so outcomes follow the order of the requests, not the order in
      // which they finish.
      outcome = outcomeName(kind.script.draw(kind.drawn));
    }
    // A load made before initialising leaves the flag set, so it does not cost the network its
    // immediate fill.
    if (initialised) kind.first = false;
    // The weak pointer lets an ad object be destroyed while its load is pending; holding the slot
    // strongly would keep it alive and report to an owner that has gone.
    hub.later(wait, [this, weak = std::weak_ptr<AdSlot>(slot), kindName = kind.name, outcome, done = std::move(done)] {
      std::shared_ptr<AdSlot> s = weak.lock();
      if (!s) return;  // its ad object is gone
      // The slot is settled before `done` runs, so a handler can already see the ad as ready, show
      // it or start another load.
      s->loading = false;
      s->ready = std::string_view(outcome) == "fill";
      hub.trace("ad_loaded", {{"network", name}, {"kind", kindName}, {"outcome", outcome}});
      if (done) done(s->ready, outcome);
    });
  }

  // Shows a ready ad and plays its script, each callback passed on by `deliver`.
  template <class E>
  bool show(const std::shared_ptr<AdSlot>& slot, const AdKind<E>& kind, std::function<void(E)> deliver = {}) const {
    // False means that nothing was scheduled and `deliver` will not be called; a caller that owes
    // the game an answer has to send it itself.
    bool ok = slot->ready;
    hub.trace("ad_show", {{"network", name}, {"kind", kind.name}, {"ok", ok}});
    if (!ok) return false;
    // Cleared at the start of the show, not at its end, so the next load can begin while the
    // callbacks are still playing.
    slot->ready = false;
    // Steps are relative to each other, so their delays add up: the usual interstitial opens at 0
    // and closes at 0 + 2 = 2 seconds.
    double at = 0;
    for (const AdStep<E>& step : kind.script.show.empty() ? kind.usualShow : kind.script.show) {
      at += step.after;
      // The slot is not captured, so a show that has begun plays to its end even if its ad object
      // is destroyed meanwhile.
      hub.later(at, [this, kindName = kind.name, e = step.event, deliver] {
        callback(kindName, eventName(e));
        if (deliver) deliver(e);
      });
    }
    return true;
  }

  AdNetworks& hub;
  const char* name;
  double latency;
  bool initFails;
  bool readyFromStart;
  bool initialised = false;
};

using IE = InterstitialEvent;
const std::vector<AdStep<IE>> kUsualInterstitial = {{IE::Opened, 0}, {IE::Closed, 2}};
// The default script has an empty queue and the rule `always`. Banners still need an initialised
// network and wait for its latency.
const AdKindScript<IE> kBannerScript;  // banners always fill

// Interstitials and banners made here have a slot each but share the kinds below, and they refer
// back to this object, so they must not outlive it.
class SimA final : public ads::ProviderA, public SimNetwork {
  using Ev = ads::ProviderARewardedEvent;

 public:
  // The usual rewarded show adds up to Opening at 0, Started at 0.1, Rewarded at 5.1 and Closed at
  // 5.6 seconds.
  explicit SimA(AdNetworks& hub)
      : SimNetwork(hub, "ProviderA", hub.script().ProviderA),
        interstitial_{hub.script().ProviderA.interstitial, "interstitial", kUsualInterstitial},
        rewarded_{hub.script().ProviderA.rewarded,
                  "rewarded",
                  {{Ev::Opening, 0}, {Ev::Started, 0.1f}, {Ev::Rewarded, 5}, {Ev::Closed, 0.5f}}},
        banner_{kBannerScript, "banner", {}},
        bigBanner_{kBannerScript, "big_banner", {}},
        video_(*this) {}

  void initialize(std::string_view appId) override { initialise(!appId.empty()); }
  std::unique_ptr<ads::ProviderAInterstitial> createInterstitial(std::string_view) override {
    return std::make_unique<Interstitial>(*this);
  }
  // Only MediumRectangle counts as a big banner; other sizes share the plain kind. The id and the
  // position have no effect.
  std::unique_ptr<ads::ProviderABannerView> createBannerView(std::string_view, ads::AdSize size,
                                                             ads::AdPosition) override {
    return std::make_unique<Banner>(*this, size == ads::AdSize::MediumRectangle ? bigBanner_ : banner_);
  }
  ads::ProviderARewardedVideo& rewardedVideo() override { return video_; }

 private:
  class Interstitial final : public ads::ProviderAInterstitial {
   public:
    explicit Interstitial(SimA& net) : net_(net) {}
    void loadAd(const ads::AdRequest& request) override { net_.load(slot_, net_.interstitial_, extraText(request)); }
    bool isLoaded() const override { return slot_->ready; }
    // No `deliver` is passed, so the callbacks of an interstitial are traced but do not reach the
    // game.
    void show() override { net_.SimNetwork::show(slot_, net_.interstitial_); }

   private:
    SimA& net_;
    std::shared_ptr<AdSlot> slot_ = std::make_shared<AdSlot>();
  };

  class Banner final : public ads::ProviderABannerView {
   public:
    Banner(SimA& net, AdKind<IE>& kind) : net_(net), kind_(kind) {}
    void loadAd(const ads::AdRequest& request) override { net_.load(slot_, kind_, extraText(request)); }
    // Showing a banner does not use up its readiness, so once it has loaded, further calls of
    // loadAd do nothing.
    void show() override { trace(true); }
    void hide() override { trace(false); }

   private:
    // A banner may be shown before it has filled; `loaded` records which case it was.
    void trace(bool visible) const {
      net_.hub.trace("ad_banner",
                     {{"network", net_.name}, {"kind", kind_.name}, {"visible", visible}, {"loaded", slot_->ready}});
    }
    SimA& net_;
    AdKind<IE>& kind_;
    std::shared_ptr<AdSlot> slot_ = std::make_shared<AdSlot>();
  };

  // One object serves every rewarded video of the network, so its slot is reused and its
  // subscribers stay from one video to the next.
  class Video final : public ads::ProviderARewardedVideo {
   public:
    explicit Video(SimA& net) : net_(net) {}
    void loadAd(const ads::AdRequest& request, std::string_view) override {
      net_.load(slot_, net_.rewarded_, extraText(request), [this](bool filled, const char* outcome) {
        ads::ProviderARewardedEventArgs a;
        a.event = filled ? Ev::Loaded : Ev::FailedToLoad;
        // The message is the outcome word, such as "no_fill", or "not_initialised" for a load made
        // too early.
        if (!filled) a.message = outcome;
        net_.callback(net_.rewarded_.name, eventName(a.event));
        handlers_.fire(a);
      });
    }
    bool isLoaded() const override { return slot_->ready; }
    // If no video is ready, subscribers hear nothing. No new load follows a show; the game has to
    // call loadAd again.
    void show() override {
      net_.SimNetwork::show<Ev>(slot_, net_.rewarded_, [this](Ev e) {
        ads::ProviderARewardedEventArgs a;
        a.event = e;
        if (e == Ev::Rewarded) {
          a.rewardType = "reward";
          a.rewardAmount = 1;
        }
        handlers_.fire(a);
      });
    }
    int subscribe(Handler handler) override { return handlers_.add(std::move(handler)); }
    void unsubscribe(int id) override { handlers_.remove(id); }

   private:
    SimA& net_;
    std::shared_ptr<AdSlot> slot_ = std::make_shared<AdSlot>();
    Handlers<ads::ProviderARewardedEventArgs> handlers_;
  };

  AdKind<IE> interstitial_;
  AdKind<Ev> rewarded_;
  // Separate kinds give each banner size its own trace name and its own immediate first fill.
  AdKind<IE> banner_, bigBanner_;
  Video video_;
};

// Placements fill by themselves once initialised, again after every show, and retry a failed
// fill when next asked whether they are ready.
class SimB final : public ads::ProviderB, public SimNetwork {
  using R = ads::ShowResult;

 public:
  explicit SimB(AdNetworks& hub)
      : SimNetwork(hub, "ProviderB", hub.script().ProviderB),
        interstitial_{hub.script().ProviderB.interstitial, "interstitial", kUsualInterstitial},
        rewarded_{hub.script().ProviderB.rewarded, "rewarded", {{R::Finished, 5}}} {}

  bool isInitialized() const override { return initialised; }
  void initialize(std::string_view gameId, bool) override {
    if (!initialise(!gameId.empty())) return;
    load(default_, interstitial_, "");
    // Only the configured placement is filled in advance; another id starts its first load when it
    // is asked about or shown.
    load(placement(ads::networkIds().ProviderBRewardedPlacement), rewarded_, "");
  }
  void setConsent(bool c) override { consent(c); }
  bool isReady() const override { return ready(default_, interstitial_); }
  bool isReady(std::string_view placementId) const override { return ready(placement(placementId), rewarded_); }
  void show() override {
    SimNetwork::show(default_, interstitial_);
    load(default_, interstitial_, "");
  }
  // The refill does not wait for the show: with a latency of 0.5 and the usual Finished after 5
  // seconds, the placement can be ready again before the result arrives.
  void show(std::string_view placementId, const ads::ShowOptions& options) override {
    std::shared_ptr<AdSlot> slot = placement(placementId);
    // Copied because `options` is only a reference and the result comes in a later frame.
    auto result = options.resultCallback;
    if (!SimNetwork::show<R>(slot, rewarded_, [result](R r) {
          if (result) result(r);
        }))
      hub.later(0, [this, result] {
        callback(rewarded_.name, eventName(R::Failed));
        if (result) result(R::Failed);
      });
    load(slot, rewarded_, "");
  }

 private:
  // Asking starts the missing load but still answers false, as the outcome cannot arrive before a
  // later frame.
  template <class E>
  bool ready(const std::shared_ptr<AdSlot>& slot, AdKind<E>& kind) const {
    if (!slot->ready && initialised) load(slot, kind, "");
    return slot->ready;
  }
  // Creates the slot on first use. Map entries do not move, so the returned reference stays valid
  // when other placements are added.
  const std::shared_ptr<AdSlot>& placement(std::string_view id) const {
    auto it = placements_.find(id);
    if (it == placements_.end()) it = placements_.emplace(std::string(id), std::make_shared<AdSlot>()).first;
    return it->second;
  }

  // Mutable because the const isReady calls may start a load, which draws from the script, and may
  // add a placement.
  mutable AdKind<IE> interstitial_;
  mutable AdKind<R> rewarded_;
  std::shared_ptr<AdSlot> default_ = std::make_shared<AdSlot>();
  mutable std::map<std::string, std::shared_ptr<AdSlot>, std::less<>> placements_;
};

// The rewarded video fills by itself once initialised, like ProviderB's placements; the
// interstitial is loaded on request.
class SimC final : public ads::ProviderC, public SimNetwork {
  using Ev = ads::ProviderCRewardedEvent;

 public:
  // The usual video has Started at 0.1, Ended and Rewarded both at 5.1 and Closed at 5.6 seconds;
  // later() keeps the two equal times in this order.
  explicit SimC(AdNetworks& hub)
      : SimNetwork(hub, "ProviderC", hub.script().ProviderC),
        interstitial_{hub.script().ProviderC.interstitial, "interstitial", kUsualInterstitial},
        rewarded_{hub.script().ProviderC.rewarded,
                  "rewarded",
                  {{Ev::Opened, 0}, {Ev::Started, 0.1f}, {Ev::Ended, 5}, {Ev::Rewarded, 0}, {Ev::Closed, 0.5f}}} {}

  void setConsent(bool c) override { consent(c); }
  void setUserId(std::string_view) override {}
  void init(std::string_view appKey) override {
    if (initialise(!appKey.empty())) fillVideo();
  }
  void loadInterstitial() override { load(interstitialSlot_, interstitial_, ""); }
  bool isInterstitialReady() const override { return interstitialSlot_->ready; }
  void showInterstitial() override { SimNetwork::show(interstitialSlot_, interstitial_); }
  // A failed fill is retried by this question, as in ProviderB; the new outcome is announced by
  // AvailabilityChanged.
  bool isRewardedVideoAvailable() const override {
    if (!videoSlot_->ready && initialised) fillVideo();
    return videoSlot_->ready;
  }
  // The refill starts at once, so with a latency of 0.5 its AvailabilityChanged arrives between
  // Started and Ended of the video being shown.
  void showRewardedVideo() override {
    SimNetwork::show<Ev>(videoSlot_, rewarded_, [this](Ev e) {
      ads::ProviderCRewardedEventArgs a;
      a.event = e;
      handlers_.fire(a);
    });
    if (initialised) fillVideo();
  }
  int subscribeRewardedVideoEvents(Handler handler) override { return handlers_.add(std::move(handler)); }
  void unsubscribe(int id) override { handlers_.remove(id); }

 private:
  // Subscribers are told of failed fills too, with `available` false. Using up the video by
  // showing it sends no such event.
  void fillVideo() const {
    load(videoSlot_, rewarded_, "", [this](bool filled, const char*) {
      ads::ProviderCRewardedEventArgs a;
      a.event = Ev::AvailabilityChanged;
      a.available = filled;
      callback(rewarded_.name, eventName(a.event));
      handlers_.fire(a);
    });
  }

  AdKind<IE> interstitial_;
  mutable AdKind<Ev> rewarded_;
  std::shared_ptr<AdSlot> interstitialSlot_ = std::make_shared<AdSlot>();
  std::shared_ptr<AdSlot> videoSlot_ = std::make_shared<AdSlot>();
  Handlers<ads::ProviderCRewardedEventArgs> handlers_;
};

// Every load outcome and show callback reaches the game as a message: the event's name.
class SimD final : public ads::ProviderD, public SimNetwork {
 public:
  explicit SimD(AdNetworks& hub)
      : SimNetwork(hub, "ProviderD", hub.script().ProviderD),
        interstitial_{hub.script().ProviderD.interstitial, "interstitial", kUsualInterstitial} {}

  // The key is only noted here and read by initializeSdk, so it has to be set first or
  // initialising fails.
  void setSdkKey(std::string_view key) override { keyGiven_ = !key.empty(); }
  void setConsent(bool c) override { consent(c); }
  void initializeSdk() override { initialise(keyGiven_); }
  void preloadInterstitial() override {
    load(slot_, interstitial_, "", [this](bool filled, const char*) {
      // InterstitialEvent has no members for load outcomes, so these two messages are spelled out.
      const char* message = filled ? "Loaded" : "FailedToLoad";
      callback(interstitial_.name, message);
      handlers_.fire(message);
    });
  }
  bool isInterstitialPreloaded() const override { return slot_->ready; }
  // Without a preloaded ad no message is sent; ShowFailed comes only from a script that lists it.
  void showInterstitial() override {
    SimNetwork::show<IE>(slot_, interstitial_, [this](IE e) { handlers_.fire(eventName(e)); });
  }
  int subscribeMessages(Handler handler) override {
    return handlers_.add([h = std::move(handler)](const std::string& m) { h(m); });
  }
  void unsubscribe(int id) override { handlers_.remove(id); }

 private:
  AdKind<IE> interstitial_;
  std::shared_ptr<AdSlot> slot_ = std::make_shared<AdSlot>();
  Handlers<std::string> handlers_;
  bool keyGiven_ = false;
};

}  // namespace

struct AdNetworks::Networks {
  explicit Networks(AdNetworks& hub) : a(hub), b(hub), c(hub), d(hub) {}
  SimA a;
  SimB b;
  SimC c;
  SimD d;
};

AdNetworks::AdNetworks() {
  // The script must be in place before the networks are built: they copy its latency and flags and
  // keep references to its kinds. Without content the defaults stand.
  if (const Content* content = Engine::current().content()) script_ = content->ads().simulation;
  networks_ = std::make_unique<Networks>(*this);
}

// Defined here because destroying the unique_ptr needs the complete Networks type, which the
// header only declares.
AdNetworks::~AdNetworks() = default;

ads::ProviderA& AdNetworks::providerA() { return networks_->a; }
ads::ProviderB& AdNetworks::providerB() { return networks_->b; }
ads::ProviderC& AdNetworks::providerC() { return networks_->c; }
ads::ProviderD& AdNetworks::providerD() { return networks_->d; }

// Inserting after entries with an equal due time keeps callbacks of the same moment in the order
// they were queued.
void AdNetworks::later(double realSeconds, std::function<void()> callback) {
  const Clock& clock = Engine::current().clock();
  double due = clock.real + realSeconds;
  auto at =
      std::upper_bound(pending_.begin(), pending_.end(), due, [](double d, const Pending& p) { return d < p.due; });
  pending_.insert(at, {due, clock.frame, std::move(callback)});
}

void AdNetworks::trace(const char* event, std::initializer_list<TraceField> fields) {
  Engine::current().trace().write(event, fields);
}

void AdNetworks::input() {
  const Clock& clock = Engine::current().clock();
  // Callbacks are moved out before any runs, because one may call later() and so change `pending_`
  // while it is being walked.
  std::vector<std::function<void()>> due;
  std::erase_if(pending_, [&](Pending& p) {
    // An entry queued in this frame waits even if it is already due. The small tolerance absorbs
    // rounding in the summed times.
    if (p.frame >= clock.frame || p.due > clock.real + 1e-9) return false;
    due.push_back(std::move(p.callback));
    return true;
  });
  for (auto& callback : due) callback();
}

namespace ads {
ProviderA& providerA() { return Engine::current().system<AdNetworks>().providerA(); }
ProviderB& providerB() { return Engine::current().system<AdNetworks>().providerB(); }
ProviderC& providerC() { return Engine::current().system<AdNetworks>().providerC(); }
ProviderD& providerD() { return Engine::current().system<AdNetworks>().providerD(); }

// Works without an engine or content too, falling back to default-constructed ids.
const NetworkIds& networkIds() {
  static const NetworkIds placeholders;
  const Engine* engine = Engine::currentOrNull();
  return engine && engine->content() ? engine->content()->ads().ids : placeholders;
}
}  // namespace ads

}  // namespace aw
