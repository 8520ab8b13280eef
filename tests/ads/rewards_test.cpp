// Rewards: a video's reward is released once, only by a real completion from the network that
// plays it, to the placement that asked; the mission's bonus pays 50 cash a second later.
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace aw::test {

using Reward = RewardedAdManager::RewardType;

// Placement 0 (the mission's bonus) plays `network`'s video, which fills at once and plays
// `script` (the network's usual callbacks when empty).
std::string bonusScript(const std::string& network, const std::string& script) {
  std::string show = script.empty() ? "" : R"(,"rewarded":{"show":)" + script + "}";
  return R"({")" + network + R"(":{"latency":0)" + show + "}}";
}
class BonusFixture : public AdsFixture {
 public:
  explicit BonusFixture(const std::string& network, const std::string& script = "")
      : AdsFixture({{0, R"({"rewardedAds":[")" + network + R"("]})"}}, bonusScript(network, script)) {
    ads().Initialize(true);
    // ProviderC starts on the first use of its interstitial, which a mission's ads have made.
    if (network == "ProviderC") ads().ProviderCInit();
    runFrame();
  }
};

// Each network signals completion in its own way, so each is tried with its usual callbacks, which
// pay, and with scripts that close, skip or fail without a completion, which must not.
TEST(RewardedAds, OnlyAVideoWatchedToTheEndPaysTheBonus) {
  struct Case {
    const char* network;
    const char* script;
    bool paid;
  };
  for (Case c :
       {Case{"ProviderA", "", true}, Case{"ProviderA", R"([{"event":"Opening"},{"event":"Closed","after":1}])", false},
        Case{"ProviderB", "", true}, Case{"ProviderB", R"([{"event":"Skipped","after":2}])", false},
        Case{"ProviderB", R"([{"event":"Failed"}])", false}, Case{"ProviderC", "", true},
        Case{"ProviderC", R"([{"event":"Opened"},{"event":"Closed","after":1}])", false}}) {
    SCOPED_TRACE(std::string(c.network) + " " + c.script);
    // A new fixture for each case brings cash back to 500 and empties the trace, so the counts
    // below belong to one video.
    BonusFixture f(c.network, c.script);
    // The press goes through simulated input, so the button's own wiring to the reward manager is
    // tested along with the payment.
    f.setInput(R"([{"at":0,"action":"press","button":"RewardButton"}])");
    f.runFrame();
    EXPECT_EQ(f.rewards().rewardType, Reward::isMoney);
    EXPECT_EQ(f.shown("rewarded"), std::vector<std::string>{c.network});
    // Eight seconds cover the longest video here and the one-second wait before the bonus, so an
    // unpaid case has had its full chance to pay wrongly.
    f.runSeconds(8);
    EXPECT_EQ(f.gm().cashEarned, c.paid ? 550 : 500);
    EXPECT_EQ(f.count("ad_reward"), c.paid ? 1u : 0u);
    EXPECT_EQ(f.component<Text>("DebugText").text(), c.paid ? "Reward Given" : "");
    // The flag is down in both outcomes: a paid reward has been spent, and an unpaid one was not
    // released.
    EXPECT_FALSE(RewardedAdManager::isAdAvailable);
  }
}

TEST(RewardedAds, TheBonusIsPaidOneSecondAfterItsReleaseAndSpentEvenWhenRefused) {
  struct Case {
    float cash, after;
  };
  // 980 becomes 1030, so the bonus is paid whole and not cut off at 1000. A player who already has
  // 1000 gets nothing, yet the reward is used up.
  for (Case c : {Case{980, 1030}, Case{1000, 1000}}) {
    SCOPED_TRACE(c.cash);
    BonusFixture f("ProviderB", R"([{"event":"Finished","after":1}])");
    f.gm().cashEarned = c.cash;
    f.rewards().ShowRewardedAd(1);
    // The script finishes at 1 s, so at 1.05 s the reward is released but its one-second delay has
    // barely begun. Cash must still be unchanged here.
    f.runSeconds(1.05);  // released
    ASSERT_TRUE(RewardedAdManager::isAdAvailable);
    EXPECT_EQ(f.gm().cashEarned, c.cash);
    // This takes the clock to about 2.05 s, just past the release at 1 s plus the delay of 1 s.
    f.runSeconds(1);
    EXPECT_EQ(f.gm().cashEarned, c.after);
    EXPECT_FALSE(RewardedAdManager::isAdAvailable);
    EXPECT_EQ(f.rewards().rewardType, Reward::none);
  }
}

// The second completion comes after the first has been paid, when the bonus would pay again.
TEST(RewardedAds, ACompletionReportedTwicePaysOnce) {
  for (auto [network, completion] :
       {std::pair{"ProviderA", "Rewarded"}, std::pair{"ProviderB", "Finished"}, std::pair{"ProviderC", "Rewarded"}}) {
    SCOPED_TRACE(network);
    std::string twice =
        std::string(R"([{"event":")") + completion + R"(","after":1},{"event":")" + completion + R"(","after":2}])";
    BonusFixture f(network, twice);
    f.rewards().ShowRewardedAd(1);
    f.runSeconds(2.5);
    EXPECT_EQ(f.gm().cashEarned, 550);
    f.runSeconds(3);
    EXPECT_EQ(f.count("ad_reward"), 1u);
    EXPECT_EQ(f.gm().cashEarned, 550);
    EXPECT_FALSE(RewardedAdManager::isAdAvailable) << "no second release";
  }
}

// Set-up runs three times over two scene visits. A subscription left behind by an earlier
// dispatcher or added by a repeated set-up would handle the same video twice.
TEST(RewardedAds, RepeatedSetUpAndSceneVisitsStillPayOnce) {
  AdsFixture f({{0, R"({"rewardedAds":["ProviderA"]})"}}, R"({"ProviderA":{"latency":0}})", 2);
  f.ads().Initialize(true);
  EXPECT_TRUE(f.load(1));  // the front end again: its dispatcher leaves, the consent dialog sets up again
  f.ads().Initialize(true);
  f.runFrame();
  f.ads().Initialize(false);
  f.runFrame();
  f.rewards().ShowRewardedAd(1);
  f.runSeconds(8);
  EXPECT_EQ(f.gm().cashEarned, 550);
  EXPECT_EQ(f.count("ad_reward"), 1u);
  std::size_t heard = 0;  // each of the video's events reaches the dispatcher once
  // Each comparison adds 0 or 1, so this counts matching log lines. It catches a doubled
  // subscription even where a release guard keeps the payment single.
  for (const std::string& line : f.events("log")) heard += line.find("rewarded video: Opening") != std::string::npos;
  EXPECT_EQ(heard, 1u);
}

TEST(RewardedAds, AVideoOfTheLevelPopupPaysNoMissionBonus) {
  AdsFixture f({{6, R"({"rewardedAds":["ProviderA"]})"}}, R"({"ProviderA":{"latency":0}})");
  f.ads().Initialize(true);
  f.runFrame();
  // The mission's reward type is set by hand, as if a bonus were pending. What then keeps the cash
  // at 500 is the placement the video was shown for, not a missing type.
  f.rewards().rewardType = Reward::isMoney;
  EXPECT_TRUE(f.ads().ShowRewardedVideo(6));
  f.runSeconds(8);
  EXPECT_FALSE(RewardedAdManager::isAdAvailable);
  EXPECT_EQ(f.gm().cashEarned, 500);
  // The reward itself is still released once, for placement 6. The assertion has to stop the test
  // on failure because the next line reads element 0.
  ASSERT_EQ(f.count("ad_reward"), 1u);
  EXPECT_EQ(f.parsed("ad_reward")[0]["placement"], 6);
  // The front end's popup takes it by name; this scene has none.
  EXPECT_NE(f.diagnostics.str().find("MainMenuController.RewardedVideoCompleted"), std::string::npos);
}

TEST(RewardedAds, ARewardOfAnotherNetworkOrWithNoVideoPlayingReleasesNothing) {
  // ProviderC's video plays; a stray ProviderB result and a direct callback change nothing.
  BonusFixture f("ProviderC", R"([{"event":"Opened"},{"event":"Closed","after":6}])");
  // This script closes without completing, so the video earns nothing by itself and a reward could
  // come only from the two stray calls made while it plays.
  f.rewards().ShowRewardedAd(1);
  f.ads().AdCallbackhanler(ads::ShowResult::Finished);
  f.ads().RewardedAdCompletedCallback();
  f.runSeconds(8);
  EXPECT_EQ(f.count("ad_reward"), 0u);
  EXPECT_EQ(f.gm().cashEarned, 500);
}

// Unlike the refusal at 1000 cash, which spends the reward, a wrong type or an unreleased reward
// leaves both the flag and the type as they were.
TEST(RewardedAds, GiveRewardPaysOnlyAReleasedMoneyReward) {
  struct Case {
    Reward type;
    bool released;
  };
  for (Case c : {Case{Reward::isItem, true}, Case{Reward::IsLevelUnlocked, true}, Case{Reward::isMoney, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    AdsFixture f({});
    f.rewards().rewardType = c.type;
    // The flag is static and shared by all managers, so each case sets it explicitly before the
    // routine starts.
    RewardedAdManager::isAdAvailable = c.released;
    f.rewards().startRoutine(f.rewards().GiveReward());
    // 1.5 s goes beyond the routine's one-second wait, so a payment would have shown by now.
    f.runSeconds(1.5);
    EXPECT_EQ(f.gm().cashEarned, 500);
    EXPECT_EQ(RewardedAdManager::isAdAvailable, c.released);
    EXPECT_EQ(f.rewards().rewardType, c.type);
  }
}

TEST(RewardedAds, AnUnknownRewardTypeIsReportedAndRequestsNothing) {
  AdsFixture f({{0, R"({"rewardedAds":["ProviderA"]})"}}, R"({"ProviderA":{"latency":0}})");
  f.rewards().ShowRewardedAd(7);
  // The type stays none, so a reward released later could not be mistaken for the money bonus.
  EXPECT_EQ(f.rewards().rewardType, Reward::none);
  EXPECT_EQ(f.count("ad_request"), 0u);
  EXPECT_NE(f.diagnostics.str().find("RewardButton"), std::string::npos);
}

TEST(RewardedAds, AMissingMissionManagerIsReportedAndTheRewardKept) {
  AdsFixture f({});
  Scene::destroy(f.object("GameManager"));
  // A frame passes between the destruction and the new button, so the manager added below starts
  // in a scene without a GameManager.
  f.runFrame();
  SceneObject& button = Scene::create("LateButton");
  RewardedAdManager& late = button.addComponent<RewardedAdManager>();
  f.runFrame();
  EXPECT_NE(f.diagnostics.str().find("LateButton"), std::string::npos);
  late.rewardType = Reward::isMoney;
  RewardedAdManager::isAdAvailable = true;
  late.startRoutine(late.GiveReward());
  f.runSeconds(1.5);
  // With nobody to pay, the routine must not clear the flag, or the player would lose a reward
  // already earned.
  EXPECT_TRUE(RewardedAdManager::isAdAvailable);
}

}  // namespace aw::test
