// The screen controller: intro, pause, inventory, end screens, loading, drive input, cash text.
#include <gtest/gtest.h>

#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "mission/ShopScreen.h"
#include "mission_fixture.h"
#include "platform/sound.h"
#include "platform/store.h"

namespace aw {
namespace {

using test::MissionFixture;

// The first frame writes the time scale twice, 0 and then 1, so a look at the scale after the
// frame sees only the 1; the recorded events are what prove the freeze. The intro then runs in
// steps of about 2.5 s: the fade, the title card, the tutorial.
TEST(UIController, StartFreezesTheFirstFrameAndTheIntroHandsOverToThePlayer) {
  MissionFixture f;
  f.play();
  auto scales = f.events("time_scale");
  // The lines below index both entries, so a wrong count has to stop the test here.
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_NE(scales[0].find("\"frame\":1,"), std::string::npos);
  EXPECT_NE(scales[0].find("\"value\":0"), std::string::npos);
  EXPECT_NE(scales[1].find("\"frame\":1,"), std::string::npos)
      << "the controller's copy ends the freeze with the frame";
  EXPECT_EQ(Time::timeScale(), 1);
  // The fade goes first, so the title card is not hidden under it.
  EXPECT_TRUE(f.panelOpen("FadePanel"));
  EXPECT_TRUE(f.component<Camera>("PlayerCamera").enabled());
  EXPECT_FALSE(f.panelOpen("LevelTitle"));
  // The extra 0.05 s carries the run just past the 2.5 s mark at which the title card is due.
  f.runSeconds(2.55);
  EXPECT_TRUE(f.panelOpen("LevelTitle"));
  EXPECT_EQ(f.events("sound").size(), 1u) << "the title card's sound";
  EXPECT_FALSE(f.panelOpen("TutorialPanel"));
  f.runSeconds(2.5);
  EXPECT_FALSE(f.panelOpen("LevelTitle"));
  EXPECT_TRUE(f.panelOpen("TutorialPanel"));
}

// The reason on the failed panel is the one given before the end: a later request cannot rewrite it.
TEST(UIController, TheFailReasonIsTheLastOneGivenBeforeTheMissionEnds) {
  MissionFixture f;
  f.play();
  f.ui->ShowFailReason("Spotted");
  // Until the mission ends a new reason replaces the one before, so the second call wins over
  // "Spotted".
  f.ui->ShowFailReason("Seen by the camera");
  f.gm->LevelFailed_Direct(1);
  f.runSeconds(1.1);
  // The late request below proves something only once the panel is up, hence the assert.
  ASSERT_TRUE(f.panelOpen("LevelFailedPanel"));
  f.ui->ShowFailReason("You are dead");
  EXPECT_EQ(f.text("FailReason"), "Seen by the camera");
}

TEST(UIController, ADirectWriteOfTheGlobalTimeScaleLastsOneFrame) {
  MissionFixture f;
  // Two frames take the test past the opening freeze, so the controller's own value is 1 when the
  // global is overwritten.
  f.play(2);
  double before = Time::timeAsDouble();
  Time::setTimeScale(0);
  f.play();
  // Exact equality is meant: at scale 0 the clock does not advance at all.
  EXPECT_EQ(Time::timeAsDouble(), before) << "the next frame is frozen";
  f.play();
  EXPECT_GT(Time::timeAsDouble(), before) << "then the controller's value runs play again";
}

TEST(UIController, PauseAndResumeWithAndWithoutACarCamera) {
  for (bool withCar : {false, true}) {
    SCOPED_TRACE(withCar);
    MissionFixture f;
    AudioListener* listener = nullptr;
    // The listener is added before the first frame runs; the pass without it shows that pausing
    // does not depend on a car camera being there.
    if (withCar) listener = &Scene::create("CarCamera").addComponent<AudioListener>();
    f.play();
    f.ui->PauseGame();
    EXPECT_FALSE(f.object("Controls").activeSelf());
    EXPECT_TRUE(f.panelOpen("PausePanel"));
    EXPECT_EQ(f.controller->timeScale, 0);
    if (listener) {
      EXPECT_FALSE(listener->enabled());
    }
    // Half a second of frozen frames: a pause written only to the global scale would be undone by
    // the controller's copy, and a panel run on scaled time would not move.
    f.play(30);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(f.component<TweenPanel>("PausePanel").progress(), 1) << "a real-time panel animates while frozen";
    f.ui->ResumeGame();
    EXPECT_TRUE(f.object("Controls").activeSelf());
    EXPECT_FALSE(f.panelOpen("PausePanel"));
    if (listener) {
      EXPECT_TRUE(listener->enabled());
    }
    // Resuming sets the controller's value, and a frame is run so that its copy reaches the global
    // scale.
    f.play();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_NE(f.events("ad_request").front().find("\"placement\":3"), std::string::npos);
  }
}

TEST(UIController, TheInventoryFreezesWhenRunningAndReleasesWhenFrozen) {
  MissionFixture f;
  f.play();
  f.ui->OpenCloseInventory();
  // No frame runs between the call and these checks, so the inventory itself writes both the
  // global scale and the controller's copy.
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(f.controller->timeScale, 0);
  EXPECT_TRUE(f.panelOpen("InventoryPanel"));
  f.ui->OpenCloseInventory();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(f.panelOpen("InventoryPanel"));
  // Opened while paused it does not freeze again: it releases play.
  f.ui->PauseGame();
  f.ui->OpenCloseInventory();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(f.controller->timeScale, 1);
  EXPECT_TRUE(f.panelOpen("InventoryPanel"));
  EXPECT_TRUE(f.object("Controls").activeSelf() == false) << "the controls stay as they are";
}

// Completing a mission stores the larger of the old value and scene + 1: scene 5 with 2 stored
// gives 6, while scene 2 with 4 stored keeps 4. Scene 8 has no next mission and writes nothing, so
// a key that was missing stays missing (expected -1).
TEST(UIController, LevelsUnlockedRisesOnlyToTheNextSceneAndNeverAboveEight) {
  struct Case {
    int scene;
    int stored;  // -1: never stored
    int expected;
  } cases[] = {{1, -1, 2}, {3, 3, 4}, {2, 4, 4}, {7, 7, 8}, {8, 8, 8}, {8, -1, -1}, {5, 2, 6}};
  for (auto& c : cases) {
    // The trace number packs both inputs: scene 3 with 3 stored shows as 303, and scene 8 with
    // nothing stored as 799.
    SCOPED_TRACE(c.scene * 100 + c.stored);
    MissionFixture f(c.scene);
    // The value is stored after the fixture is built. The case {8, -1, -1} follows cases that
    // write the key, so it relies on a new fixture starting with an empty store.
    if (c.stored >= 0) Store::setInt(StoredKeys::LevelsUnlocked, c.stored);
    f.play();
    f.ui->LevelComplete();
    EXPECT_EQ(Store::hasKey(StoredKeys::LevelsUnlocked), c.expected >= 0);
    if (c.expected >= 0) {
      EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), c.expected);
    }
    EXPECT_NE(f.events("ad_request").back().find("\"placement\":4"), std::string::npos);
  }
}

TEST(UIController, NextLevelShowsHintsAndLoadsTheFrontEndAfterElevenRealSeconds) {
  MissionFixture f(3);
  f.play();
  f.ui->LevelComplete();
  // With play frozen, the waits below can pass only if they count real time.
  f.controller->timeScale = 0;
  f.ui->LoadNextLevel();
  f.runSeconds(1.05);
  EXPECT_TRUE(f.object("Loading").activeSelf());
  f.runSeconds(3.0);
  EXPECT_EQ(f.text("HintText"), "two") << "hints rotate over a frozen mission";
  // 1.05 + 3.0 + 6.9 is 10.95 s, just short of the eleven; the last 0.1 s crosses it.
  f.runSeconds(6.9);
  EXPECT_EQ(Scene::buildIndex(), 3);
  f.runSeconds(0.1);
  EXPECT_EQ(Scene::buildIndex(), 0);
  EXPECT_TRUE(MainMenuController::DirectLS);
}

TEST(UIController, TheLastMissionReturnsToTheMainMenuAfterNineRealSeconds) {
  MissionFixture f(8);
  f.play();
  f.ui->LoadNextLevel();
  f.runSeconds(8.95);
  EXPECT_EQ(Scene::buildIndex(), 8);
  f.runSeconds(0.1);
  EXPECT_EQ(Scene::buildIndex(), 0);
  EXPECT_FALSE(MainMenuController::DirectLS);
}

TEST(UIController, RestartAndMainMenuLoadAtOnce) {
  MissionFixture f(2);
  f.play();
  // Set beforehand so that the final check shows GoToMainMenu clearing the flag.
  MainMenuController::DirectLS = true;
  f.ui->Restart();
  f.play();
  EXPECT_EQ(Scene::buildIndex(), 2);
  // One load is the fixture's own and the other is the restart.
  EXPECT_EQ(f.events("scene_loaded").size(), 2u);
  // The restart replaced the scene, so f.ui belongs to the old one and the controller is looked up
  // again.
  f.component<UIController>("UIController").GoToMainMenu();
  f.play();
  EXPECT_EQ(Scene::buildIndex(), 0);
  EXPECT_FALSE(MainMenuController::DirectLS);
}

TEST(UIController, DriveInputTogglesAndEveryMissionStartsWithTheSteeringWheel) {
  // The flag is static and outlives a scene; starting from false shows that the mission start sets
  // it.
  UIController::isSteering = false;
  MissionFixture f;
  f.play();
  EXPECT_TRUE(UIController::isSteering);
  f.ui->ChangeDriveInput();
  EXPECT_FALSE(UIController::isSteering);
  EXPECT_FALSE(f.object("Steering").activeSelf());
  EXPECT_TRUE(f.object("PedalButtons").activeSelf());
  f.ui->ChangeDriveInput();
  EXPECT_TRUE(UIController::isSteering);
  EXPECT_TRUE(f.object("Steering").activeSelf());
  EXPECT_FALSE(f.object("PedalButtons").activeSelf());
}

TEST(UIController, CurrencyTextIsTheShortestNumberFollowedByTheCurrency) {
  MissionFixture f;
  f.play();
  // Whole amounts carry no decimal point, and 12.5 gets no padding zeros.
  for (auto [value, text] : {std::pair{500.0f, "500$"}, {12.5f, "12.5$"}, {1040.0f, "1040$"}}) {
    f.ui->DisplayCurrencyAmount(value);
    EXPECT_EQ(f.text("CashText"), text);
  }
}

// A shop screen's root as the shop folder makes one: its footer shows the balance.
struct FooterShop : ShopScreen {
  // Empty until the test assigns it, after the component has been added.
  Ref<Text> footer;
  Text* footerCurrencyAmount() const override { return footer.get(); }
};

TEST(UIController, TheBalanceReachesTheFooterOfEveryShopScreenOfAMissionWithShops) {
  for (bool isShop : {true, false}) {
    SCOPED_TRACE(isShop);
    MissionFixture f;
    f.play();
    std::vector<Text*> footers;
    for (const char* name : {"WeaponShop", "GunShop"}) {
      SceneObject& shop = Scene::create(name);
      auto& root = shop.addComponent<FooterShop>();
      // The footer sits on an object of its own, so the controller can reach it only through
      // footerCurrencyAmount().
      root.footer = &Scene::create(std::string(name) + "Footer").addComponent<Text>();
      footers.push_back(root.footer.get());
      f.ui->Shops.push_back(&shop);
    }
    f.ui->Shops.push_back(&Scene::create("NotAShop"));  // no shop root: skipped
    f.ui->Shops.push_back(nullptr);
    f.ui->isShop = isShop;
    f.ui->DisplayCurrencyAmount(1040);
    // Without isShop the new texts stay empty, even though the list is filled in the same way.
    for (Text* footer : footers) EXPECT_EQ(footer->text(), isShop ? "1040$" : "");
  }
}

}  // namespace
}  // namespace aw
