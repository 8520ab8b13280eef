// Cash pickups: walked into by the player they pay once, run the objectives check and are gone
// two seconds later; anything else walks through them.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "player/MoneyScript.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::json;

json cash(const std::string& name, double x, float amount) {
  return {{"name", name},
          {"position", {x, 0, 0}},
          {"components",
           {{{"type", "SpriteRenderer"}},
            {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 0.5, 0}}},
            {{"type", "MoneyScript"}, {"amount", amount}}}}};
}

GameManager& gm(CombatFixture& f) { return f.component<GameManager>("GameManager"); }

TEST(CashPickup, PaysOnceHidesItselfAndIsGoneTwoSecondsLater) {
  // A second volume on the pickup, which the pickup does not switch off, is entered as well.
  json pickup = cash("Cash", 5, 120);
  pickup["components"].push_back({{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.8}});
  CombatFixture f(test::withObjects({pickup}));
  test::placePlayer(f, {5, 0, 0});
  EXPECT_EQ(gm(f).cashEarned, 620);
  EXPECT_EQ(f.component<Text>("CashText").text(), "620$");
  ASSERT_EQ(f.events("pickup").size(), 1u);
  EXPECT_NE(f.events("pickup")[0].find(R"("object":"Cash","amount":120,"accepted":true,"cash":620)"), std::string::npos)
      << f.events("pickup")[0];
  EXPECT_FALSE(f.component<SpriteRenderer>("Cash").enabled());
  EXPECT_FALSE(f.component<BoxCollider>("Cash").enabled());

  test::placePlayer(f, {0, 0, 0});
  test::placePlayer(f, {5, 0, 0});
  EXPECT_EQ(gm(f).cashEarned, 620) << "used once";
  f.runSeconds(1.8);
  EXPECT_NE(Scene::find("Cash"), nullptr);
  f.runSeconds(0.2);
  EXPECT_EQ(Scene::find("Cash"), nullptr);
}

TEST(CashPickup, IsSpentEvenWhenTheManagerRefusesTheCash) {
  CombatFixture f(test::withObjects({cash("Cash", 5, 50)}));
  gm(f).cashEarned = 1000;
  test::placePlayer(f, {5, 0, 0});
  EXPECT_EQ(gm(f).cashEarned, 1000);
  EXPECT_NE(f.events("pickup")[0].find(R"("accepted":false,"cash":1000)"), std::string::npos);
  EXPECT_FALSE(f.component<BoxCollider>("Cash").enabled());
}

TEST(CashPickup, RunsTheObjectivesCheck) {
  // Every enemy of the mission is down already: the pickup's check completes the mission.
  CombatFixture f([](json& scene) {
    test::withObjects({cash("Cash", 5, 10)})(scene);
    for (json& c : (*test::findById(scene["objects"], "gm"))["components"])
      if (c["type"] == "GameManager") c["levelEnemies"] = 0;
  });
  test::placePlayer(f, {5, 0, 0});
  EXPECT_EQ(f.events("routine").back().find("LevelComplete") != std::string::npos, true) << f.events("routine").back();
  f.runSeconds(1.1);
  EXPECT_TRUE(gm(f).missionEnded());
}

TEST(CashPickup, IgnoresWhatIsNotThePlayer) {
  CombatFixture f(test::withObjects({cash("Cash", 5, 10)}));
  SceneObject& thug = f.spawn("FistFighter", {5, 0, 3});
  thug.transform().setPosition({5, 0, 0});
  f.run(2);
  EXPECT_EQ(gm(f).cashEarned, 500);
  EXPECT_TRUE(f.component<BoxCollider>("Cash").enabled());
  EXPECT_TRUE(f.events("pickup").empty());
}

}  // namespace
}  // namespace aw
