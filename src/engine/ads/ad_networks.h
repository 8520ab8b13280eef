// The simulated ad networks: the four SDKs of platform/ads.h as the headless game and the tests
// run them. Loads fill by their script after a latency of real time (the time scale does not
// touch it), shows play their script of callbacks, and every callback reaches the game on the
// main thread at the input phase of a later frame than the call that caused it. Every request,
// load, show and callback is traced (docs/trace.md, "Ads").
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/ads/ad_script.h"
#include "engine/engine_system.h"
#include "platform/ads.h"
#include "platform/trace.h"

namespace aw {

class AdNetworks : public EngineSystem {
 public:
  AdNetworks();
  ~AdNetworks() override;

  ads::ProviderA& providerA();
  ads::ProviderB& providerB();
  ads::ProviderC& providerC();
  ads::ProviderD& providerD();

  // The scripts (the content's, or the defaults when there is none).
  const AdSimulation& script() const { return script_; }

  // Runs `callback` at the input phase of the first later frame at least `realSeconds` from now.
  void later(double realSeconds, std::function<void()> callback);
  void trace(const char* event, std::initializer_list<TraceField> fields);

  void input() override;

 private:
  struct Pending {
    double due;
    std::int64_t frame;  // queued in this frame
    std::function<void()> callback;
  };
  AdSimulation script_;
  std::vector<Pending> pending_;  // by due time, then as queued
  struct Networks;
  std::unique_ptr<Networks> networks_;
};

}  // namespace aw
