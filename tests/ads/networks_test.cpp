// The simulated networks as the game sees them through platform/ads.h: fills by queue and rule,
// latency in real time, failures, and callbacks in a later frame.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/ads.h"

namespace aw::test {
namespace {

using Strings = std::vector<std::string>;

// Reads the outcome of each ad_loaded event in the order traced, whichever network or unit it came
// from, so a test must account for every load its fixture makes.
Strings outcomes(const AdsFixture& f) {
  Strings out;
  for (const auto& e : f.parsed("ad_loaded")) out.push_back(e["outcome"]);
  return out;
}

TEST(SimulatedAdNetworks, LoadsFillByTheirQueueThenByTheirRule) {
  AdsFixture f(
      {}, R"({"ProviderA":{"latency":0,"interstitial":{"fills":["noFill","loadError"],"then":"everyNth","every":2}}})");
  ads::ProviderA& a = ads::providerA();
  a.initialize("app");
  std::vector<bool> loaded;
  // The queue serves loads 1 and 2 (noFill, loadError). From load 3 the rule decides, and every
  // second one fills: 3 and 5 miss, 4 and 6 fill.
  for (int i = 0; i < 6; ++i) {
    auto ad = a.createInterstitial("unit");
    ad->loadAd({});
    f.runFrame();
    loaded.push_back(ad->isLoaded());
  }
  EXPECT_EQ(outcomes(f), (Strings{"no_fill", "load_error", "no_fill", "fill", "no_fill", "fill"}));
  EXPECT_EQ(loaded, (std::vector<bool>{false, false, false, true, false, true}));
}

TEST(SimulatedAdNetworks, LatencyRunsOnRealTimeWhilePlayIsFrozen) {
  AdsFixture f({}, R"({"ProviderD":{"latency":1}})");
  ads::ProviderD& d = ads::providerD();
  d.setSdkKey("key");
  d.initializeSdk();
  Time::setTimeScale(0);
  d.preloadInterstitial();
  // The latency is 1 s, so at 0.9 s the ad is still pending and at 1.1 s it has arrived, though
  // the time scale of 0 holds game time still throughout.
  f.runSeconds(0.9);
  EXPECT_FALSE(d.isInterstitialPreloaded());
  f.runSeconds(0.2);
  EXPECT_TRUE(d.isInterstitialPreloaded());
}

TEST(SimulatedAdNetworks, CallbacksArriveInALaterFrame) {
  AdsFixture f({}, R"({"ProviderA":{"latency":0}})");
  ads::ProviderARewardedVideo& video = ads::providerA().rewardedVideo();
  Strings events;
  int id = video.subscribe([&](const ads::ProviderARewardedEventArgs& e) {
    events.push_back(enumTable<ads::ProviderARewardedEvent>().memberName(static_cast<int>(e.event)));
  });
  ads::providerA().initialize("app");
  video.loadAd({}, "unit");
  // Even with a latency of 0 the load must not finish inside its own call: state and event list
  // stay unchanged until a frame has run.
  EXPECT_FALSE(video.isLoaded());
  EXPECT_TRUE(events.empty());
  f.runFrame();
  ASSERT_TRUE(video.isLoaded());
  video.show();
  EXPECT_FALSE(video.isLoaded());  // spent by its show
  EXPECT_EQ(events, Strings{"Loaded"});
  // 5.2 s reaches Rewarded but stops short of Closed, which leaves room to unsubscribe between the
  // two.
  f.runSeconds(5.2);
  EXPECT_EQ(events, (Strings{"Loaded", "Opening", "Started", "Rewarded"}));
  video.unsubscribe(id);
  f.runSeconds(1);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(f.parsed("ad_callback").back()["callback"], "Closed");  // traced all the same
}

TEST(SimulatedAdNetworks, AnUninitialisedOrFailingNetworkHasNoAds) {
  AdsFixture f({}, R"({"ProviderB":{"latency":0,"initFails":true},"ProviderC":{"latency":0}})");
  ads::ProviderC& c = ads::providerC();
  c.loadInterstitial();  // before init
  f.runFrame();
  EXPECT_FALSE(c.isInterstitialReady());
  EXPECT_EQ(outcomes(f), Strings{"not_initialised"});

  ads::ProviderB& b = ads::providerB();
  b.initialize("game", false);
  f.runFrame();
  EXPECT_FALSE(b.isInitialized());
  EXPECT_FALSE(b.isReady());
  // Starts at a value other than the expected Failed, so that both the wait and the later change
  // can be seen.
  ads::ShowResult result = ads::ShowResult::Finished;
  b.show("rewardedVideo", {[&](ads::ShowResult r) { result = r; }});
  EXPECT_EQ(result, ads::ShowResult::Finished);  // not before a later frame
  f.runFrame();
  EXPECT_EQ(result, ads::ShowResult::Failed);
}

TEST(SimulatedAdNetworks, ReadyFromTheStartFillsTheFirstAdAtOnceThenFollowsTheRule) {
  AdsFixture f({}, R"({"ProviderB":{"latency":2,"readyFromStart":true,"interstitial":{"then":"never"}}})");
  ads::ProviderB& b = ads::providerB();
  b.initialize("game", false);
  f.runFrame();
  ASSERT_TRUE(b.isReady());
  b.show();
  // The show spends the first ad and the test requests no other, so the last outcome is the
  // network's own reload, which needs its 2 s latency to pass before the rule refuses it.
  f.runSeconds(2.5);
  EXPECT_FALSE(b.isReady());
  EXPECT_EQ(outcomes(f).front(), "fill");
  EXPECT_EQ(outcomes(f).back(), "no_fill");
}

}  // namespace
}  // namespace aw::test
