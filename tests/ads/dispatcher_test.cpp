// The ad dispatcher over the simulated networks: rotation, the one fallback and its block,
// rewarded videos, banners, consent and set-up.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "platform/time.h"

namespace aw::test {
namespace {

using Strings = std::vector<std::string>;

// Every network answers in the next frame and fills every load unless a test says otherwise.
constexpr const char* kInstant =
    R"({"ProviderA":{"latency":0},"ProviderB":{"latency":0},"ProviderC":{"latency":0},"ProviderD":{"latency":0}})";
// No network ever has an ad.
constexpr const char* kEmpty = R"({
  "ProviderA":{"latency":0,"interstitial":{"then":"never"},"rewarded":{"then":"never"}},
  "ProviderB":{"latency":0,"interstitial":{"then":"never"},"rewarded":{"then":"never"}},
  "ProviderC":{"latency":0,"interstitial":{"then":"never"},"rewarded":{"then":"never"}},
  "ProviderD":{"latency":0,"interstitial":{"then":"never"}}})";

// Joins the bracketed extras of one network's loads of one kind in trace order. An empty result
// means no such load was traced, while "[]" means one load with empty extras.
std::string loadsOf(const AdsFixture& f, std::string_view network, std::string_view kind) {
  std::string extras;
  for (const auto& e : f.parsed("ad_load"))
    if (e["network"] == network && e["kind"] == kind) extras += "[" + e["extra"].get<std::string>() + "]";
  return extras;
}

TEST(AdDispatcher, TwoNetworksAlternateWhateverEachCallsOutcome) {
  // ProviderA fills its first two interstitials; ProviderB never has one. A shown interstitial
  // is spent: the next turn of ProviderA finds none loaded and requests one.
  AdsFixture f({{4, R"({"interstitialAds":["ProviderA","ProviderB"]})"}},
               R"({"ProviderA":{"latency":0,"interstitial":{"fills":["fill","fill"],"then":"never"}},
                   "ProviderB":{"latency":0,"interstitial":{"then":"never"}}})");
  f.ads().Initialize(true);
  // With zero latency the loads begun by Initialize are answered in the next frame, so this frame
  // has to pass before the first request.
  f.runFrame();
  std::vector<int> indices;
  for (int call = 0; call < 5; ++call) {
    f.ads().ShowInterstitial(4);
    indices.push_back(f.ads().adPlaceholdersList[4].interstitialAdCallIndex);
    f.runSeconds(0.6);  // past the fallback block
  }
  // Five calls leave eight entries because calls 2, 3 and 4 each add a fallback, traced as None
  // since the placement names no fail network. Call 3 finds ProviderA's first ad spent and
  // requests the second, which call 5 shows.
  EXPECT_EQ(f.tried(),
            (Strings{"ProviderA", "ProviderB", "!None", "ProviderA", "!None", "ProviderB", "!None", "ProviderA"}));
  // The index is read straight after each call: it moves on by one after a show and after a
  // failure alike, and wraps to 0 after the second network.
  EXPECT_EQ(indices, (std::vector<int>{1, 0, 1, 0, 1}));
  EXPECT_EQ(f.shown("interstitial"), (Strings{"ProviderA", "ProviderA"}));
}

TEST(AdDispatcher, AnUnloadedNetworkFallsBackToAReadyOneAndRequestsAFreshAd) {
  AdsFixture f({{3, R"({"interstitialAds":["ProviderA"],"interstitialFailAd":"ProviderB"})"}},
               R"({"ProviderA":{"latency":0,"interstitial":{"then":"never"}},"ProviderB":{"latency":0}})");
  f.ads().Initialize(true);
  f.runFrame();
  // Holds the loads made during set-up, so the later comparison isolates the single request that
  // the failed show adds.
  std::string before = loadsOf(f, "ProviderA", "interstitial");
  f.ads().ShowInterstitial(3);
  EXPECT_EQ(f.tried(), (Strings{"ProviderA", "!ProviderB"}));
  // ProviderB can step in at once because its own interstitial was loaded during set-up.
  EXPECT_EQ(f.shown("interstitial"), Strings{"ProviderB"});
  EXPECT_EQ(loadsOf(f, "ProviderA", "interstitial"), before + "[color_bg=9B30FF]");
  EXPECT_FALSE(f.ads().adfail);  // cleared by the fallback's show
}

TEST(AdDispatcher, WithNothingReadyTheBlockSilencesRequestsForHalfASecondOfGameTimeEvenWhilePaused) {
  AdsFixture f({{3, R"({"interstitialAds":["ProviderA"],"interstitialFailAd":"ProviderB"})"}}, kEmpty);
  f.ads().Initialize(true);
  f.runFrame();
  f.ads().ShowInterstitial(3);
  EXPECT_EQ(f.tried(), (Strings{"ProviderA", "!ProviderB"}));
  EXPECT_TRUE(f.ads().adfail);

  f.runSeconds(0.2);
  // Baselines for the blocked call: the dispatch entries grow from two to three, while the load
  // and show counts have to stay where they are.
  std::size_t loads = f.count("ad_load"), shows = f.count("ad_show");
  f.ads().ShowInterstitial(3);
  EXPECT_EQ(f.tried().size(), 3u);  // its turn is taken, and that is all
  EXPECT_EQ(f.count("ad_load"), loads);
  EXPECT_EQ(f.count("ad_show"), shows);

  // The block began at 0 s and 0.2 s of game time have passed. Two seconds at scale 0 add nothing,
  // the next 0.2 s bring it to 0.4 s, still blocked, and 0.15 s more to 0.55 s, past the half
  // second.
  Time::setPlayTimeScale(0);
  f.runSeconds(2);
  EXPECT_TRUE(f.ads().adfail);
  Time::setPlayTimeScale(1);
  f.runSeconds(0.2);
  EXPECT_TRUE(f.ads().adfail);
  f.runSeconds(0.15);
  EXPECT_FALSE(f.ads().adfail);
  f.ads().ShowInterstitial(3);
  EXPECT_EQ(f.tried().back(), "!ProviderB");  // falls back again
}

TEST(AdDispatcher, EveryBlockStartsATimerOfItsOwnSoAnEarlierOneEndsALaterBlockEarly) {
  // Placement 3 never has an ad; placement 4's ProviderD always has one.
  AdsFixture f({{3, R"({"interstitialAds":["ProviderA"],"interstitialFailAd":"ProviderB"})"},
                {4, R"({"interstitialAds":["ProviderD"]})"}},
               R"({"ProviderA":{"latency":0,"interstitial":{"then":"never"}},
                   "ProviderB":{"latency":0,"interstitial":{"then":"never"}},"ProviderD":{"latency":0}})");
  f.ads().Initialize(true);
  f.runFrame();
  f.ads().ShowInterstitial(3);  // a block, and a timer that ends at 0.5 s
  f.runSeconds(0.1);
  f.ads().ShowInterstitial(4);  // a show clears the block
  EXPECT_FALSE(f.ads().adfail);
  f.runSeconds(0.1);
  f.ads().ShowInterstitial(3);  // blocks again, with a timer of its own that ends at 0.7 s
  EXPECT_TRUE(f.ads().adfail);
  f.runSeconds(0.35);  // the first timer has ended, and with it this block
  EXPECT_FALSE(f.ads().adfail);
  f.ads().ShowInterstitial(3);
  // The requests at 0, 0.2 and 0.55 s each leave a turn and a fallback, and the one at 0.1 s
  // leaves a turn alone, which makes seven entries.
  EXPECT_EQ(f.tried(),
            (Strings{"ProviderA", "!ProviderB", "ProviderD", "ProviderA", "!ProviderB", "ProviderA", "!ProviderB"}))
      << "the request at 0.55 s falls back";
  // This is 0.75 s. The third block began at 0.55 s, so its own timer is not due until 1.05 s and
  // the flag can have been cleared only by the one due at 0.7 s.
  f.runSeconds(0.2);  // the second timer ends the third block
  EXPECT_FALSE(f.ads().adfail);
}

TEST(AdDispatcher, ProviderDWithoutAnAdPreloadsOneAndNeverFallsBack) {
  // ProviderB fills its loads here, so a missing fallback comes from how ProviderD's turn is
  // handled and not from a lack of ads.
  AdsFixture f({{5, R"({"interstitialAds":["ProviderD"],"interstitialFailAd":"ProviderB"})"}},
               R"({"ProviderB":{"latency":0},"ProviderD":{"latency":0,"interstitial":{"then":"never"}}})");
  f.ads().Initialize(true);
  f.runFrame();
  std::size_t preloads = f.parsed("ad_load").size();
  f.ads().ShowInterstitial(5);
  EXPECT_EQ(f.tried(), Strings{"ProviderD"});
  EXPECT_TRUE(f.shown("interstitial").empty());
  EXPECT_TRUE(f.ads().adfail);
  // The size is asserted, not just expected, because the next line reads the last element.
  ASSERT_EQ(f.parsed("ad_load").size(), preloads + 1);
  EXPECT_EQ(f.parsed("ad_load").back()["network"], "ProviderD");
}

TEST(AdDispatcher, RotationIndicesAtOrPastTheirListsEndReadAsTheStart) {
  // Both lists have two entries: 2 is the first index past the end, 7 lies well beyond it and -1
  // lies before the start.
  for (int index : {2, 7, -1}) {
    SCOPED_TRACE(index);
    std::string i = std::to_string(index);
    AdsFixture f({{2, R"({"interstitialAds":["ProviderA","ProviderB"],"interstitialAdCallIndex":)" + i +
                          R"(,"rewardedAds":["ProviderB","ProviderA"],"rewardedAdCallIndex":)" + i + "}"}},
                 kInstant);
    f.ads().Initialize(true);
    f.runFrame();
    f.ads().ShowInterstitial(2);
    f.ads().ShowRewardedVideo(2);
    // The two lists are in opposite order, so starting either one at its second entry would put
    // the wrong name in this sequence. Both indices then stand at 1, as after a normal first turn.
    EXPECT_EQ(f.tried(), (Strings{"ProviderA", "ProviderB"}));
    EXPECT_EQ(f.ads().adPlaceholdersList[2].interstitialAdCallIndex, 1);
    EXPECT_EQ(f.ads().adPlaceholdersList[2].rewardedAdCallIndex, 1);
  }
}

TEST(AdDispatcher, RequestsOutsideTheTableOrWithEmptyListsDoNothing) {
  AdsFixture f({{1, "{}"}}, kInstant);
  f.ads().Initialize(true);
  f.runFrame();
  std::size_t shows = f.count("ad_show");
  // The table runs from 0 to 1, so placement 1 exists but has empty lists, 2 is the first index
  // past the end, and -1 and 9 are further out of range.
  for (int placement : {-1, 1, 2, 9}) {
    f.ads().ShowInterstitial(placement);
    EXPECT_FALSE(f.ads().ShowRewardedVideo(placement));
    f.ads().ShowBanner(placement);
    f.ads().ShowBigBanner(placement);
  }
  EXPECT_EQ(f.count("ad_show"), shows);
  EXPECT_TRUE(f.tried().empty());
  EXPECT_EQ(f.count("ad_banner"), 0u);
}

TEST(AdDispatcher, ARewardedTurnOfProviderDAnswersFalseAndMovesOn) {
  AdsFixture f({{6, R"({"rewardedAds":["ProviderD","ProviderA"],"rewardedFailAd":"ProviderA"})"}}, kInstant);
  f.ads().Initialize(true);
  f.runFrame();
  EXPECT_FALSE(f.ads().ShowRewardedVideo(6));
  EXPECT_EQ(f.ads().adPlaceholdersList[6].rewardedAdCallIndex, 1);
  // ProviderA is both the fail network and ready, yet nothing is shown: ProviderD's rewarded turn
  // ends without a fallback. The index has still moved, so the next call reaches ProviderA by
  // rotation and wraps back to 0.
  EXPECT_TRUE(f.shown("rewarded").empty());
  EXPECT_TRUE(f.ads().ShowRewardedVideo(6));
  EXPECT_EQ(f.shown("rewarded"), Strings{"ProviderA"});
  EXPECT_EQ(f.ads().adPlaceholdersList[6].rewardedAdCallIndex, 0);
}

TEST(AdDispatcher, ARewardedVideoFallsBackOnceAndAnswersWhetherOneStarted) {
  struct Case {
    const char* fallbackScript;
    bool started;
  };
  // ProviderA never has a video in either case, so the answer depends on ProviderB alone: a filled
  // fallback gives true and no block, an empty one gives false and leaves adfail set.
  for (Case c : {Case{R"({"latency":0})", true}, Case{R"({"latency":0,"rewarded":{"then":"never"}})", false}}) {
    SCOPED_TRACE(c.fallbackScript);
    AdsFixture f(
        {{0, R"({"rewardedAds":["ProviderA"],"rewardedFailAd":"ProviderB"})"}},
        std::string(R"({"ProviderA":{"latency":0,"rewarded":{"then":"never"}},"ProviderB":)") + c.fallbackScript + "}");
    f.ads().Initialize(true);
    f.runFrame();
    EXPECT_EQ(f.ads().ShowRewardedVideo(0), c.started);
    EXPECT_EQ(f.tried(), (Strings{"ProviderA", "!ProviderB"}));
    EXPECT_EQ(f.ads().adfail, !c.started);
    if (!c.started) {  // blocked: the next request tries its turn and no fallback
      EXPECT_FALSE(f.ads().ShowRewardedVideo(0));
      EXPECT_EQ(f.tried().size(), 3u);
    }
  }
}

TEST(AdDispatcher, TheConsentReachesEveryNetwork) {
  for (bool consent : {true, false}) {
    SCOPED_TRACE(consent);
    AdsFixture f(
        {{7, R"({"interstitialAds":["ProviderC"]})"}, {8, R"({"bannerAd":"ProviderA","bigBannerAd":"ProviderA"})"}},
        kInstant);
    f.ads().Initialize(consent);
    f.runFrame();
    f.ads().ShowBanner(8);
    f.ads().ShowBigBanner(8);
    f.ads().ShowInterstitial(7);  // ProviderC is told at its first use
    std::string extra = consent ? "[color_bg=9B30FF]" : "[npa=1]";
    // A single bracketed entry also proves that each kind was requested exactly once, since a
    // repeated load would append a second one.
    EXPECT_EQ(loadsOf(f, "ProviderA", "interstitial"), extra);
    EXPECT_EQ(loadsOf(f, "ProviderA", "banner"), extra);
    EXPECT_EQ(loadsOf(f, "ProviderA", "big_banner"), extra);
    EXPECT_EQ(loadsOf(f, "ProviderA", "rewarded"), "[]");  // the rewarded video's request is plain
    Strings told;
    for (const auto& e : f.parsed("ad_consent")) {
      EXPECT_EQ(e["consent"], consent);
      told.push_back(e["network"]);
    }
    // ProviderA is absent because its consent travels in the load extras checked above. ProviderC
    // comes last, as it is told at its first use and not during Initialize.
    EXPECT_EQ(told, (Strings{"ProviderB", "ProviderD", "ProviderC"}));
    EXPECT_EQ(AdsManager::userConsent, consent);
  }
}

TEST(AdDispatcher, InitialiseSetsUpEveryNetworkButProviderCWithoutTracingItsKeys) {
  AdsFixture f({}, kInstant);
  f.ads().Initialize(false);
  // Runs past the 3 s that ProviderC waits before loading, so its empty load list below cannot be
  // a load that is merely still pending.
  f.runSeconds(3.5);
  Strings initialised;
  for (const auto& e : f.parsed("ad_network_init")) {
    EXPECT_EQ(e["ok"], true);
    initialised.push_back(e["network"]);
  }
  EXPECT_EQ(initialised, (Strings{"ProviderB", "ProviderA", "ProviderD"}));
  EXPECT_EQ(loadsOf(f, "ProviderC", "interstitial"), "");
  // Searches the complete trace text and not just the set-up events, so a key written by another
  // event would fail here too.
  EXPECT_EQ(f.trace.str().find("placeholder-"), std::string::npos);
}

// ProviderC starts on the first use of its interstitial, which finds none ready and falls back;
// its interstitial is loaded 3 s of real time later, for the next turn.
TEST(AdDispatcher, ProviderCStartsOnItsFirstUseWhichFallsBack) {
  AdsFixture f({{5, R"({"interstitialAds":["ProviderC"],"interstitialFailAd":"ProviderB"})"}}, kInstant);
  f.ads().Initialize(true);
  // Waiting this long before the first request shows that time alone does not start ProviderC.
  f.runSeconds(3.5);
  f.ads().ShowInterstitial(5);
  EXPECT_EQ(f.tried(), (Strings{"ProviderC", "!ProviderB"}));
  EXPECT_EQ(f.shown("interstitial"), Strings{"ProviderB"});
  ASSERT_FALSE(f.parsed("ad_network_init").empty());
  EXPECT_EQ(f.parsed("ad_network_init").back()["network"], "ProviderC");
  // ProviderC has been set up by now but has not yet asked for an ad, which is why this turn had
  // to fall back.
  EXPECT_EQ(loadsOf(f, "ProviderC", "interstitial"), "");
  f.runSeconds(3.5);
  EXPECT_EQ(loadsOf(f, "ProviderC", "interstitial"), "[]");
  f.ads().ShowInterstitial(5);
  // The earlier fallback succeeded and left no block, and the rotation list has one entry, so the
  // second request goes to ProviderC again and now finds its ad.
  EXPECT_EQ(f.shown("interstitial"), (Strings{"ProviderB", "ProviderC"}));
}

TEST(AdDispatcher, BannersShowOnlyForTheirNetworkAndHideOnlyOnceMade) {
  AdsFixture f({{1, R"({"bannerAd":"ProviderA"})"}, {8, R"({"bannerAd":"None"})"}}, kInstant);
  f.ads().HideBanner();  // before any set-up: nothing to hide
  f.ads().HideBigBanner();
  // Placement 1 does name a banner network, so it is the missing set-up that keeps this call from
  // tracing anything.
  f.ads().ShowBanner(1);
  EXPECT_EQ(f.count("ad_banner"), 0u);
  f.ads().Initialize(true);
  f.ads().ShowBanner(8);
  EXPECT_EQ(f.count("ad_banner"), 0u);
  f.ads().ShowBanner(1);
  f.ads().HideBanner();
  // No frame is run between the calls: showing and hiding each trace their event at once, the show
  // first.
  auto banners = f.parsed("ad_banner");
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0]["kind"], "banner");
  EXPECT_EQ(banners[0]["visible"], true);
  EXPECT_EQ(banners[1]["visible"], false);
}

TEST(AdDispatcher, AdsCallReachesTheLiveDispatcher) {
  AdsFixture f({{1, R"({"interstitialAds":["ProviderB"],"bannerAd":"ProviderA","bigBannerAd":"ProviderA"})"}},
               kInstant);
  f.ads().Initialize(true);
  f.runFrame();
  // The new object is given no reference to the dispatcher, so the calls below have to find the
  // live one by themselves.
  SceneObject& wiring = Scene::create("Wiring");
  AdsCall& call = wiring.addComponent<AdsCall>();
  call.Addscall(1);
  call.AddsBanner(1);
  call.BigBannerCall(1);
  EXPECT_EQ(f.shown("interstitial"), Strings{"ProviderB"});
  // One event comes from the banner and one from the big banner.
  EXPECT_EQ(f.count("ad_banner"), 2u);
}

TEST(AdDispatcher, TheFirstDispatcherOutlivesSceneLoadsAndALaterOneLeaves) {
  AdsFixture f({}, kInstant, 2);
  AdsManager* first = &f.ads();
  ASSERT_EQ(AdsManager::Instance.get(), first);
  // Scene 1 holds an AdsManager of its own, so this load brings in a second one. The frame that
  // follows gives it time to leave before the count.
  EXPECT_TRUE(f.load(1));
  f.runFrame();
  // Compares addresses, so the survivor must be the very first dispatcher and not the newcomer in
  // its place.
  EXPECT_EQ(AdsManager::Instance.get(), first);
  int dispatchers = 0;
  Scene::forEachObject([&](SceneObject& o) { dispatchers += o.getComponent<AdsManager>() != nullptr; });
  EXPECT_EQ(dispatchers, 1);
}

}  // namespace
}  // namespace aw::test
