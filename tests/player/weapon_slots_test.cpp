// Weapon slots: switch presses cycle over the owned weapons of each kind, a melee weapon and a
// gun put each other away, the throwable slot stands alone, and the buttons and inventory
// pictures follow the held weapons.
#include <gtest/gtest.h>

#include "combat_fixture.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::findById;
using test::json;
using test::owning;

// The vectors held, cursors and pictures run in parallel, one entry per press, and must have equal
// lengths: the loop takes its count from held and indexes the others with it.
struct Cycling {
  const char* button;
  const char* slot;
  // A pointer to member, so that one loop can read a different cursor of the same script for each
  // kind of weapon.
  int PlayerScript::*cursor;
  std::vector<std::string> weapons;   // the list, in order
  std::vector<std::string> owned;     // ids
  std::vector<std::string> held;      // after each press
  std::vector<int> cursors;           // after each press
  std::vector<std::string> pictures;  // of the inventory slot after each press
};

TEST(WeaponSlots, EachPressHoldsTheNextOwnedWeaponThenNoneThenTheFirstAgain) {
  // A cursor is the weapon's place in the full list counted from 1, and 0 means empty-handed. With
  // fists and knife owned, the presses give 1, then 3 because the bat at 2 is skipped, then 0,
  // then 1 again. With only the rifle owned, they alternate between 2 and 0.
  const Cycling kinds[] = {
      {"SwitchMeleeButton",
       "MeleeSlot",
       &PlayerScript::currentMeleeIndex,
       {"Fists", "Bat", "Knife"},
       {"fists", "knife"},
       {"Fists", "Knife", "", "Fists"},
       {1, 3, 0, 1},
       {"fistsPicture", "knifePicture", "noWeapon", "fistsPicture"}},
      {"SwitchGunButton",
       "GunSlot",
       &PlayerScript::currentRangedWeaponsIndex,
       {"Pistol", "Rifle"},
       {"rifle"},
       {"Rifle", "", "Rifle"},
       {2, 0, 2},
       {"riflePicture", "noWeapon", "riflePicture"}},
      {"SwitchThrowableButton",
       "ThrowSlot",
       &PlayerScript::currentThrowWeaponIndex,
       {"Blades", "Grenade"},
       {"blades", "grenade"},
       {"Blades", "Grenade", "", "Blades"},
       {1, 2, 0, 1},
       {"bladesPicture", "grenadePicture", "noWeapon", "bladesPicture"}},
  };
  for (const Cycling& k : kinds) {
    SCOPED_TRACE(k.button);
    // A new scene for each kind, so a weapon held in one round cannot put away or hide one in the
    // next.
    CombatFixture f(owning(k.owned));
    EXPECT_EQ(f.switchedOn(k.weapons), "") << "a mission starts with every slot empty";
    for (std::size_t i = 0; i < k.held.size(); ++i) {
      f.press(k.button);
      EXPECT_EQ(f.switchedOn(k.weapons), k.held[i]) << "press " << i + 1;
      EXPECT_EQ(f.ps->*k.cursor, k.cursors[i]) << "press " << i + 1;
      EXPECT_EQ(f.picture(k.slot), k.pictures[i]) << "press " << i + 1;
    }
  }
}

TEST(WeaponSlots, WithNothingOwnedAPressEmptiesTheSlotAndItsCounter) {
  CombatFixture f;
  f.press("SwitchMeleeButton");
  f.press("SwitchGunButton");
  f.press("SwitchThrowableButton");
  for (const char* slot : {"MeleeSlot", "GunSlot", "ThrowSlot"}) EXPECT_EQ(f.picture(slot), "noWeapon") << slot;
  EXPECT_EQ(f.text("AmmoText"), "0");
  EXPECT_EQ(f.text("ThrowText"), "0");
  // One sum covers all three cursors, each of which is 0 when its slot is empty.
  EXPECT_EQ(f.ps->currentMeleeIndex + f.ps->currentRangedWeaponsIndex + f.ps->currentThrowWeaponIndex, 0);
  // With no melee weapon in hand the plain attack button stands in for the melee button; the two
  // swap whenever one is taken or put away.
  EXPECT_TRUE(f.shown("AttackButton"));
  EXPECT_FALSE(f.shown("MeleeButton"));
  EXPECT_FALSE(f.interactable("FireButton"));
  EXPECT_FALSE(f.interactable("ThrowButton"));
  EXPECT_EQ(f.picture("ThrowButton"), "noThrowButton");
  // The slots were empty before the presses too. The pictures and counters are refreshed, but an
  // event is written only when the held weapon really changes.
  EXPECT_EQ(f.traced("weapon"), "") << "no held weapon changed";
}

TEST(WeaponSlots, AMeleeWeaponAndAGunPutEachOtherAwayWhileTheThrowableStays) {
  CombatFixture f(owning({"bat", "pistol", "blades"}));
  // The throwable is taken first, so that each later switch has a chance to disturb it.
  f.press("SwitchThrowableButton");
  f.press("SwitchMeleeButton");
  EXPECT_EQ(f.switchedOn({"Bat", "Pistol", "Blades"}), "Bat+Blades");
  EXPECT_TRUE(f.shown("MeleeButton"));
  EXPECT_FALSE(f.shown("AttackButton"));
  EXPECT_EQ(f.picture("MeleeButton"), "batButton");

  f.press("SwitchGunButton");
  EXPECT_EQ(f.switchedOn({"Bat", "Pistol", "Blades"}), "Pistol+Blades");
  EXPECT_FALSE(f.shown("MeleeButton"));
  EXPECT_TRUE(f.shown("AttackButton"));
  EXPECT_EQ(f.picture("MeleeSlot"), "noWeapon");
  // Putting the bat away also resets its cursor. Were it left at 2, the next melee press would
  // search on from there and find nothing instead of the bat.
  EXPECT_EQ(f.ps->currentMeleeIndex, 0);
  EXPECT_TRUE(f.interactable("FireButton"));
  EXPECT_EQ(f.text("AmmoText"), "7");
  EXPECT_EQ(f.picture("GunSlot"), "pistolPicture");

  f.press("SwitchMeleeButton");
  // The melee search starts from the beginning again, so one press is enough to bring the bat
  // back.
  EXPECT_EQ(f.switchedOn({"Bat", "Pistol", "Blades"}), "Bat+Blades");
  EXPECT_FALSE(f.interactable("FireButton"));
  // The counter shows the rounds of the gun in hand, so it falls from 7 to 0 with the gun put
  // away.
  EXPECT_EQ(f.text("AmmoText"), "0");
  EXPECT_EQ(f.picture("GunSlot"), "noWeapon");
  EXPECT_EQ(f.ps->currentRangedWeaponsIndex, 0);
  EXPECT_FALSE(f.shown("AttackButton"));
  EXPECT_EQ(f.text("ThrowText"), "3");
  // The order matters: the weapon of the other kind is reported as put away, with an empty name,
  // before the new one is reported as held. The first melee press has no gun to put away and so
  // writes a single event.
  EXPECT_EQ(f.traced("weapon"),
            "\"event\":\"weapon\",\"kind\":\"throwable\",\"weapon\":\"Blades\"}\n"
            "\"event\":\"weapon\",\"kind\":\"melee\",\"weapon\":\"Bat\"}\n"
            "\"event\":\"weapon\",\"kind\":\"melee\",\"weapon\":\"\"}\n"
            "\"event\":\"weapon\",\"kind\":\"gun\",\"weapon\":\"Pistol\"}\n"
            "\"event\":\"weapon\",\"kind\":\"gun\",\"weapon\":\"\"}\n"
            "\"event\":\"weapon\",\"kind\":\"melee\",\"weapon\":\"Bat\"}\n");
}

TEST(WeaponSlots, TheThrowButtonShowsTheThrowablesPictureOnlyWhenItHasOne) {
  CombatFixture f(owning({"blades", "grenade"}));
  f.press("SwitchThrowableButton");
  EXPECT_EQ(f.picture("ThrowButton"), "bladesButton");
  EXPECT_TRUE(f.interactable("ThrowButton"));
  // Moves from the blades to the grenade, which is held although it has no rounds: owning a
  // throwable is enough to select it.
  f.press("SwitchThrowableButton");
  EXPECT_EQ(f.picture("ThrowButton"), "bladesButton") << "the grenade has no button picture";
  EXPECT_EQ(f.text("ThrowText"), "0") << "no grenades left";
  // The third press goes past the end of the list to the empty slot, which does have a picture of
  // its own, so the blades' picture is replaced at last.
  f.press("SwitchThrowableButton");
  EXPECT_EQ(f.picture("ThrowButton"), "noThrowButton");
  EXPECT_FALSE(f.interactable("ThrowButton"));
}

TEST(WeaponSlots, EquippingTheGunSwapsTheButtonsAndShowsOnlyTheFirstGun) {
  CombatFixture f(owning({"bat", "rifle"}));
  f.press("SwitchMeleeButton");
  // Set so that the test can see equipping the gun end the crouch. The crouch button is hidden in
  // that mode, so the player would have no button left to stand up with.
  f.controller->isCrouching = true;
  f.press("EquipGunButton");
  EXPECT_TRUE(f.ps->isGunEquipped);
  for (const char* hidden : {"SpecialButton", "AttackButton", "SwitchMeleeButton", "CrouchButton", "MeleeButton"})
    EXPECT_FALSE(f.shown(hidden)) << hidden;
  EXPECT_TRUE(f.shown("FireButton"));
  // The gun shown comes from the front of the list and not from the cursor or from ownership: only
  // the rifle is owned here, yet the pistol appears.
  EXPECT_EQ(f.switchedOn({"Bat", "Pistol", "Rifle"}), "Pistol") << "the first gun, owned or not";
  EXPECT_FALSE(f.controller->isCrouching);
  // Only the bat's object is switched off. The script still refers to it as the held weapon, which
  // matters for the switch press at the end of this test.
  EXPECT_EQ(f.ps->currentMeleeWeapon.get(), &f.component<PlayerAttackCheck>("Bat")) << "held weapons stay";

  f.press("EquipGunButton");
  EXPECT_FALSE(f.ps->isGunEquipped);
  for (const char* back : {"SpecialButton", "AttackButton", "SwitchMeleeButton", "CrouchButton"})
    EXPECT_TRUE(f.shown(back)) << back;
  EXPECT_FALSE(f.shown("FireButton"));
  // Leaving gun mode hides the pistol but does not switch the bat back on.
  EXPECT_EQ(f.switchedOn({"Bat", "Pistol", "Rifle"}), "");
  EXPECT_EQ(f.ps->currentMeleeIndex, 0);

  // The cursor went back to the start while the bat is still held: the next press finds the bat
  // again and changes nothing more.
  std::size_t traces = f.events("weapon").size();
  f.press("SwitchMeleeButton");
  // The bat is second in the list, so the search from 0 passes the fists, which are not owned, and
  // stops at 2.
  EXPECT_EQ(f.ps->currentMeleeIndex, 2);
  EXPECT_EQ(f.switchedOn({"Bat"}), "") << "found the held one: nothing is switched on again";
  EXPECT_EQ(f.events("weapon").size(), traces);
}

TEST(WeaponSlots, EquippingTheGunWithNoGunsOnlySwapsTheButtons) {
  CombatFixture f([](json& scene) {
    for (json& c : (*findById(scene["objects"], "player"))["components"])
      if (c["type"] == "PlayerScript") c["RangedWeaponMeshes"] = json::array();
  });
  // With an empty list there is no first gun to show, so this press must not reach for element 0.
  // Both presses still have to change the mode and its buttons.
  f.press("EquipGunButton");
  EXPECT_TRUE(f.ps->isGunEquipped);
  EXPECT_TRUE(f.shown("FireButton"));
  f.press("EquipGunButton");
  EXPECT_FALSE(f.ps->isGunEquipped);
  EXPECT_FALSE(f.shown("FireButton"));
}

TEST(WeaponSlots, AnEmptyElementOfAWeaponListIsWarnedAboutAndSkipped) {
  CombatFixture f([](json& scene) {
    (*findById(scene["objects"], "knife"))["components"][0]["isAvailable"] = true;
    // The list is replaced as a whole: an empty element first, then the knife, so a search from
    // the start meets the gap before it finds a weapon.
    for (json& c : (*findById(scene["objects"], "player"))["components"])
      if (c["type"] == "PlayerScript") c["MeleeWeaponMeshes"] = json::array({nullptr, "knife"});
  });
  // Searches for the message within the output instead of comparing all of it, so other lines
  // would not fail this check.
  EXPECT_NE(f.diagnostics.str().find("PlayerScript on Player: MeleeWeaponMeshes[0] is empty"), std::string::npos)
      << f.diagnostics.str();
  f.diagnostics.str("");
  f.press("SwitchMeleeButton");
  EXPECT_EQ(f.switchedOn({"Knife"}), "Knife");
  // The empty element keeps its place in the count, so the knife behind it is number 2, and one
  // press is enough to get past the gap.
  EXPECT_EQ(f.ps->currentMeleeIndex, 2);
}

}  // namespace
}  // namespace aw
