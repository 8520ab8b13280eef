/*
 * Copies the tuning held in each list entry onto the weapon behaviour found on that entry's scene
 * object, and offers the same entries to the shop. start() fetches the PlayerScript first, because
 * the melee setter hands it on to the weapons. The list is then walked once: the entry's type
 * picks the behaviour to look for, weaponOf() finds it and the matching setter writes it. An entry
 * whose weapon is missing is warned about and passed over, so it does not stop the rest.
 */
#include "player/PlayerItemManager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/rendering.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"

namespace aw {

void PAC_Script::reflect(Reflect<PAC_Script>& r) {
  AW_FIELDS(hittingObject, targetTags, damage, MeleeAttack_ID, isAvailable, showBlood, activateRagdoll, weaponSprite,
            attackClips);
}

void PWS_Script::reflect(Reflect<PWS_Script>& r) {
  AW_FIELDS(enemyTags, damage, fireSound, maxRounds, roundLeft, muzzleFlash, hitMark, projectileWeapon_template,
            fireRaycastOrigin, ThrowAnim_ID, WeaponShootAnim_ID, weaponSprite, isAvailable);
}

void ItemObject::reflect(Reflect<ItemObject>& r) {
  AW_FIELDS(itemType, ItemSceneObject, ItemIcon, ItemName, ItemPrice, ItemDescription, UpgradeLevel,
            PlayerAttackCheck_Script, PlayerWeaponScript_Script);
}

void PlayerItemManager::start() {
  PS = getComponent<PlayerScript>();
  InitializeAllItems();
}

// W decides both which behaviour is looked up and which type name the warning prints. The index is
// not checked here, so callers must stay within the list.
template <class W>
W* PlayerItemManager::weaponOf(std::size_t i) const {
  const ItemObject& item = PlayerItems[i];
  W* weapon = componentOf<W>(item.ItemSceneObject);
  if (!weapon)
    Log::fieldWarning(*this, itemField(i, "ItemSceneObject"),
                      "'" + item.ItemName +
                          "': " + (item.ItemSceneObject ? item.ItemSceneObject->path() : std::string("empty, it")) +
                          " has no " + W::kTypeName + "; the item is skipped");
  return weapon;
}

// Builds the field path shown in warnings: index 2 with "ItemSceneObject" gives
// PlayerItems[2].ItemSceneObject.
std::string PlayerItemManager::itemField(std::size_t i, const char* field) {
  return "PlayerItems[" + std::to_string(i) + "]." + field;
}

void PlayerItemManager::InitializeAllItems() {
  for (std::size_t i = 0; i < PlayerItems.size(); ++i) {
    int index = static_cast<int>(i);
    if (PlayerItems[i].itemType == ItemObject::ItemType::MeleeWeapon) {
      if (PlayerAttackCheck* w = weaponOf<PlayerAttackCheck>(i)) SetValues_MeleeWeapon(*w, index);
    } else if (PlayerWeaponScript* w = weaponOf<PlayerWeaponScript>(i)) {
      SetValues_RangedThrowableWeapon(*w, index);
    }
  }
}

void PlayerItemManager::SetValues_MeleeWeapon(PlayerAttackCheck& Item, int i) {
  // An index outside the list makes at() throw std::out_of_range.
  ItemObject& item = PlayerItems.at(static_cast<std::size_t>(i));
  PAC_Script& R = item.PlayerAttackCheck_Script;
  // The record and the weapon have separate enums, so the value is translated rather than
  // assigned. Any other value leaves the weapon's own hittingObject in place, and the remaining
  // tuning is still copied.
  if (R.hittingObject == PAC_Script::HittingObject::SpecialMelee)
    Item.hittingObject = PlayerAttackCheck::HittingObject::specialMelee;
  else
    Log::warning("Please set HittingObject value to SpecialMelee before Playing...........or else.");
  Item.ps = PS;
  R.targetTags.insert(R.targetTags.end(), Item.targetTags.begin(), Item.targetTags.end());
  Item.damage = R.damage;
  Item.MeleeAttack_ID = R.MeleeAttack_ID;
  Item.isAvailable = R.isAvailable;
  Item.showBlood = R.showBlood;
  Item.activateRagdoll = R.activateRagdoll;
  if (Item.weaponSprite) Item.weaponSprite = R.weaponSprite;
  if (!R.attackClips.empty()) {
    // A record with fewer clips than the weapon's slots fills the slots it has.
    if (R.attackClips.size() < Item.attackClips.size())
      Log::fieldWarning(*this, itemField(static_cast<std::size_t>(i), "PlayerAttackCheck_Script.attackClips"),
                        "'" + item.ItemName + "' fills " + std::to_string(R.attackClips.size()) + " of the weapon's " +
                            std::to_string(Item.attackClips.size()) + " clip slots; the others keep theirs");
    // The weapon's slot count never changes: five clips for three slots copy the first three, two
    // clips replace the first two. A record with no clips leaves the weapon's own alone.
    std::copy_n(R.attackClips.begin(), std::min(R.attackClips.size(), Item.attackClips.size()),
                Item.attackClips.begin());
  }
  traceItem(static_cast<std::size_t>(i), Item, Item.isAvailable);
}

void PlayerItemManager::SetValues_RangedThrowableWeapon(PlayerWeaponScript& Item, int i) {
  PWS_Script& R = PlayerItems.at(static_cast<std::size_t>(i)).PlayerWeaponScript_Script;
  R.enemyTags.insert(R.enemyTags.end(), Item.enemyTags.begin(), Item.enemyTags.end());
  Item.damage = R.damage;
  if (Item.fireSound) Item.fireSound = R.fireSound;
  Item.maxRounds = R.maxRounds;
  // The record's count replaces what the weapon had, so running InitializeAllItems() again during
  // play resets the rounds.
  Item.roundLeft = R.roundLeft;
  if (Item.muzzleFlash) Item.muzzleFlash = R.muzzleFlash;
  if (Item.hitMark) Item.hitMark = R.hitMark;
  if (Item.projectileWeapon_template) Item.projectileWeapon_template = R.projectileWeapon_template;
  if (Item.fireRaycastOrigin) Item.fireRaycastOrigin = R.fireRaycastOrigin;
  Item.ThrowAnim_ID = R.ThrowAnim_ID;
  Item.WeaponShootAnim_ID = R.WeaponShootAnim_ID;
  Item.isAvailable = R.isAvailable;
  traceItem(static_cast<std::size_t>(i), Item, Item.isAvailable);
}

void PlayerItemManager::traceItem(std::size_t i, const Behaviour& weapon, bool available) const {
  Trace::event("item", {{"index", static_cast<int>(i)},
                        {"name", PlayerItems[i].ItemName},
                        {"weapon", weapon.object().path()},
                        {"available", available}});
}

std::vector<ShopCatalogue::Entry> PlayerItemManager::shopEntries() const {
  // Built afresh on each call and in list order, so an entry's position equals its index in
  // PlayerItems.
  std::vector<Entry> entries;
  for (const ItemObject& item : PlayerItems) {
    const char* kind = enumTable<ItemObject::ItemType>().memberName(static_cast<int>(item.itemType));
    // A type number without a name gives an empty kind instead of a null string.
    entries.push_back({kind ? kind : "", item.ItemIcon, item.ItemName, item.ItemPrice, item.ItemDescription});
  }
  return entries;
}

void PlayerItemManager::reflect(Reflect<PlayerItemManager>& r) {
  AW_FIELDS(PlayerItems);
  AW_OPS(InitializeAllItems);
}

}  // namespace aw
