// Plays the bundled third mission headless: the shops, cash and the player's weapons win it
// through input alone; the security camera seeing the player fails it, and so does standing in
// the gunmen's fire.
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
  EXPECT_EQ(tabs, (std::vector<std::string>{"Melee: Bat 150 $;", "Guns: Pistol 200 $;",
                                            "Throwables: Grenade 120 $; Throwing knives 80 $;"}));
  EXPECT_EQ(f.component<Text>("CurrencyAmount").text(), "500$");
  EXPECT_EQ(f.diagnostics.str(), "");
}

// The bundled playthrough: cash on the way to each shop; the pistol for the two gunmen, a
// grenade into the pair of guards, a knife into the back of the bat guard, who never saw it.
TEST_F(MissionThree, PistolGrenadeAndKnifeWinTheMission) {
  f.setInput(test::readSourceFile("content/playthroughs/mission3_win.json"));
  f.runSeconds(24);
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.component<Text>("KillCounter").text(), "5 / 5");
  f.runSeconds(1);
  EXPECT_TRUE(open("LevelCompletePanel")) << "a second after the fifth kill";
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 4);

  EXPECT_EQ(f.events("pickup").size(), 3u);
  auto& gm = f.component<GameManager>("GameManager");
  EXPECT_EQ(gm.cashEarned, 500 + 300 - 200 - 120 - 150) << "three pickups, three purchases";
  std::string kills = traced("kill");
  for (const char* guard : {"Gunman1", "Gunman2", "GuardA", "GuardB", "BatGuard"})
    EXPECT_NE(kills.find(std::string("\"object\":\"") + guard + "\""), std::string::npos) << guard;
  EXPECT_EQ(f.events("shot").size(), 6u) << "three rounds to a gunman";
  EXPECT_NE(traced("throw").find(R"("projectile":"Grenade")"), std::string::npos);
  EXPECT_NE(traced("throw").find(R"("projectile":"ThrowingKnife")"), std::string::npos);
  EXPECT_EQ(f.events("blast").size(), 1u);
  EXPECT_NE(traced("hit").find(R"("object":"GuardB","damage":100)"), std::string::npos) << "caught by the blast";
  EXPECT_NE(traced("hit").find(R"("object":"BatGuard","damage":200)"), std::string::npos) << "a knife in the back";
  EXPECT_GT(f.component<ThirdPersonController>("Player").currentHealth, 0);
  EXPECT_EQ(traced("detected").find("\"vision\":\"Camera\""), std::string::npos) << "the camera never saw him";
  EXPECT_EQ(traced("detected").find("\"vision\":\"RunOnSight\""), std::string::npos) << "nor the lookout";
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionThree, WalkingIntoTheSecurityCamerasViewFailsTheMission) {
  // Down and left into the back alley the camera watches.
  f.setInput(R"([{"at":6,"action":"press","button":"TutorialOkButton"},
                 {"at":6,"action":"hold","axis":"Vertical","value":-1},{"at":7,"action":"release","axis":"Vertical"},
                 {"at":7,"action":"hold","axis":"Horizontal","value":-1},{"at":9.5,"action":"release","axis":"Horizontal"}])");
  f.runSeconds(9.5);
  ASSERT_EQ(f.events("detected").size(), 1u);
  EXPECT_NE(f.events("detected")[0].find(
                R"("object":"SecurityCamera","volume":"SecurityCamera/CameraVision/View","vision":"Camera")"),
            std::string::npos)
      << f.events("detected")[0];
  EXPECT_TRUE(f.object("CaughtText").activeSelf());
  f.runSeconds(1.2);
  EXPECT_TRUE(open("LevelFailedPanel")) << "a second after the camera saw him";
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(MissionThree, StandingInTheGunmensFireFailsTheMission) {
  // Buys the pistol, wakes both gunmen with a shot each and stands still.
  f.setInput(R"([{"at":6,"action":"press","button":"TutorialOkButton"},
                 {"at":6,"action":"hold","axis":"Vertical","value":1},{"at":8,"action":"release","axis":"Vertical"},
                 {"at":8.3,"action":"press","button":"BuyButton"},{"at":8.5,"action":"press","button":"SwitchGunButton"},
                 {"at":8.7,"action":"press","button":"FireButton"},{"at":8.9,"action":"press","button":"CeaseFireButton"}])");
  f.runSeconds(60);
  EXPECT_TRUE(open("LevelFailedPanel"));
  EXPECT_FALSE(open("LevelCompletePanel"));
  EXPECT_LE(f.component<ThirdPersonController>("Player").currentHealth, 0);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked, 1), 1);
}

}  // namespace
}  // namespace aw
