// The main menu and level select: start-up from the stored progress, the rate-us counting, level
// choice with its popups, the transitions' timings, quality, links and adverts.
#include <gtest/gtest.h>

#include "frontend/CharacterSelect.h"
#include "frontend_fixture.h"
#include "platform/camera_rig.h"
#include "platform/navigation.h"
#include "platform/rendering.h"

namespace aw {
namespace {

using test::FrontEnd;
using test::menuScene;

// Nothing about progress or quality is stored beforehand, so the values checked here are the
// menu's own defaults: one level unlocked and quality 1.
TEST(MainMenu, AFreshInstallOpensWithOneLevelHighQualityAndTheItemsAnimatingIn) {
  FrontEnd f(menuScene());
  f.startMenu();
  MainMenuController& m = f.menu();
  EXPECT_EQ(m.LevelsUnlocked, 1);
  EXPECT_EQ(m.graphicsQuality, 1);
  EXPECT_TRUE(MainMenuController::ShowRateUs);
  EXPECT_TRUE(MainMenuController::isCS);
  EXPECT_EQ(Store::getInt(StoredKeys::Graphics), 1) << "the quality is stored again at every start";
  EXPECT_TRUE(f.interactable("LowQuality"));
  // The button of the quality in use is the disabled one, so with quality 1 only the low button
  // can be pressed.
  EXPECT_FALSE(f.interactable("HighQuality"));
  EXPECT_TRUE(f.interactable("Level1"));
  for (int n = 2; n <= 8; ++n) EXPECT_FALSE(f.interactable("Level" + std::to_string(n))) << n;
  EXPECT_FALSE(f.panelOpen("Fade")) << "the menu's start lifts the fade";

  EXPECT_FALSE(f.panelOpen("MenuTitle"));
  // The checks fall at about 0.45, 0.55 and 1.05 s after the start, on either side of the title's
  // 0.5 s delay and after the play button's later one.
  f.runSeconds(0.45);
  EXPECT_FALSE(f.panelOpen("MenuTitle"));
  f.runSeconds(0.1);
  EXPECT_TRUE(f.panelOpen("MenuTitle")) << "after its own delay of 0.5 s";
  EXPECT_FALSE(f.panelOpen("PlayButton"));
  f.runSeconds(0.5);
  EXPECT_TRUE(f.panelOpen("PlayButton"));
  EXPECT_EQ(f.count("rate_us"), 0u);
}

// A stored count outside 1 to 8 is brought into that range for the buttons only: 12 enables eight
// and -4 enables one, each with a warning, while the store keeps 12 and -4. A count of 8 is still
// in range and logs nothing.
TEST(MainMenu, TheLevelButtonsFollowTheStoredCountWithinTheButtonsThereAre) {
  struct Case {
    int stored;
    int enabled;
    bool warns;
  } cases[] = {{3, 3, false}, {8, 8, false}, {12, 8, true}, {0, 1, true}, {-4, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    FrontEnd f(menuScene());
    // The count must be in the store before startMenu, because the menu sets its level buttons
    // while it starts.
    Store::setInt(StoredKeys::LevelsUnlocked, c.stored);
    f.startMenu();
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(f.interactable("Level" + std::to_string(n)), n <= c.enabled) << n;
    EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), c.stored) << "the stored value is left alone";
    EXPECT_EQ(f.diagnostics.str().find("\"LevelsUnlocked\" holds") != std::string::npos, c.warns);
    f.diagnostics.str("");
  }
  // Fewer buttons than levels: the start says so and enables what there is.
  nlohmann::json scene = menuScene();
  // Five levels are stored but only two buttons are listed, so the smaller number wins: Level2 is
  // enabled and Level3, which is no longer in the list, stays disabled.
  test::setFields(scene, "Mainmenu", "MainMenuController", R"({"allLevels":["level1","level2"]})");
  FrontEnd f(scene);
  Store::setInt(StoredKeys::LevelsUnlocked, 5);
  f.startMenu();
  EXPECT_TRUE(f.interactable("Level2"));
  EXPECT_FALSE(f.interactable("Level3"));
  EXPECT_NE(f.diagnostics.str().find("allLevels has 2 level buttons"), std::string::npos) << f.diagnostics.str();
  f.diagnostics.str("");
}

// With five levels unlocked the popup comes on every fourth return: the counter goes 0, 1, 2, 3,
// and the return that finds 3 shows the popup and resets it to 0. With two levels the counter
// plays no part. A stored flag of 0 stops both the popup and the counting, so {5, 3, 0} stays at
// 3, while a flag of 1 still counts, as {5, 0, 1} moving to 1 shows.
TEST(MainMenu, ReturnsFromAMissionCountTowardTheRateUsPopup) {
  struct Case {
    int unlocked;
    int played;    // stored "PlayedLevelsCount"
    int rateFlag;  // stored "isShowRateUs", -1: never stored
    bool popup;
    int playedAfter;
  } cases[] = {
      {2, 7, -1, true, 7},                        // two levels: every return shows it, the counter untouched
      {5, 2, -1, false, 3},                       // counts 1, 2, 3 ...
      {5, 3, -1, true, 0},                        // ... then the popup and back to 0
      {5, 0, 1, false, 1},  {2, 0, 0, false, 0},  // once the player rated, never again
      {5, 3, 0, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unlocked << "/" << c.played << "/" << c.rateFlag);
    FrontEnd f(menuScene());
    Store::setInt(StoredKeys::LevelsUnlocked, c.unlocked);
    Store::setInt(StoredKeys::PlayedLevelsCount, c.played);
    // A rateFlag of -1 leaves the key out of the store altogether, which tests the menu's default
    // instead of a stored answer.
    if (c.rateFlag >= 0) Store::setInt(StoredKeys::isShowRateUs, c.rateFlag);
    // This has to be set again for each case, since every menu start that uses the flag clears it.
    MainMenuController::DirectLS = true;
    f.startMenu();
    EXPECT_FALSE(MainMenuController::DirectLS) << "cleared after use";
    EXPECT_EQ(Store::getInt(StoredKeys::PlayedLevelsCount), c.playedAfter);
    // The popup has two stages: its root object comes on during the start itself, and the panel
    // inside follows 1 s later.
    EXPECT_EQ(f.on("RateUsRoot"), c.popup);
    f.runSeconds(0.9);
    EXPECT_FALSE(f.on("RateUsPanel"));
    f.runSeconds(0.2);
    EXPECT_EQ(f.on("RateUsPanel") && f.panelOpen("RateUsPanel"), c.popup) << "1 s after the menu starts";
    EXPECT_EQ(f.count("dialog", "\"rate_us\",\"open\":true"), c.popup ? 1u : 0u);
    EXPECT_TRUE(f.panelOpen("Fade")) << "a return leaves the fade to the splash behaviour";
    EXPECT_FALSE(f.panelOpen("MenuTitle")) << "and animates no main-menu items";
  }
}

// Both answers close the panel and disable both buttons at once, so a second press during the
// closing second can't count. After that second the root goes off and the buttons work again for
// the next showing; the store page opens only then, and only for the rate answer.
TEST(MainMenu, RateNowStoresTheChoiceAtOnceAndNotNowOnlyClosesThePopup) {
  for (bool rate : {false, true}) {
    SCOPED_TRACE(rate);
    FrontEnd f(menuScene());
    Store::setInt(StoredKeys::LevelsUnlocked, 2);
    MainMenuController::DirectLS = true;
    f.startMenu();
    // The popup opens 1 s after the menu starts, so 1.5 s makes sure it is up before it is
    // answered.
    f.runSeconds(1.5);
    f.menu().call(rate ? "RPU_RateUS" : "RPU_NotNow");
    EXPECT_FALSE(f.interactable("RateUsRate"));
    EXPECT_FALSE(f.interactable("RateUsNotNow"));
    EXPECT_FALSE(f.panelOpen("RateUsPanel"));
    // "Not now" writes no key at all, so the menu goes on using its default and the popup can come
    // back on a later return.
    EXPECT_EQ(Store::hasKey(StoredKeys::isShowRateUs), rate);
    f.runSeconds(0.9);
    EXPECT_TRUE(f.on("RateUsRoot"));
    EXPECT_EQ(f.count("open_url"), 0u);
    f.runSeconds(0.2);
    EXPECT_FALSE(f.on("RateUsRoot"));
    EXPECT_TRUE(f.interactable("RateUsRate"));
    EXPECT_TRUE(f.interactable("RateUsNotNow"));
    EXPECT_EQ(f.count("open_url", "market://details?id=alleyway"), rate ? 1u : 0u);
    EXPECT_EQ(f.count("sound"), rate ? 1u : 0u) << "only the store link clicks";
    // Rating stores false. With nothing stored, the default passed here, true, is returned.
    EXPECT_EQ(StoredFlags::GetBool(StoredKeys::isShowRateUs, true), !rate);
  }
}

// Which levels stand behind a rewarded-video popup: only one above every level started, and
// only where scene data gives one (level 4 here).
TEST(MainMenu, ALevelWithAPopupAboveEveryStartedLevelOpensThePopupOthersLoad) {
  // The popup needs both conditions. After level 3, level 4 gets one, but once 4 is attempted it
  // loads directly, and level 5 loads directly because the scene gives it no popup. Numbers
  // without a level, 0 and 11, also take the ordinary path instead of failing on a lookup.
  struct Case {
    int attempted;  // -1: never stored (read as 1 here)
    int level;
    bool popup;
  } cases[] = {{3, 4, true},  {3, 3, false}, {3, 1, false}, {4, 4, false}, {-1, 1, false},
               {-1, 4, true}, {3, 5, false}, {3, 0, false}, {3, 11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attempted << " -> " << c.level);
    FrontEnd f(menuScene());
    if (c.attempted >= 0) Store::setInt(StoredKeys::LevelsAttempted, c.attempted);
    f.startMenu();
    f.menu().SetRewardedPopup(c.level);
    EXPECT_EQ(f.menu().currentLevel, c.level);
    EXPECT_EQ(f.count("dialog", "rewarded_video"), c.popup ? 1u : 0u);
    // Exactly one of the two paths is taken: a popup must hold the level back, so no LSToCS
    // routine may start beside it.
    EXPECT_EQ(f.count("routine", "LSToCS"), c.popup ? 0u : 1u) << "the level goes on to character select";
    if (c.popup) {
      EXPECT_TRUE(f.panelOpen("RewardedPopup4"));
    }
  }
}

TEST(MainMenu, TheRewardedVideoPopupAsksForAVideoAndAWatchedOneStartsTheLevel) {
  // The first half, up to the finished video, is the same with and without character selection.
  // Only what the reward starts differs: the LSToCS routine, or the loading screen at once.
  for (bool characterSelection : {true, false}) {
    SCOPED_TRACE(characterSelection);
    nlohmann::json scene = menuScene();
    if (!characterSelection)
      test::setFields(scene, "Mainmenu", "MainMenuController", R"({"isCharacterSelection":false})");
    FrontEnd f(scene);
    Store::setInt(StoredKeys::LevelsAttempted, 3);
    f.startMenu();
    // startMenu leaves the main menu's screen on, so level select is switched on by hand;
    // otherwise the later check that it goes off would prove nothing.
    f.object("LevelSelectPanel").setActive(true);
    f.menu().SetRewardedPopup(4);
    f.setInput(R"([{"at":0,"action":"press","button":"WatchVideo"}])");
    f.runSeconds(0.9);
    EXPECT_EQ(f.adRequests("rewarded"), 0u);
    f.runSeconds(0.2);
    EXPECT_EQ(f.adRequests("rewarded", 6), 1u) << "1 s after the watch button";
    EXPECT_EQ(Store::getInt(StoredKeys::LevelsAttempted), 3) << "nothing starts before the video was watched";

    // Calls the reward handler directly, without playing a video; the test after next goes through
    // the dispatcher instead. The level started is the 4 that SetRewardedPopup kept in
    // currentLevel.
    f.menu().RewardedVideoCompleted();
    EXPECT_EQ(Store::getInt(StoredKeys::LevelsAttempted), 4);
    if (characterSelection) {
      EXPECT_EQ(f.menu().SelectedLevel, 4);
      EXPECT_EQ(f.count("routine", "LSToCS"), 1u);
      continue;
    }
    // The fade takes 1 s and the loading screen 15 s. The checks fall at 1.05, 15.95 and 16.05 s,
    // so the scene must change between the last two.
    f.runSeconds(1.05);
    EXPECT_TRUE(f.on("MenuLoading"));
    EXPECT_FALSE(f.on("LevelSelectPanel"));
    f.runSeconds(14.9);
    EXPECT_EQ(Scene::buildIndex(), 0);
    f.runSeconds(0.1);
    EXPECT_EQ(Scene::buildIndex(), 4);
    EXPECT_EQ(f.adRequests("interstitial", 2), 0u) << "no loading advert after a video";
  }
  // Closed without a video: nothing starts.
  FrontEnd f(menuScene());
  Store::setInt(StoredKeys::LevelsAttempted, 3);
  f.startMenu();
  f.menu().SetRewardedPopup(4);
  f.menu().CancelRewardedVideoPopup();
  EXPECT_FALSE(f.panelOpen("RewardedPopup4"));
  // 20 s is longer than the 16 s a started level needs to load, so a level wrongly started by the
  // cancel would show up here.
  f.runSeconds(20);
  EXPECT_EQ(Scene::buildIndex(), 0);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsAttempted), 3);
}

TEST(MainMenu, AVideoWatchedToTheEndThroughTheDispatcherStartsTheLevel) {
  nlohmann::json scene = menuScene();
  test::setFields(scene, "Mainmenu", "MainMenuController", R"({"isCharacterSelection":false})");
  // The list is indexed by placement: six empty entries fill 0 to 5, so the provider lands at 6,
  // the placement the watch button asks for.
  test::setFields(scene, "AdsManager", "AdsManager",
                  R"({"adPlaceholdersList":[{},{},{},{},{},{},{"rewardedAds":["ProviderA"]}]})");
  nlohmann::json project = nlohmann::json::parse(
      R"({"layers":{"8":"Ground","9":"Characters"},"tags":["Player"],
          "ads":{"simulation":{"ProviderA":{"latency":0}}}})");
  // This project file replaces the fixture's own, so it has to name nine scenes again: the front
  // end at 0 and the eight missions at 1 to 8.
  for (int i = 0; i < 9; ++i) project["scenes"].push_back("scene" + std::to_string(i));
  FrontEnd f(scene, {{"project.json", project.dump()}});
  Store::setInt(StoredKeys::LevelsAttempted, 3);
  // The level is chosen through its real button here, so four levels must be unlocked or the press
  // on Level4 would have no effect.
  Store::setInt(StoredKeys::LevelsUnlocked, 4);
  f.startMenu();  // the stored answer starts the dispatcher
  f.object("LevelSelectPanel").setActive(true);
  f.setInput(R"([{"at":0,"action":"press","button":"Level4"}])");
  f.runFrame();
  ASSERT_TRUE(f.panelOpen("RewardedPopup4"));
  f.setInput(R"([{"at":0,"action":"press","button":"WatchVideo"}])");
  // The 12 s cover the 1 s wait before the request, the video itself and the fade after the
  // reward, so the loading screen is already up at the checks below.
  f.runSeconds(12);  // the video plays its course and rewards
  ASSERT_EQ(f.count("ad_reward", "\"placement\":6"), 1u);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsAttempted), 4);
  EXPECT_TRUE(f.on("MenuLoading"));
  f.runSeconds(16);
  EXPECT_EQ(Scene::buildIndex(), 4);
}

// Counted from LoadLevel, the steps fall at 1 s (loading screen), 5 s (character select and its
// camera) and 7 s (the selector itself). The checks at 0.95, 1.05, 4.95, 5.05, 6.95 and 7.05 s
// bracket each one.
TEST(MainMenu, CharacterSelectionStandsBetweenTheLevelAndItsLoadingScreen) {
  FrontEnd f(menuScene());
  f.startMenu();
  f.object("LevelSelectPanel").setActive(true);
  f.menu().LoadLevel(2);
  EXPECT_EQ(f.menu().SelectedLevel, 2);
  f.runSeconds(0.95);
  EXPECT_TRUE(f.on("LevelSelectPanel"));
  f.runSeconds(0.1);  // the fade has closed in: 3 s of loading screen
  EXPECT_FALSE(f.on("LevelSelectPanel"));
  EXPECT_TRUE(f.on("MenuLoading"));
  f.runSeconds(3.9);
  EXPECT_TRUE(f.on("MenuLoading"));
  // The cameras must not change while the loading screen is still up; the menu's camera stays on
  // until the second fade is done.
  EXPECT_TRUE(f.component<Camera>("MenuCamera").enabled());
  f.runSeconds(0.1);  // another fade, then the cameras change
  EXPECT_FALSE(f.on("MenuLoading"));
  EXPECT_TRUE(f.on("CharacterSelectPanel"));
  EXPECT_FALSE(f.component<Camera>("MenuCamera").enabled());
  EXPECT_TRUE(f.component<Camera>("CSCamera").enabled());
  f.runSeconds(1.9);
  EXPECT_FALSE(f.on("CharacterSelector"));
  f.runSeconds(0.1);
  EXPECT_TRUE(f.on("CharacterSelector"));

  f.setInput(R"([{"at":0,"action":"press","button":"StartMission"}])");
  // One frame is enough: the selector, its panel and the cameras switch back on the press itself,
  // before any fade, and the attempted level is stored then too.
  f.runFrame();
  EXPECT_FALSE(f.on("CharacterSelector"));
  EXPECT_FALSE(f.on("CharacterSelectPanel"));
  EXPECT_TRUE(f.component<Camera>("MenuCamera").enabled());
  EXPECT_FALSE(f.component<Camera>("CSCamera").enabled());
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsAttempted), 2);
  f.runSeconds(1.05);
  EXPECT_TRUE(f.on("MenuLoading"));
  f.runSeconds(1);
  EXPECT_EQ(f.adRequests("interstitial", 2), 1u);
  f.runSeconds(2);
  EXPECT_EQ(f.component<Text>("HintText").text(), "two") << "the hints rotate";
  // This brings the time since the button to 1.05 + 1 + 2 + 11.8 = 15.85 s; the last 0.2 s crosses
  // 16 s.
  f.runSeconds(11.8);
  EXPECT_EQ(Scene::buildIndex(), 0);
  f.runSeconds(0.2);
  EXPECT_EQ(Scene::buildIndex(), 2) << "16 s after the start button";
}

TEST(MainMenu, WithoutCharacterSelectionALevelGoesStraightToItsLoadingScreen) {
  nlohmann::json scene = menuScene();
  test::setFields(scene, "Mainmenu", "MainMenuController", R"({"isCharacterSelection":false})");
  FrontEnd f(scene);
  f.startMenu();
  EXPECT_FALSE(MainMenuController::isCS);
  f.object("LevelSelectPanel").setActive(true);
  f.setInput(R"([{"at":0,"action":"press","button":"Level1"}])");
  // The whole way is the 1 s fade plus 15 s of loading. The check comes at 1.1 s, and 15 s more
  // reach 16.1 s, just past the scene change.
  f.runSeconds(1.1);
  EXPECT_TRUE(f.on("MenuLoading"));
  EXPECT_EQ(f.count("routine", "LSToCS"), 0u);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsAttempted), 1);
  f.runSeconds(15);
  EXPECT_EQ(Scene::buildIndex(), 1);
}

// Going to level select takes a fade, 3 s of loading screen and another fade, so the screens swap
// at 5 s and the adverts follow 1 s later, at 6 s. The way back to the main menu has no loading
// screen and swaps after a single 1 s fade.
TEST(MainMenu, MenuAndLevelSelectSwapBehindTheFadeWithTheLoadingAdvert) {
  FrontEnd f(menuScene());
  f.startMenu();
  f.setInput(R"([{"at":0,"action":"press","button":"PlayButton"}])");
  f.runSeconds(1.05);
  EXPECT_EQ(f.count("sound", "\"clip\":\"click\""), 1u);
  EXPECT_FALSE(f.on("MainMenuPanel"));
  EXPECT_TRUE(f.on("MenuLoading"));
  f.runSeconds(4);
  EXPECT_FALSE(f.on("MenuLoading"));
  EXPECT_TRUE(f.on("LevelSelectPanel"));
  f.runSeconds(0.9);
  EXPECT_EQ(f.adRequests("interstitial", 1), 0u);
  f.runSeconds(0.1);
  EXPECT_EQ(f.adRequests("interstitial", 1), 1u);
  EXPECT_EQ(f.adRequests("banner", 8), 1u);

  f.menu().BackToMM();
  f.runSeconds(0.95);
  EXPECT_TRUE(f.on("LevelSelectPanel"));
  f.runSeconds(0.1);
  EXPECT_FALSE(f.on("LevelSelectPanel"));
  EXPECT_TRUE(f.on("MainMenuPanel"));
  EXPECT_EQ(f.count("screen", "main_menu"), 1u);
  EXPECT_EQ(f.count("screen", "level_select"), 1u);

  // Character select back to level select: half a second, the rig goes, a second, the screens.
  f.object("CharacterSelector").setActive(true);
  f.object("CharacterSelectPanel").setActive(true);
  // The two steps end at 0.5 s and 1.5 s, and the checks come at 0.55 and 1.55 s. Between them the
  // selector is already gone while its panel still shows.
  f.menu().BackToLS();
  f.runSeconds(0.55);
  EXPECT_FALSE(f.on("CharacterSelector"));
  EXPECT_TRUE(f.on("CharacterSelectPanel"));
  f.runSeconds(1);
  EXPECT_FALSE(f.on("CharacterSelectPanel"));
  EXPECT_TRUE(f.on("LevelSelectPanel"));
  EXPECT_TRUE(f.component<Camera>("MenuCamera").enabled());
}

TEST(MainMenu, ASecondMenuLeavesAtOnceWithoutTouchingWhatIsShared) {
  nlohmann::json scene = menuScene();
  // The copy loses its children and its id, so the scene holds no second set of child objects and
  // no id that stands for two objects.
  nlohmann::json second = test::sceneObject(scene, "Mainmenu");
  second["name"] = "SecondMenu";
  second.erase("children");
  second.erase("id");
  scene["objects"].push_back(second);
  FrontEnd f(scene);
  Store::setInt(StoredKeys::LevelsUnlocked, 5);
  // With five levels, a count of 3 and DirectLS set, a menu that ran its full start would show the
  // popup and reset the count to 0. These values make any start-up work done by the second menu
  // visible.
  Store::setInt(StoredKeys::PlayedLevelsCount, 3);
  f.startMenu();
  // This has to come after startMenu, because the first menu's own start would clear the flag.
  MainMenuController::DirectLS = true;  // a later return, while the first menu runs
  f.object("SecondMenu").setActive(true);
  f.runFrames(2);
  EXPECT_TRUE(Scene::find("SecondMenu") == nullptr);
  EXPECT_EQ(MainMenuController::mainMenuController.get(), &f.menu());
  EXPECT_TRUE(MainMenuController::DirectLS) << "left for the live menu";
  EXPECT_EQ(Store::getInt(StoredKeys::PlayedLevelsCount), 3);
  EXPECT_EQ(f.count("routine", "RPU_PopUp"), 0u);
  EXPECT_EQ(f.count("setting", "Graphics"), 1u) << "only the first menu stored the quality";
}

// The two settings are 0 for low and 1 for high, and the button of the current one is disabled.
// Any other stored value matches neither, so both buttons stay usable and the player can choose a
// valid one.
TEST(MainMenu, QualityButtonsStoreTheChoiceAndAnUnknownStoredValueLeavesThem) {
  {
    FrontEnd f(menuScene());
    Store::setInt(StoredKeys::Graphics, 0);
    f.startMenu();
    EXPECT_FALSE(f.interactable("LowQuality"));
    EXPECT_TRUE(f.interactable("HighQuality"));
    // One write is the test's own above, the other comes from the menu's start.
    EXPECT_EQ(f.count("setting", "Graphics"), 2u) << "stored again at start";
    f.menu().Settings();
    f.setInput(R"([{"at":0,"action":"press","button":"HighQuality"}])");
    f.runFrame();
    EXPECT_EQ(Store::getInt(StoredKeys::Graphics), 1);
    EXPECT_TRUE(f.interactable("LowQuality"));
    EXPECT_FALSE(f.interactable("HighQuality"));
  }
  FrontEnd f(menuScene());
  Store::setInt(StoredKeys::Graphics, 5);
  f.startMenu();
  // The unknown value is kept as it is, neither corrected to 0 or 1 nor written back to the store.
  EXPECT_EQ(f.menu().graphicsQuality, 5);
  EXPECT_TRUE(f.interactable("LowQuality"));
  EXPECT_TRUE(f.interactable("HighQuality"));
  EXPECT_EQ(f.count("setting", "Graphics"), 1u) << "only the test's own write";
}

TEST(MainMenu, SettingsToggleAndTheLinksOpenTheirAddressesWithAClick) {
  FrontEnd f(menuScene());
  f.startMenu();
  f.menu().Settings();
  EXPECT_TRUE(f.panelOpen("SettingsPanel"));
  f.menu().Settings();
  EXPECT_FALSE(f.panelOpen("SettingsPanel"));
  EXPECT_EQ(f.count("dialog", "settings"), 2u);

  f.menu().More();
  f.menu().Rate();
  f.menu().PrivacyPolicy();
  // This fourth call clicks like the others but opens no address, which is why three addresses go
  // with four clicks.
  f.menu().Quillhaven();
  auto urls = f.events("open_url");
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_NE(urls[0].find("https://example.com/developer"), std::string::npos);
  EXPECT_NE(urls[1].find("market://details?id=alleyway"), std::string::npos);
  EXPECT_NE(urls[2].find("https://example.com/privacy"), std::string::npos);
  EXPECT_EQ(f.count("sound", "click"), 4u);
}

TEST(MainMenu, AdvertRoutinesByTheirNumberWaitASecond) {
  FrontEnd f(menuScene());
  f.startMenu();
  using Call = MainMenuController::ConsoliAdCalls;
  f.menu().CallAdCouroutine(Call::Loading1);
  f.menu().CallAdCouroutine(Call::Loading2);
  f.menu().CallAdCouroutine(Call::RewardedVideo);
  f.menu().CallAdCouroutine(Call::MainMenu);
  // A value outside the enumeration must start no routine: five calls leave four routines in the
  // log.
  f.menu().CallAdCouroutine(static_cast<Call>(9));
  EXPECT_EQ(f.count("routine", "Consoli_"), 4u);
  f.runSeconds(0.9);
  EXPECT_EQ(f.adRequests("interstitial") + f.adRequests("rewarded"), 0u);
  f.runSeconds(0.2);
  // Loading1 asks for two adverts, the interstitial at placement 1 and the banner at 8; Loading2
  // and RewardedVideo ask for one each, at 2 and 6.
  EXPECT_EQ(f.adRequests("interstitial", 1), 1u);
  EXPECT_EQ(f.adRequests("banner", 8), 1u);
  EXPECT_EQ(f.adRequests("interstitial", 2), 1u);
  EXPECT_EQ(f.adRequests("rewarded", 6), 1u);
}

TEST(MainMenu, TheChosenCharacterRunsInTheBackgroundWithTheCameraAndFollowersOnIt) {
  {
    // The choice is static and must be made before the menu starts, since the start swaps the
    // runners. The index counts from 0, so 1 is RunnerB.
    CharacterSelect::SelectedCharacterIndex = 1;
    FrontEnd f(menuScene());
    f.startMenu();
    EXPECT_FALSE(f.on("RunnerA"));
    EXPECT_TRUE(f.on("RunnerB"));
    // The camera follows a target object of its own, TargetB, while the follower steers toward the
    // runner itself.
    EXPECT_EQ(f.component<FollowCamera>("MenuCamera").target.get(), &f.object("TargetB"));
    EXPECT_TRUE(f.on("Follower"));
    EXPECT_EQ(f.component<CharacterSteering>("Follower").target.get(), &f.object("RunnerB"));
  }
  // Without character selection the background keeps its scene-data character.
  nlohmann::json scene = menuScene();
  test::setFields(scene, "Mainmenu", "MainMenuController", R"({"isCharacterSelection":false})");
  FrontEnd f(scene);
  f.startMenu();
  EXPECT_TRUE(f.on("RunnerA"));
  EXPECT_FALSE(f.on("RunnerB"));
  EXPECT_FALSE(f.on("Follower"));
  // Without character selection the menu assigns no camera target, so the field keeps the empty
  // reference it had from the scene.
  EXPECT_FALSE(f.component<FollowCamera>("MenuCamera").target);
}

}  // namespace
}  // namespace aw
