// Plays the bundled third mission headless: the shops, cash and the player's weapons win it
// through input alone, the warehouse door opening only with the row's five down and the office
// only with the hall's four; the security camera
// seeing the player fails it, and so does standing in the gunmen's fire; knives thrown from
// across the row reach no one.
#include <gtest/gtest.h>

#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "platform/character.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "scenes/mission_scene.h"
#include "shop/ShopUI.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

class MissionThree : public test::MissionScene {
 protected:
  MissionThree() : MissionScene(3) {}
};

TEST_F(MissionThree, TheInventorysShopScreenListsThePlayersItemsWithTheirPrices) {
  f.setInput(R"([{"at":6,"action":"press","button":"TutorialOkButton"},
                 {"at":6.5,"action":"press","button":"InventoryButton"}])");
  f.runSeconds(7);
  EXPECT_TRUE(open("InventoryPanel"));
  auto& shop = f.component<ShopUI_Root>("WeaponShop");
  std::vector<std::string> tabs;
  for (TabViewInfo& tab : shop.TabInfo) {
    std::string row = tab.TabName + ":";
    for (auto& b : tab.ItemsScrollView->getComponent<ShopUI_ItemsView>()->ButtonsContent->ItemButtons) {
      auto& item = *b->getComponent<ShopUI_ItemButton>();
      row += " " + item.ItemName->text() + " " + item.ItemPrice->text() + ";";
    }
    tabs.push_back(row);
  }
  EXPECT_EQ(tabs, (std::vector<std::string>{"Melee: Bat 200 $;", "Guns: Pistol 300 $;",
                                            "Throwables: Grenade 150 $; Throwing knives 80 $;"}));
  EXPECT_EQ(f.component<Text>("CurrencyAmount").text(), "500$");
  EXPECT_EQ(f.diagnostics.str(), "");
}

// The bundled playthrough: cash and the strongbox on the way round the shops; the bat for the
// two guards at the row's mouth, who see him coming and punch back; a knife into the back of the
// bat guard, who never saw it; the pistol and a grenade for the gunmen, who fire back; then the
// warehouse door, open only once the fifth is down; inside, fists for two hall guards, the bat
// for the hall's bat guard, its gunman and a third guard who hears him come, then the office.
TEST_F(MissionThree, TheBatTheKnifeThePistolAndAGrenadeClearTheRowAndTheHallThenTheOfficeWinsIt) {
  f.setInput(test::readSourceFile("content/playthroughs/mission3_win.json"));
  f.runSeconds(121);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "3 / 10") << "the grenade takes both gunmen at once";
  EXPECT_TRUE(f.object("WarehouseGate").activeSelf()) << "shut while a guard of the row stands";
  f.runSeconds(2);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "5 / 10");
  EXPECT_FALSE(f.object("WarehouseGate").activeSelf()) << "opened by the fifth kill";
  f.runSeconds(28);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "8 / 10");
  f.runSeconds(8);
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "9 / 10");
  EXPECT_FALSE(f.object("Office").activeSelf()) << "shut while a guard of the hall stands";
  f.runSeconds(1);
  EXPECT_TRUE(f.object("Office").activeSelf()) << "opened by the tenth kill";
  EXPECT_FALSE(open("LevelCompletePanel")) << "the last kill alone does not win it";
  f.runSeconds(10);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after he walks into the office";
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 4);

  EXPECT_EQ(f.events("pickup").size(), 3u);
  auto& gm = f.component<GameManager>("GameManager");
  EXPECT_EQ(gm.cashEarned, 500 + 300 + 300 - 200 - 300 - 150) << "three pickups, the strongbox, three purchases";
  std::string kills = traced("kill");
  for (const char* guard : {"Gunman1", "Gunman2", "GuardA", "GuardB", "BatGuard", "HallGuardA", "HallGuardB",
                            "HallGuardC", "HallBatGuard", "HallGunman"})
    EXPECT_NE(kills.find(std::string("\"object\":\"") + guard + "\""), std::string::npos) << guard;
  std::string detected = traced("detected");
  for (const char* guard :
       {"GuardA", "GuardB", "Gunman1", "Gunman2", "HallGuardA", "HallGuardB", "HallBatGuard", "HallGunman"})
    EXPECT_NE(
        detected.find(std::string("\"object\":\"") + guard + "\",\"volume\":\"" + guard + "/EnemyVision/FrontVision\""),
        std::string::npos)
        << guard << " saw him";
  EXPECT_NE(detected.find(R"("object":"HallGuardC","volume":"HallGuardC/EnemyVision/RearVision")"), std::string::npos)
      << "heard him stepping up behind";
  EXPECT_EQ(f.events("melee_hit").size(), 18u) << "two bat blows to a row guard, eight punches, eight bat blows inside";
  std::string hits = traced("hit");
  for (const char* by : {"GuardA/rightforearm", "Gunman1/rightforearm/Pistol", "Gunman2/rightforearm/Pistol",
                         "HallGuardA/rightforearm", "HallGuardC/rightforearm", "HallGunman/rightforearm/Pistol"})
    EXPECT_NE(hits.find(std::string("\"object\":\"Player\",\"by\":\"") + by + "\""), std::string::npos)
        << by << " landed a blow";
  EXPECT_EQ(f.events("shot").size(), 6u);
  EXPECT_NE(hits.find(R"("object":"BatGuard","damage":200)"), std::string::npos) << "a knife in the back";
  EXPECT_EQ(f.events("blast").size(), 1u);
  EXPECT_NE(hits.find(R"("object":"Gunman2","damage":100)"), std::string::npos) << "caught by the blast";
  EXPECT_GT(f.component<ThirdPersonController>("Player").currentHealth, 0);
  EXPECT_EQ(detected.find("\"vision\":\"Camera\""), std::string::npos) << "the camera never saw him";
  EXPECT_EQ(detected.find("\"vision\":\"RunOnSight\""), std::string::npos) << "nor the lookout";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionThree, WalkingIntoTheSecurityCamerasViewFailsTheMission) {
  // Up the row's west side, past the mouth's guards, under the camera.
  f.setInput(test::readSourceFile("content/playthroughs/mission3_fail.json"));
  f.runSeconds(47.4);
  EXPECT_EQ(traced("detected").find("\"vision\":\"Camera\""), std::string::npos);
  f.runSeconds(0.4);
  EXPECT_NE(traced("detected")
                .find(R"("object":"SecurityCamera","volume":"SecurityCamera/CameraVision/View","vision":"Camera")"),
            std::string::npos)
      << traced("detected");
  EXPECT_TRUE(f.object("CaughtText").activeSelf());
  f.runSeconds(1.2);
  EXPECT_TRUE(open("LevelFailedPanel")) << "a second after the camera saw him";
  EXPECT_EQ(f.component<Text>("FailReason").text(), "Seen by the camera");
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionThree, StandingInTheGunmensFireFailsTheMission) {
  // The win as far as the bat guard, then standing still in the forecourt.
  f.setInput(test::readSourceFile("content/playthroughs/mission3_fail_shot.json"));
  f.runSeconds(130);
  EXPECT_TRUE(open("LevelFailedPanel"));
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("FailReason").text(), "You are dead");
  EXPECT_LE(f.component<ThirdPersonController>("Player").currentHealth, 0);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked, 1), 1);
}

// Five knives at the guards of the row's mouth from 21 away: every one falls spent at the
// throw's reach.
TEST_F(MissionThree, KnivesThrownFromAcrossTheRowReachNoOne) {
  f.setInput(test::readSourceFile("content/playthroughs/mission3_shortcut.json"));
  f.runSeconds(45);
  ASSERT_EQ(f.events("throw").size(), 5u);
  auto blades = f.events("blade");
  ASSERT_EQ(blades.size(), 5u);
  for (const std::string& b : blades) EXPECT_NE(b.find(R"("target":"","damage":0)"), std::string::npos) << b;
  EXPECT_TRUE(f.events("kill").empty());
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "0 / 10");
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
