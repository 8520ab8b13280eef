// The mission manager's relays from the in-game control buttons to the player.
#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;

// The tests press the in-game buttons and look for the effect on the player, which shows that the
// manager passed each press on. The first walks through a table of buttons and reads one telltale
// piece of player or controller state after each. The second takes the player's combat behaviour
// out of the scene and expects a warning in place of an effect.
TEST(Relays, EachControlButtonReachesItsOperationOfThePlayer) {
  CombatFixture f([](json& scene) {
    for (const char* id : {"fists", "pistol", "blades"})
      (*findById(scene["objects"], id))["components"][0]["isAvailable"] = true;
  });
  struct Case {
    const char* button;
    std::function<bool()> reached;
  };
  PlayerScript& ps = *f.ps;
  // The order matters. Each switch button comes before the button that needs its weapon, and
  // "FireButton" comes before "StopFireButton", whose check would otherwise hold without any
  // press.
  const Case cases[] = {
      {"SwitchMeleeButton", [&] { return ps.currentMeleeWeapon.get() != nullptr; }},
      {"MeleeButton", [&] { return ps.isInvoking("MeleeAttack_End"); }},
      {"SwitchGunButton", [&] { return ps.currentRangedWeapon.get() != nullptr; }},
      {"FireButton", [&] { return ps.isFiring; }},
      {"StopFireButton", [&] { return !ps.isFiring; }},
      {"SwitchThrowableButton", [&] { return ps.currentThrowWeapon.get() != nullptr; }},
      {"ThrowButton", [&] { return ps.isInvoking("ThrowWeaponAttack_End"); }},
      {"WalkRunButton", [&] { return f.controller->walkOnly; }},
  };
  for (const Case& c : cases) {
    f.ps->MeleeAttack_End();  // each move starts from the idle states
    f.run(30);
    f.press(c.button);
    EXPECT_TRUE(c.reached()) << c.button;
  }
  // The table has already pressed this button once and left walkOnly true, so a second press has
  // to bring it back to false.
  f.press("WalkRunButton");
  EXPECT_FALSE(f.controller->walkOnly) << "the walk/run switch toggles";
}

TEST(Relays, APlayerWithoutItsCombatBehaviourIsWarnedAbout) {
  CombatFixture f([](json& scene) {
    json& player = *findById(scene["objects"], "player");
    json kept = json::array();
    for (json& c : player["components"])
      if (c["type"] != "PlayerScript") kept.push_back(c);
    player["components"] = kept;
    // These children refer to the player's combat behaviour through "ps". The reference goes
    // together with the component, so that the scene names nothing that has been removed.
    for (json& o : player["children"][0]["children"]) o["components"][0].erase("ps");
    json& controls = (*findById(scene["objects"], "controls"))["children"];
    json buttons = json::array();
    for (json& b : controls)
      if (b["name"] != "EquipGunButton") buttons.push_back(b);
    controls = buttons;
  });
  f.press("SwitchMeleeButton");
  EXPECT_NE(f.diagnostics.str().find("GameManager on GameManager: the player has no PlayerScript for NextMeleeWeapon"),
            std::string::npos)
      << f.diagnostics.str();
  f.diagnostics.str("");
}

}  // namespace
}  // namespace aw
