// The mission manager: kills and objectives, cash, lock picks, end sequences, sales.
#include <gtest/gtest.h>

#include "frontend/CharacterSelect.h"
#include "frontend/MainMenuController.h"
#include "frontend/StoredFlags.h"
#include "mission_fixture.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "player/vHealthItem.h"

namespace aw {
namespace {

using test::MissionFixture;

TEST(GameManager, MissionStartSetsScreenCashAndShadows) {
  MissionFixture f;
  f.play();
  EXPECT_EQ(Screen::width(), 1024);
  EXPECT_EQ(Screen::height(), 576);
  EXPECT_EQ(f.gm->cashEarned, 500);
  EXPECT_EQ(f.text("CashText"), "500$");
  EXPECT_EQ(f.component<Light>("Sun").shadows, LightShadows::Soft) << "Graphics defaults to 1: soft shadows";
}

// The setting is stored before the load so that the mission starts with it, and the light is
// looked up after the load, in the scene that is then played.
TEST(GameManager, LowGraphicsTurnsShadowsOffExceptInSceneFour) {
  for (int scene : {2, 4}) {
    MissionFixture f(scene);
    Store::setInt(StoredKeys::Graphics, 0);
    f.load(scene);
    auto& sun = f.component<Light>("Sun");
    f.play();
    EXPECT_EQ(sun.shadows, scene == 4 ? LightShadows::Hard : LightShadows::None) << scene;
  }
}

// Frames are a sixtieth of a second. The 120 frames after the fourth kill show that no end is
// pending. After the fifth, 59 frames fall just short of the one second delay and two more pass
// it.
TEST(GameManager, TheFifthOfFiveKillsCompletesOneSecondLaterAndFreezesPlay) {
  MissionFixture f;
  f.play();
  for (int i = 0; i < 4; ++i) f.gm->EnemyKilled();
  EXPECT_EQ(f.text("PeopleText"), "4 / 5");
  f.play(120);
  EXPECT_FALSE(f.panelOpen("LevelCompletePanel"));
  f.gm->EnemyKilled();
  EXPECT_EQ(f.text("PeopleText"), "5 / 5");
  f.play(59);
  EXPECT_FALSE(f.panelOpen("LevelCompletePanel"));
  EXPECT_EQ(Time::timeScale(), 1);
  f.play(2);
  EXPECT_TRUE(f.panelOpen("LevelCompletePanel"));
  EXPECT_FALSE(f.object("InGameUI").activeSelf());
  // The freeze is written to the controller, which passes its own value on to the global time
  // scale. Setting only the global one would be undone by a running controller.
  EXPECT_EQ(f.controller->timeScale, 0);
  f.play();
  EXPECT_EQ(Time::timeScale(), 0) << "the controller copies its value after the frame";
  EXPECT_EQ(f.events("ad_request").size(), 1u);
}

// The counter reads the mission's own target from the first frame; a mission without enemies hides it.
TEST(GameManager, TheKillCounterShowsTheMissionsOwnTargetOrIsHidden) {
  struct Case {
    int levelEnemies;
    std::string shown;  // empty: hidden
  };
  for (const Case& c : {Case{5, "0 / 5"}, Case{2, "0 / 2"}, Case{0, ""}}) {
    SCOPED_TRACE(c.levelEnemies);
    nlohmann::json scene = test::missionScene();
    // The manager is found by position, as the first component of the first object, so the
    // fixture's scene must keep it there. The target is changed before the scene is loaded.
    scene["objects"][0]["components"][0]["levelEnemies"] = c.levelEnemies;
    MissionFixture f(1, scene);
    f.play();
    EXPECT_EQ(f.object("PeopleText").activeSelf(), !c.shown.empty());
    if (!c.shown.empty()) {
      EXPECT_EQ(f.text("PeopleText"), c.shown);
    }
  }
}

// A timed mission: the time left is on screen and running out fails the mission, saying why, on the
// frame a single wait of the whole time would end.
TEST(GameManager, ACountdownShowsTheTimeLeftAndFailsTheMissionOutOfTime) {
  // The clock reads as if rounded up to whole seconds. After 61 frames about 73.98 s are left,
  // shown as 1:14. Another 73.2 s leave about 0.78 s, still 0:01. 0:00 therefore appears only when
  // the time has run out, together with the failed panel.
  MissionFixture f;
  f.play();
  EXPECT_FALSE(f.object("CountdownText").activeSelf()) << "hidden until a countdown runs";
  f.gm->StartCountdown(75);
  EXPECT_TRUE(f.object("CountdownText").activeSelf());
  EXPECT_EQ(f.text("CountdownText"), "1:15");
  f.gm->LevelFailed_Direct(75);  // the same wait in one piece, whose end is this frame too
  f.play(61);
  EXPECT_EQ(f.text("CountdownText"), "1:14");
  f.runSeconds(73.2);
  EXPECT_EQ(f.text("CountdownText"), "0:01");
  EXPECT_FALSE(f.panelOpen("LevelFailedPanel"));
  f.runSeconds(1.5);
  EXPECT_EQ(f.text("CountdownText"), "0:00");
  EXPECT_TRUE(f.panelOpen("LevelFailedPanel"));
  EXPECT_EQ(f.text("FailReason"), "Out of time");
  EXPECT_EQ(f.events("ad_request").size(), 1u) << "one end, though both waits ended";
}

TEST(GameManager, ACountdownStopsWhenTheMissionEndsFirst) {
  MissionFixture f;
  f.play();
  f.gm->StartCountdown(3);
  // The mission completes after 1 s, while the 3 s countdown still has about 2 s to go.
  f.gm->LevelComplete_Direct(1);
  f.runSeconds(1.5);
  ASSERT_TRUE(f.panelOpen("LevelCompletePanel"));
  f.controller->timeScale = 1;  // let the countdown's waits end: it must change nothing
  // Four seconds are more than the countdown had left, so its waits get every chance to end and
  // wrongly fail a mission already completed.
  f.runSeconds(4);
  EXPECT_FALSE(f.panelOpen("LevelFailedPanel"));
  EXPECT_EQ(f.text("FailReason"), "");
  EXPECT_NE(f.text("CountdownText"), "0:00");
}

TEST(GameManager, KillsPastTheCountOrWithoutTheFlagDoNotComplete) {
  MissionFixture f;
  f.play();
  // Starting at the target, the next kill makes 6 of 5. The count must land exactly on the target
  // to complete the mission; being past it is not enough.
  f.gm->enemiesDefeated = 5;
  f.gm->EnemyKilled();
  EXPECT_EQ(f.text("PeopleText"), "6 / 5");
  f.gm->allKilledComplete = false;
  // This kill does land on 5, so only the cleared flag holds the completion back.
  f.gm->enemiesDefeated = 4;
  f.gm->EnemyKilled();
  f.play(120);
  EXPECT_FALSE(f.panelOpen("LevelCompletePanel"));
  // The closed panel alone could hide an end still waiting on a longer delay, so the log is
  // searched for any completion routine as well.
  auto routines = f.events("routine");
  EXPECT_TRUE(std::none_of(routines.begin(), routines.end(),
                           [](const std::string& l) { return l.find("LevelComplete") != std::string::npos; }));
}

TEST(GameManager, CashGainsStopAbove999AndRemovalsAtZero) {
  MissionFixture f;
  f.play();
  // The limit is tested against the balance before the gain, not after it. 990 still accepts 50
  // and becomes 1040; 1040 is over the limit, so the next 50 is refused whole, not trimmed.
  f.gm->cashEarned = 990;
  f.gm->AddCash(50);
  EXPECT_EQ(f.gm->cashEarned, 1040);
  EXPECT_EQ(f.text("CashText"), "1040$");
  EXPECT_EQ(Store::getFloat(StoredKeys::CashEarned), 1040);
  std::size_t sounds = f.events("sound").size();
  f.gm->AddCash(50);
  EXPECT_EQ(f.gm->cashEarned, 1040);
  EXPECT_EQ(f.events("sound").size(), sounds) << "a refused gain plays nothing";

  // Removal works the same way: 20 is enough to allow taking 50, which leaves -30, and a balance
  // already below zero refuses the next removal.
  f.gm->cashEarned = 20;
  f.gm->RemoveCash(50);
  EXPECT_EQ(f.gm->cashEarned, -30);
  f.gm->RemoveCash(50);
  EXPECT_EQ(f.gm->cashEarned, -30);
  EXPECT_EQ(f.text("CashText"), "-30$");
}

TEST(GameManager, LockPicksStopAtOneHundredAndZero) {
  MissionFixture f;
  f.play();
  // As with cash, the count is checked before the change: 99 takes all five and reaches 104, which
  // then refuses even one more.
  f.gm->lockpickCount = 99;
  f.gm->AddLockPick(5);
  EXPECT_EQ(f.gm->lockpickCount, 104);
  f.gm->AddLockPick(1);
  EXPECT_EQ(f.gm->lockpickCount, 104);
  EXPECT_EQ(f.text("LockPickText"), "104");
  f.gm->lockpickCount = 0;
  f.gm->RemoveLockPick(1);
  EXPECT_EQ(f.gm->lockpickCount, 0);
}

TEST(GameManager, EndsWithoutARunningPlayerFreezeThroughTheGlobalTimeScale) {
  // Destroyed, or switched off as while driving: either way no controller copies its value.
  for (bool destroyed : {true, false}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "in a car");
    MissionFixture f;
    f.play();
    // In both cases the end is requested while the player is still running, and the player goes
    // during the one second wait. How to freeze must therefore be decided when the wait ends, not
    // when the end is requested.
    if (destroyed) {
      f.gm->LevelFailed_Direct(1);
      Scene::destroy(f.object("Player"));
    } else {
      f.gm->LevelComplete_Direct(1);
      f.object("Player").setActive(false);
    }
    f.play(61);
    EXPECT_EQ(Time::timeScale(), 0);
    f.play(30);
    EXPECT_EQ(Time::timeScale(), 0) << "stays frozen";
    EXPECT_TRUE(f.panelOpen(destroyed ? "LevelFailedPanel" : "LevelCompletePanel"));
  }
}

TEST(GameManager, TheFirstEndWinsAndLaterRequestsChangeNothing) {
  MissionFixture f;
  f.play();
  // The failure is due after 1 s and the other two after 2 s, so only the failure has ended when
  // 61 frames have run.
  f.gm->LevelFailed_Direct(1);
  f.gm->LevelComplete_Direct(2);
  f.gm->LevelFailed_Direct(2);
  f.play(61);
  EXPECT_TRUE(f.panelOpen("LevelFailedPanel"));
  // Play is frozen, so the later routines' game-time waits never end; release the freeze to
  // prove that even when they do end they neither close the panel nor complete the level.
  f.controller->timeScale = 1;
  f.play(120);
  EXPECT_TRUE(f.panelOpen("LevelFailedPanel"));
  EXPECT_FALSE(f.panelOpen("LevelCompletePanel"));
  // No progress was stored and no second ad was requested, so the late routines skipped the side
  // effects of an end as well as its panel.
  EXPECT_FALSE(Store::hasKey(StoredKeys::LevelsUnlocked));
  EXPECT_EQ(f.events("ad_request").size(), 1u);
}

TEST(GameManager, PauseValueFreezesTheEndDelay) {
  MissionFixture f;
  f.play();
  f.gm->LevelComplete_Direct(1);
  // The delay counts game time. 200 frames would be more than three times the wait if the pause
  // did not stop it.
  f.gm->PauseGame(0);
  f.play(200);
  EXPECT_FALSE(f.panelOpen("LevelCompletePanel"));
  f.gm->PauseGame(1);
  // The full second is still to run after the pause, with a little slack for the restored time
  // scale to take effect.
  f.play(62);
  EXPECT_TRUE(f.panelOpen("LevelCompletePanel"));
}

// Two flashes 0.1 s apart, then the routine starts itself again, so the next cycle's first flash
// comes 5 s after the last grey.
TEST(GameManager, ThunderFlashesInRealTimeAndRestartsItself) {
  // The expected changes come at about 5, 5.1, 5.2 and 5.3 s, then at 10.3, 10.4, 10.5 and 10.6 s.
  // An 11 s window holds exactly these two cycles, as a third would begin near 15.6 s.
  MissionFixture f;
  f.play();
  f.gm->startRoutine("Thunder");
  f.gm->PauseGame(0);  // real-time waits run on while play is frozen
  struct Change {
    double at;
    Color colour;
  };
  std::vector<Change> changes;
  const double start = Time::realtimeAsDouble();
  while (Time::realtimeAsDouble() - start < 11) {
    // The light is compared across each single frame, so a change is timed to the frame in which
    // it happened.
    Color before = RenderSettings::ambientLight();
    f.play();
    if (RenderSettings::ambientLight() != before)
      changes.push_back({Time::realtimeAsDouble() - start, RenderSettings::ambientLight()});
  }
  const Color white{1, 1, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  ASSERT_EQ(changes.size(), 8u) << "two cycles of white, grey, white, grey";
  const double halfFrame = 0.5 / 60;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(changes[i].colour, i % 2 ? grey : white);
    double gap = changes[i].at - (i ? changes[i - 1].at : 0);
    // The first change of each group of four follows the 5 s wait, and the first gap of all is
    // measured from the start. Half a frame of tolerance means that a wait ending one frame early
    // or late fails.
    EXPECT_NEAR(gap, i % 4 ? 0.1 : 5, halfFrame) << "to the frame";
  }
}

class Sales : public ::testing::Test {
 protected:
  // The shop point is built in code, so its link to the manager is set by hand. A frame is played
  // to let the new components start before the item is made current, which stands in for a player
  // walking up to it.
  Sales() {
    SceneObject& point = Scene::create("DrinkPoint");
    item = &point.addComponent<vHealthItem>();
    point.addComponent<BoxCollider>().setTrigger(true);
    item->gm = f.gm;
    f.play();
    f.gm->currentItem = item;
  }
  // Declared before the item because members are built in this order and the constructor body
  // needs a loaded scene to create the point in. The item pointer does not own its component; the
  // scene does.
  MissionFixture f;
  vHealthItem* item;
};

TEST_F(Sales, ADrinkAddsItsValueUncappedAndTheColliderComesBackOneSecondLater) {
  item->Item_Type = vHealthItem::ItemType::Drink_Item;
  item->value = 30;
  item->item_cost = 40;
  item->noOfBought = 1;
  f.controller->currentHealth = 90;
  f.gm->UseItem();
  // 90 plus 30 gives 120, with nothing trimmed, and the price of 40 takes the starting 500 to 460.
  EXPECT_EQ(f.controller->currentHealth, 120);
  EXPECT_EQ(f.gm->cashEarned, 460);
  EXPECT_EQ(f.gm->HealthConsumed, 1);
  auto* collider = item->getComponent<Collider>();
  // The sale switches the point's trigger off, and it returns after one second of game time, here
  // within 61 frames.
  EXPECT_FALSE(collider->enabled());
  f.play(61);
  EXPECT_TRUE(collider->enabled());
  // At full health nothing is sold.
  f.controller->currentHealth = f.controller->maxHealth;
  f.gm->UseItem();
  EXPECT_EQ(f.gm->cashEarned, 460);
}

TEST_F(Sales, LockPicksAreTruncatedAndPaidEvenWhenRefused) {
  item->Item_Type = vHealthItem::ItemType::LockPick;
  // 2.9 becomes 2 picks because the fraction is dropped, not rounded. The price of 25 is charged
  // in full, leaving 475.
  item->value = 2.9f;
  item->item_cost = 25;
  f.gm->UseItem();
  EXPECT_EQ(f.gm->lockpickCount, 2);
  EXPECT_EQ(f.gm->cashEarned, 475);
  // At 100 the picks are refused but the 25 is still taken, so payment does not depend on the item
  // being accepted.
  f.gm->lockpickCount = 100;
  f.gm->UseItem();
  EXPECT_EQ(f.gm->lockpickCount, 100);
  EXPECT_EQ(f.gm->cashEarned, 450);
  // Without a current item, using one must do nothing: no crash and no charge.
  f.gm->currentItem = nullptr;
  f.gm->UseItem();
  EXPECT_EQ(f.gm->cashEarned, 450);
}

TEST(GameManager, CharacterSelectionDressesOnlyTheChosenCharacter) {
  const char* scene = R"({"objects":[
    {"id":"gm","name":"GameManager","components":[{"type":"GameManager",
      "CharacterMeshes":["m0","m1"],"CharacterHairProps":["h0","h1"],"CharacterNPCs":["n0","n1"]}]},
    {"id":"m0","name":"M0"},{"id":"m1","name":"M1","active":false},
    {"id":"h0","name":"H0"},{"id":"h1","name":"H1","active":false},
    {"id":"n0","name":"N0"},{"id":"n1","name":"N1"}]})";
  for (bool isCS : {false, true}) {
    // Both values are statics that live outside the scene, so they are set before the load for the
    // manager to find them as it starts.
    MainMenuController::isCS = isCS;
    CharacterSelect::SelectedCharacterIndex = 1;
    test::SceneFixture f({scene});
    ASSERT_TRUE(f.load());
    f.runFrame();
    auto on = [&](const char* n) { return f.object(n).activeSelf(); };
    if (!isCS) {
      // Without the flag the chosen index of 1 is ignored and every object keeps the state the
      // scene gave it.
      EXPECT_TRUE(on("M0") && !on("M1") && on("H0") && !on("H1") && on("N0") && on("N1"));
    } else {
      // With it, mesh and hair switch from 0 to 1, while the NPCs go the other way: the chosen
      // character's NPC is hidden so that the character does not appear twice.
      EXPECT_TRUE(!on("M0") && on("M1") && !on("H0") && on("H1") && on("N0") && !on("N1"));
    }
  }
}

// A sale turns the item's value into health or a count of lock picks: amounts no sale can make
// are an error of the scene, not a float-to-int overflow when it is bought.
TEST(GameManager, AShopPointsAmountsAreErrorsOfTheSceneWhenNoSaleCanMakeThem) {
  // Each case breaks one field only: a value far too large for an int, then a negative price.
  // Exactly one error is expected from each.
  for (const char* fields : {R"("value":1e30,"Item_Type":1)", R"("item_cost":-5)"}) {
    SCOPED_TRACE(fields);
    test::SceneFixture f(
        {std::string(R"({"objects":[{"name":"Shop","components":[{"type":"vHealthItem",)") + fields + "}]}]}"});
    std::vector<std::string> errors = f.loadWithErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The error leads with the scene file, the object and the component. The check stops before
    // the field's name, which differs between the two cases.
    EXPECT_NE(errors[0].find("scenes/scene0.json: Shop: vHealthItem."), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("must be from 0 to 1000000, found "), std::string::npos) << errors[0];
    auto& shop = f.component<vHealthItem>("Shop");
    // The sum serves both cases: the rejected field falls back to 0, and the field the scene
    // leaves out must be 0 as well.
    EXPECT_EQ(shop.value + shop.item_cost, 0) << "0 is used";
  }
}

}  // namespace
}  // namespace aw
