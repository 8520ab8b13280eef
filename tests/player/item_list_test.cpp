// The player's item list: at mission start each record tunes its weapon (ownership, damage,
// rounds, animation ids, pictures, clips); bad records are warned about and skipped; the shop
// reads the list's presentation.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "player/PlayerItemManager.h"

namespace aw {
namespace {

using test::CombatFixture;
using test::json;

// The weapon argument is the object's id in the scene data, such as "bat", while the name is the
// item's own label. The tuning values go under PlayerAttackCheck_Script, the key for melee items.
json melee(const char* weapon, const std::string& name, json record) {
  return {{"itemType", "MeleeWeapon"},
          {"ItemSceneObject", weapon},
          {"ItemName", name},
          {"PlayerAttackCheck_Script", record}};
}
// Guns and throwables share this shape and differ in the kind passed as itemType. Their values go
// under PlayerWeaponScript_Script.
json stocked(const char* kind, const char* weapon, const std::string& name, json record) {
  return {{"itemType", kind}, {"ItemSceneObject", weapon}, {"ItemName", name}, {"PlayerWeaponScript_Script", record}};
}

// The combat scene with the player's item list, the bat's three clip slots, and the pistol's sound,
// tags and damage.
std::unique_ptr<CombatFixture> withItems(json items) {
  // The records are applied at mission start, so they have to be in the scene data before the
  // fixture loads it. The lambda copies the items and so does not depend on the caller's argument.
  return std::make_unique<CombatFixture>([items](json& scene) {
    // The result of the search is dereferenced at once, so the id must exist in the scene.
    json& player = *test::findById(scene["objects"], "player");
    player["components"].push_back({{"type", "PlayerItemManager"}, {"PlayerItems", items}});
    (*test::findById(scene["objects"], "bat"))["components"][0]["attackClips"] = {"click", "click", "click"};
    (*test::findById(scene["objects"], "pistol"))["components"][0].update(
        {{"fireSound", "click"}, {"enemyTags", {"Enemy"}}, {"damage", 7}});
  });
}

// An empty slot is written as "-", which keeps the number and order of slots visible in one
// string: clips "cash", none, "cash" read as "cash,-,cash".
std::string clips(const PlayerAttackCheck& w) {
  std::string out;
  for (const AudioClip* c : w.attackClips) out += (out.empty() ? "" : ",") + (c ? c->name : std::string("-"));
  return out;
}
// A missing picture reads as the empty string, so comparing with "" checks that the weapon has
// none.
std::string name(const Picture* p) { return p ? p->name : ""; }

TEST(ItemList, EachRecordTunesItsWeaponAtMissionStart) {
  auto f = withItems(
      {melee("bat", "Bat",
             {{"hittingObject", "SpecialMelee"},
              {"targetTags", {"Crate"}},
              {"damage", 70},
              {"MeleeAttack_ID", 5},
              {"isAvailable", true},
              {"activateRagdoll", true},
              {"weaponSprite", "knifePicture"},
              {"attackClips", {"cash", "title", "cash"}}}),
       stocked("RangedWeapon", "pistol", "Pistol",
               {{"enemyTags", {"Boss"}},
                {"damage", 30},
                {"fireSound", "cash"},
                {"maxRounds", 20},
                {"roundLeft", 15},
                {"muzzleFlash", "fists"},
                {"WeaponShootAnim_ID", 3},
                {"isAvailable", true}}),
       stocked("ThrowableWeapon", "blades", "Blades",
               {{"maxRounds", 4}, {"roundLeft", 4}, {"ThrowAnim_ID", 2}, {"weaponSprite", "grenadePicture"}})});

  auto& bat = f->component<PlayerAttackCheck>("Bat");
  EXPECT_EQ(bat.damage, 70);
  EXPECT_EQ(bat.MeleeAttack_ID, 5);
  EXPECT_TRUE(bat.isAvailable);
  EXPECT_FALSE(bat.showBlood) << "a record has no defaults";
  EXPECT_TRUE(bat.activateRagdoll);
  EXPECT_EQ(name(bat.weaponSprite), "knifePicture");
  // The record has as many clips as the bat has slots, so all three "click" entries are replaced,
  // in the record's order.
  EXPECT_EQ(clips(bat), "cash,title,cash");
  EXPECT_EQ(bat.ps.get(), f->ps);
  EXPECT_EQ(bat.targetTags, std::vector<std::string>{"Enemy"}) << "the weapon keeps its own tags";
  auto& items = f->component<PlayerItemManager>("Player");
  EXPECT_EQ(items.PS.get(), f->ps);
  // Tags flow from the weapon to the record, not back: the weapon's "Enemy" is appended to the
  // record's "Crate". The pistol's record gains "Enemy" after "Boss" in the same way.
  EXPECT_EQ(items.PlayerItems[0].PlayerAttackCheck_Script.targetTags, (std::vector<std::string>{"Crate", "Enemy"}));

  auto& pistol = f->component<PlayerWeaponScript>("Pistol");
  EXPECT_EQ(pistol.damage, 30);
  EXPECT_EQ(pistol.fireSound->name, "cash");
  EXPECT_EQ(pistol.maxRounds, 20);
  EXPECT_EQ(pistol.roundLeft, 15);
  // The record does name an object for the flash, "fists", yet the pistol had no flash to replace,
  // so the field stays empty.
  EXPECT_FALSE(pistol.muzzleFlash) << "a weapon without a flash gets none";
  EXPECT_EQ(pistol.WeaponShootAnim_ID, 3);
  EXPECT_TRUE(pistol.isAvailable);
  EXPECT_EQ(pistol.enemyTags, std::vector<std::string>{"Enemy"});
  EXPECT_EQ(items.PlayerItems[1].PlayerWeaponScript_Script.enemyTags, (std::vector<std::string>{"Boss", "Enemy"}));

  auto& blades = f->component<PlayerWeaponScript>("Blades");
  EXPECT_EQ(blades.roundLeft, 4);
  EXPECT_EQ(blades.ThrowAnim_ID, 2);
  // The blades' record leaves isAvailable out, and an omitted flag counts as false.
  EXPECT_FALSE(blades.isAvailable);
  EXPECT_EQ(name(blades.weaponSprite), "bladesPicture") << "a gun or throwable keeps its own picture";

  // Comparing the whole text fixes the number of item events, their order by index, and the path
  // and ownership given for each one.
  EXPECT_EQ(
      f->traced("item"),
      "\"event\":\"item\",\"index\":0,\"name\":\"Bat\",\"weapon\":\"Player/Rig/Bat\",\"available\":true}\n"
      "\"event\":\"item\",\"index\":1,\"name\":\"Pistol\",\"weapon\":\"Player/Rig/Pistol\",\"available\":true}\n"
      "\"event\":\"item\",\"index\":2,\"name\":\"Blades\",\"weapon\":\"Player/Rig/Blades\",\"available\":false}\n");

  // The records decide ownership: the switch now finds the bat.
  f->press("SwitchMeleeButton");
  // Addresses are compared, so the switch must have picked the very component that the record
  // tuned.
  EXPECT_EQ(f->ps->currentMeleeWeapon.get(), &bat);
}

TEST(ItemList, RecordsThatLeaveAWeaponAsItWas) {
  // The first record asks for RightHand and draws the warning checked below. The second and third
  // both point at the bat, with damage 20 and then 90, to show which one lasts.
  auto f = withItems({melee("knife", "Knife", {{"hittingObject", "RightHand"}, {"damage", 10}}),
                      melee("bat", "Bat", {{"damage", 20}, {"hittingObject", "SpecialMelee"}}),
                      melee("bat", "Bat again", {{"damage", 90}, {"hittingObject", "SpecialMelee"}})});
  EXPECT_NE(
      f->diagnostics.str().find("Please set HittingObject value to SpecialMelee before Playing...........or else."),
      std::string::npos);
  f->diagnostics.str("");
  auto& knife = f->component<PlayerAttackCheck>("Knife");
  EXPECT_EQ(knife.hittingObject, PlayerAttackCheck::HittingObject::specialMelee) << "unchanged";
  EXPECT_EQ(knife.damage, 10) << "the rest of the record applies";
  EXPECT_EQ(name(knife.weaponSprite), "") << "a weapon with a picture takes the record's, even none";

  auto& bat = f->component<PlayerAttackCheck>("Bat");
  EXPECT_EQ(bat.damage, 90) << "two records on one weapon: the later wins";
  EXPECT_EQ(clips(bat), "click,click,click") << "a record without clips leaves the weapon's";
}

TEST(ItemList, AnItemWithoutItsWeaponIsWarnedAboutAndSkipped) {
  // The four records fail or pass in different ways: a blade record on a gun, a gun record on a
  // bat, a record with no object, and a valid rifle last to show that the loop goes on after
  // failures.
  auto f = withItems({melee("pistol", "Pistol as a blade", {{"damage", 1}, {"hittingObject", "SpecialMelee"}}),
                      stocked("RangedWeapon", "bat", "Bat as a gun", {{"maxRounds", 3}}),
                      {{"itemType", "ThrowableWeapon"}, {"ItemName", "Nothing"}},
                      stocked("RangedWeapon", "rifle", "Rifle", {{"maxRounds", 90}, {"roundLeft", 90}})});
  // The log is copied before the stream is emptied, because the checks that follow still read it.
  std::string log = f->diagnostics.str();
  f->diagnostics.str("");
  EXPECT_NE(log.find("PlayerItemManager on Player: PlayerItems[0].ItemSceneObject: 'Pistol as a blade': "
                     "Player/Rig/Pistol has no PlayerAttackCheck; the item is skipped"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("PlayerItems[1].ItemSceneObject: 'Bat as a gun': Player/Rig/Bat has no PlayerWeaponScript"),
            std::string::npos);
  EXPECT_NE(log.find("PlayerItems[2].ItemSceneObject: 'Nothing': empty, it has no PlayerWeaponScript"),
            std::string::npos);
  // 7 is the damage withItems gives the pistol in the scene, so the skipped record's 1 never
  // reached it.
  EXPECT_EQ(f->component<PlayerWeaponScript>("Pistol").damage, 7);
  EXPECT_EQ(f->component<PlayerWeaponScript>("Rifle").maxRounds, 90) << "the items after it apply";
  // Skipped items leave no item event; the one counted here is the rifle's.
  EXPECT_EQ(f->events("item").size(), 1u);
}

TEST(ItemList, ARecordWithFewerClipsThanTheWeaponFillsTheSlotsItHas) {
  auto f = withItems({melee("bat", "Bat", {{"hittingObject", "SpecialMelee"}, {"attackClips", {"cash"}}})});
  EXPECT_NE(f->diagnostics.str().find(
                "PlayerItems[0].PlayerAttackCheck_Script.attackClips: 'Bat' fills 1 of the weapon's 3 clip slots; the "
                "others keep theirs"),
            std::string::npos)
      << f->diagnostics.str();
  f->diagnostics.str("");
  // Slots are filled from the front: the record's one clip takes slot 0, and slots 1 and 2 keep
  // the "click" they had in the scene.
  EXPECT_EQ(clips(f->component<PlayerAttackCheck>("Bat")), "cash,click,click");
}

TEST(ItemList, ARestartAppliesTheRecordsAfresh) {
  auto f = withItems({melee("bat", "Bat", {{"hittingObject", "SpecialMelee"}})});
  // The record leaves isAvailable out, so the bat starts unowned. Setting it by hand gives the
  // restart something to undo.
  f->component<PlayerAttackCheck>("Bat").isAvailable = true;  // bought in this attempt
  Scene::load(1);
  f->run(2);
  // The bat is looked up again after the load instead of through a reference kept from the first
  // attempt.
  EXPECT_FALSE(f->component<PlayerAttackCheck>("Bat").isAvailable);
  // The trace spans both attempts, so one record applied at two mission starts gives two events.
  EXPECT_EQ(f->events("item").size(), 2u);
}

TEST(ItemList, TheShopReadsTheListsPresentationInOrder) {
  json bat = melee("bat", "Bat", {{"hittingObject", "SpecialMelee"}});
  // Icon, price and description belong to the item itself, beside itemType and ItemName, and not
  // to the weapon record nested inside it.
  bat.update({{"ItemIcon", "batPicture"}, {"ItemPrice", "$150"}, {"ItemDescription", "Heavy"}});
  json grenade = stocked("ThrowableWeapon", "grenade", "Grenade", json::object());
  grenade.update({{"ItemPrice", "$80"}});
  auto f = withItems({bat, grenade});
  auto entries = f->component<PlayerItemManager>("Player").shopEntries();
  // The size is asserted, not just expected, because the lines below index both entries.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].itemType, "MeleeWeapon");
  EXPECT_EQ(name(entries[0].ItemIcon), "batPicture");
  // Joining the three texts checks them in one comparison; a field that was swapped, missing or
  // altered changes the result.
  EXPECT_EQ(entries[0].ItemName + entries[0].ItemPrice + entries[0].ItemDescription, "Bat$150Heavy");
  EXPECT_EQ(entries[1].itemType, "ThrowableWeapon");
  EXPECT_EQ(entries[1].ItemName + entries[1].ItemPrice, "Grenade$80");
}

}  // namespace
}  // namespace aw
