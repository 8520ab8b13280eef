// How the simulated ad networks answer: the "simulation" of the "ads" object in project.json.
// Each network fills its loads by a queue of outcomes and then a rule, after a latency of real
// time, and plays a script of callbacks after every show. See docs/ads.md.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/reflection.h"

namespace aw {

struct ContentError;

AW_NAMESPACE_ENUM(AdOutcome, 0, fill, noFill, loadError)
AW_NAMESPACE_ENUM(AdFillRule, 0, always, never, everyNth)
AW_NAMESPACE_ENUM(InterstitialEvent, 0, Opened, Closed, ShowFailed)

// One callback of a show, `after` real seconds after the previous one (or the show).
template <class E>
struct AdStep {
  E event{};
  float after = 0;
  AW_RECORD(AdStep)
};
template <class E>
void AdStep<E>::reflect(Reflect<AdStep<E>>& r) {
  AW_FIELDS(event, after);
}

// One kind of ad of a network: how its loads fill and what a show plays back.
template <class E>
struct AdKindScript {
  std::vector<AdOutcome> fills;          // taken in turn by the first loads
  AdFillRule then = AdFillRule::always;  // afterwards
  int every = 2;                         // everyNth: every n-th load after the queue fills
  std::vector<AdStep<E>> show;           // empty: the network's usual callbacks
  AW_RECORD(AdKindScript)

  // Outcome of the next load; `drawn` counts the loads so far.
  AdOutcome draw(int& drawn) const {
    int i = drawn++;
    if (i < static_cast<int>(fills.size())) return fills[static_cast<std::size_t>(i)];
    int n = i - static_cast<int>(fills.size()) + 1;
    switch (then) {
      case AdFillRule::always: return AdOutcome::fill;
      case AdFillRule::never: return AdOutcome::noFill;
      case AdFillRule::everyNth: return every > 0 && n % every == 0 ? AdOutcome::fill : AdOutcome::noFill;
    }
    return AdOutcome::noFill;
  }
};
template <class E>
void AdKindScript<E>::reflect(Reflect<AdKindScript<E>>& r) {
  AW_FIELDS(fills, then, every, show);
}

// A network; `rewarded` is read only for the networks that have rewarded videos.
template <class R, bool HasRewarded = true>
struct AdNetworkScript {
  float latency = 0.5f;         // real seconds from a load (or initialise) to its outcome
  bool initFails = false;       // initialising fails: the network stays uninitialised
  bool readyFromStart = false;  // the first ad of each kind fills at once, whatever the queue
  AdKindScript<InterstitialEvent> interstitial;
  AdKindScript<R> rewarded;
  AW_RECORD(AdNetworkScript)
};
template <class R, bool HasRewarded>
void AdNetworkScript<R, HasRewarded>::reflect(Reflect<AdNetworkScript<R, HasRewarded>>& r) {
  AW_FIELDS(latency, initFails, readyFromStart, interstitial);
  if constexpr (HasRewarded) r.field("rewarded", &Self::rewarded);
}

struct AdSimulation {
  AdNetworkScript<ads::ProviderARewardedEvent> ProviderA;
  AdNetworkScript<ads::ShowResult> ProviderB;
  AdNetworkScript<ads::ProviderCRewardedEvent> ProviderC;
  AdNetworkScript<InterstitialEvent, false> ProviderD;
  AW_RECORD(AdSimulation)
};

// The "ads" object of project.json.
struct AdProjectSettings {
  ads::NetworkIds ids;
  AdSimulation simulation;
  AW_RECORD(AdProjectSettings)
};

// Values no reader refuses but no network can use (negative times, every < 1).
void checkAdSettings(const AdProjectSettings& settings, const std::string& file, std::vector<ContentError>& errors);

}  // namespace aw
