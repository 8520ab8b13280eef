// Weapon sales at shop points: the offers by ownership and rounds, the name tests, the
// half-price refill and a buyid that names no weapon.
#include <gtest/gtest.h>

#include "combat_fixture.h"
#include "player/vHealthItem.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;

// Shop points along the x axis, 10 apart, and the buy button with its text.
json shopPoint(const std::string& name, const char* type, int buyid, double x) {
  // The name does more than label the point: a weapon sale goes through only if it contains the
  // word for the point's kind. The trigger volume reaches 1 unit either side of x, so points 10
  // apart do not overlap.
  return {{"name", name},
          {"position", {x, 0, 0}},
          {"components",
           {{{"type", "vHealthItem"},
             {"Item_Type", type},
             {"item_cost", 100},
             {"buyid", buyid},
             {"buyButton", "buyButton"},
             {"buyText", "buyText"}},
            {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 1, 0}}, {"size", {2, 2, 2}}},
            {{"type", "AudioSource"}, {"clip", "cash"}}}}};
}

// A test builds a scene with its shop points, walks the player into one, reads the offer from the
// button and its text, and presses the button to buy. The player starts with 500 in cash and the
// points charge 100, so a first purchase leaves 400.
class Sales : public ::testing::Test {
 protected:
  std::unique_ptr<CombatFixture> make(std::vector<json> points) {
    // The points are captured by value, so the callback has its own copies to add to the scene.
    return std::make_unique<CombatFixture>([points](json& scene) {
      for (const json& p : points) scene["objects"].push_back(p);
      json& ingame = (*findById(scene["objects"], "ingame"))["children"];
      // The button starts inactive, so seeing it shown means that a point made an offer. Its click
      // runs the manager's UseItem, which carries out the sale.
      ingame.push_back(
          {{"id", "buyButton"},
           {"name", "BuyButton"},
           {"active", false},
           {"components",
            {{{"type", "Image"}},
             {{"type", "Button"}, {"onClick", {{{"target", "gm"}, {"type", "GameManager"}, {"op", "UseItem"}}}}}}}});
      ingame.push_back({{"id", "buyText"}, {"name", "BuyText"}, {"components", {{{"type", "Text"}}}}});
    });
  }
  // Walks the player into the point at x (out of any other first), one physics step later.
  static void stepInto(CombatFixture& f, double x) {
    // The offer is made on entry, so a player already standing in the volume has to leave it
    // first. -15 lies outside the points used here, and the two frames let physics notice the exit
    // before he is put back in.
    f.object("Player").transform().setPosition({-15, 0, 0});
    f.run(2);
    f.object("Player").transform().setPosition({static_cast<float>(x), 0, 0});
    f.run(2);
  }
  static GameManager& gm(CombatFixture& f) { return f.component<GameManager>("GameManager"); }
};

TEST_F(Sales, AMeleeWeaponIsOfferedUntilOwned) {
  auto f = make({shopPoint("BatPoint melee", "MeleeWeapon", 1, 10)});
  stepInto(*f, 10);
  EXPECT_EQ(f->text("BuyText"), "Buy for 100 $");
  EXPECT_TRUE(f->interactable("BuyButton"));
  f->press("BuyButton");
  EXPECT_TRUE(f->component<PlayerAttackCheck>("Bat").isAvailable);
  EXPECT_EQ(gm(*f).cashEarned, 400);
  EXPECT_FALSE(f->shown("BuyButton"));
  EXPECT_EQ(f->switchedOn({"Bat"}), "") << "bought, not held";
  f->runSeconds(1.1);  // the point takes customers again
  stepInto(*f, 10);
  EXPECT_EQ(f->text("BuyText"), "Weapon already have");
  EXPECT_FALSE(f->interactable("BuyButton"));
}

TEST_F(Sales, AGunOrThrowableIsBoughtThenRefilledAtHalfPriceThenFull) {
  struct Kind {
    const char* point;
    const char* type;
    const char* weapon;
    int buyid;
  };
  // The two kinds share one course of sale. Each point's name carries its kind's word, "throwable"
  // or "ranged", without which nothing would be granted.
  for (const Kind& k : {Kind{"BladesPoint throwable", "ThrowWeapon", "Blades", 0},
                        Kind{"PistolPoint ranged", "RangedWeapon", "Pistol", 0}}) {
    SCOPED_TRACE(k.type);
    auto f = make({shopPoint(k.point, k.type, k.buyid, 10)});
    auto& w = f->component<PlayerWeaponScript>(k.weapon);
    stepInto(*f, 10);
    EXPECT_EQ(f->text("BuyText"), "Buy for 100 $");
    f->press("BuyButton");
    EXPECT_TRUE(w.isAvailable);
    EXPECT_EQ(w.roundLeft, w.maxRounds);
    EXPECT_EQ(gm(*f).cashEarned, 400);

    f->runSeconds(1.1);
    // An owned weapon with fewer rounds than its maximum gets the refill offer. The price is 100 /
    // 2 = 50, which takes the cash from 400 to 350.
    w.roundLeft = 1;
    stepInto(*f, 10);
    EXPECT_EQ(f->text("BuyText"), "Refill for 50");
    EXPECT_TRUE(f->interactable("BuyButton"));
    f->press("BuyButton");
    EXPECT_EQ(gm(*f).cashEarned, 350) << "an owned weapon refills at half price";
    EXPECT_EQ(w.roundLeft, w.maxRounds);

    f->runSeconds(1.1);
    stepInto(*f, 10);
    EXPECT_EQ(f->text("BuyText"), "Rounds Full");
    EXPECT_FALSE(f->interactable("BuyButton"));
    // A full weapon only disables the button. The point is still recorded as the current item,
    // unlike the case of a player who is short of cash.
    EXPECT_EQ(gm(*f).currentItem.get(), &f->component<vHealthItem>(k.point)) << "on offer all the same";
  }
}

TEST_F(Sales, APlayerShortOfTheFullPriceIsToldSoEvenForAHalfPriceRefill) {
  auto f = make({shopPoint("PistolPoint ranged", "RangedWeapon", 0, 10)});
  auto& pistol = f->component<PlayerWeaponScript>("Pistol");
  pistol.isAvailable = true;  // 7 of 12 rounds
  // 60 would cover the refill at 50 but not the listed 100. The cash is compared with the full
  // price, so no offer is made and no current item is set.
  gm(*f).cashEarned = 60;
  stepInto(*f, 10);
  EXPECT_EQ(f->text("BuyText"), "Need 100 $ to buy");
  EXPECT_FALSE(f->interactable("BuyButton"));
  EXPECT_FALSE(gm(*f).currentItem);
}

// The name is tested when the weapon is granted and charged for, not when the offer is made. The
// sale therefore runs its outward course, with its sound and the button going away, while the cash
// stays at 500 and the weapon stays unowned.
TEST_F(Sales, APointWithoutItsKindsWordHandsOverButGrantsAndChargesNothing) {
  auto bat = [](CombatFixture& f) { return f.component<PlayerAttackCheck>("Bat").isAvailable; };
  auto stocked = [](const char* weapon) {
    return [weapon](CombatFixture& f) { return f.component<PlayerWeaponScript>(weapon).isAvailable; };
  };
  struct Case {
    const char* point;
    const char* type;
    int buyid;
    std::function<bool(CombatFixture&)> owned;
  };
  // The rows cover a name with no kind word, one in the wrong case, and two that carry the word of
  // another kind.
  const Case cases[] = {{"BatPoint", "MeleeWeapon", 1, bat},
                        {"BatPoint Melee", "MeleeWeapon", 1, bat},  // the test is case-sensitive
                        {"BladesPoint ranged", "ThrowWeapon", 0, stocked("Blades")},
                        {"PistolPoint throwable", "RangedWeapon", 0, stocked("Pistol")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    auto f = make({shopPoint(c.point, c.type, c.buyid, 10)});
    EXPECT_NE(f->diagnostics.str().find(std::string("vHealthItem on ") + c.point + ": a " + c.type +
                                        " point sells only when its name holds"),
              std::string::npos)
        << f->diagnostics.str();
    f->diagnostics.str("");
    stepInto(*f, 10);
    f->press("BuyButton");
    EXPECT_EQ(f->events("sound").size(), 1u) << "handed over";
    EXPECT_FALSE(f->shown("BuyButton"));
    EXPECT_EQ(gm(*f).cashEarned, 500);
    EXPECT_FALSE(c.owned(*f));
  }
}

TEST_F(Sales, ABuyidThatNamesNoWeaponIsWarnedAboutAndSellsNothing) {
  // The player's list of melee weapons is 3 long, so the valid ids are 0 to 2 and 7 lies past the
  // end.
  auto f = make({shopPoint("KnifePoint melee", "MeleeWeapon", 7, 10)});
  stepInto(*f, 10);
  EXPECT_FALSE(f->shown("BuyButton")) << "nothing to offer";
  std::string warning =
      "vHealthItem on KnifePoint melee: buyid 7 names no weapon of the player's MeleeWeaponMeshes (3 long)";
  EXPECT_NE(f->diagnostics.str().find(warning), std::string::npos) << f->diagnostics.str();
  f->diagnostics.str("");

  // Entering the point set no current item, so it is planted here to reach the sale itself. The
  // diagnostics were emptied just before, so finding the warning again proves that UseItem checks
  // the id too.
  gm(*f).currentItem = &f->component<vHealthItem>("KnifePoint melee");
  gm(*f).UseItem();
  EXPECT_EQ(gm(*f).cashEarned, 500);
  EXPECT_NE(f->diagnostics.str().find(warning), std::string::npos);
  f->diagnostics.str("");
}

TEST_F(Sales, ASoldPointWaitsForThePlayerToStepOutAndBackIn) {
  auto f = make({shopPoint("PistolPoint ranged", "RangedWeapon", 0, 10)});
  stepInto(*f, 10);
  f->press("BuyButton");
  EXPECT_FALSE(f->shown("BuyButton"));
  // 1.5 s is longer than the point stays closed, so what keeps the offer away is the lack of a new
  // entry and not a disabled collider.
  f->runSeconds(1.5);  // the collider is back on under the player, who never moved
  EXPECT_FALSE(f->shown("BuyButton")) << "standing on is no fresh entry";
  EXPECT_EQ(f->text("BuyText"), "");
  EXPECT_TRUE(f->component<BoxCollider>("PistolPoint ranged").enabled());

  stepInto(*f, 10);
  EXPECT_TRUE(f->shown("BuyButton"));
  // The purchase filled the pistol, so the new entry finds an owned weapon with nothing to refill.
  EXPECT_EQ(f->text("BuyText"), "Rounds Full");
}

TEST_F(Sales, APlayerWhoLeftWhileThePointWasClosedIsOfferedOnHisReturn) {
  auto f = make({shopPoint("PistolPoint ranged", "RangedWeapon", 0, 10)});
  stepInto(*f, 10);
  f->press("BuyButton");
  // The player leaves while the point's collider is off. Coming back must still count as a fresh
  // entry, so the point may not go on treating him as inside.
  f->object("Player").transform().setPosition({-15, 0, 0});
  f->runSeconds(1.5);
  f->object("Player").transform().setPosition({10, 0, 0});
  f->run(2);
  EXPECT_EQ(f->text("BuyText"), "Rounds Full");
}

TEST_F(Sales, ADrinkIsOfferedOnlyWhenTheSaleWouldGoThrough) {
  struct Case {
    float health, maxHealth;
    bool offered;
  };
  // Health at or above the maximum refuses the sale, even when it is well above, as with 130 of
  // 100. At 130 of 150 the drink is sold and health ends at 160, so the gain of 30 is not cut off
  // at the maximum.
  for (const Case& c : {Case{60, 100, true}, Case{100, 100, false}, Case{130, 100, false}, Case{130, 150, true}}) {
    SCOPED_TRACE(std::to_string(c.health) + " of " + std::to_string(c.maxHealth));
    json point = shopPoint("DrinkPoint", "Drink_Item", 0, 10);
    point["components"][0]["value"] = 30;
    auto f = make({point});
    f->controller->maxHealth = c.maxHealth;
    f->controller->currentHealth = c.health;
    stepInto(*f, 10);
    EXPECT_EQ(f->text("BuyText"), c.offered ? "Buy Drink for 100 $" : "Health is full !");
    EXPECT_EQ(f->interactable("BuyButton"), c.offered);
    EXPECT_EQ(static_cast<bool>(gm(*f).currentItem), c.offered);
    gm(*f).currentItem = &f->component<vHealthItem>("DrinkPoint");  // a sale asked for all the same
    // The sale repeats the health test for itself: with full health, an item planted by hand
    // changes neither the health nor the cash.
    gm(*f).UseItem();
    EXPECT_EQ(f->controller->currentHealth, c.offered ? c.health + 30 : c.health);
    EXPECT_EQ(gm(*f).cashEarned, c.offered ? 400 : 500);
  }
}

}  // namespace
}  // namespace aw
