// The player's item list: one record per weapon the player can have, with its shop presentation
// and its tuning. At mission start each record's tuning is pushed onto its weapon under the
// player's rig; the shop screens list the same items.
#pragma once

#include <string>
#include <vector>

#include "mission/ShopCatalogue.h"
#include "platform/reflection.h"
#include "platform/scene.h"
#include "player/PAC_Script.h"
#include "player/PWS_Script.h"

namespace aw {

class PlayerAttackCheck;
class PlayerScript;
class PlayerWeaponScript;

// One weapon of the list (record; all scene data).
struct ItemObject {
  AW_RECORD(ItemObject)
  AW_ENUM(ItemType, 0, MeleeWeapon, RangedWeapon, ThrowableWeapon)

  ItemType itemType = ItemType::MeleeWeapon;
  Ref<SceneObject> ItemSceneObject;  // carries the PlayerAttackCheck or PlayerWeaponScript
  const Picture* ItemIcon = nullptr;
  std::string ItemName;
  std::string ItemPrice;
  std::string ItemDescription;
  int UpgradeLevel = 0;
  PAC_Script PlayerAttackCheck_Script;   // melee weapons
  PWS_Script PlayerWeaponScript_Script;  // guns and throwables
};

class PlayerItemManager : public ShopCatalogue {
  AW_TYPE(PlayerItemManager, Behaviour)
 public:
  Ref<PlayerScript> PS;
  std::vector<ItemObject> PlayerItems;

  void start() override;
  void InitializeAllItems();
  void SetValues_MeleeWeapon(PlayerAttackCheck& Item, int i);
  void SetValues_RangedThrowableWeapon(PlayerWeaponScript& Item, int i);

  std::vector<Entry> shopEntries() const override;

 private:
  // The weapon behaviour of item i's scene object; null, with a warning naming the item, when
  // it has none.
  template <class W>
  W* weaponOf(std::size_t i) const;
  static std::string itemField(std::size_t i, const char* field);
  void traceItem(std::size_t i, const Behaviour& weapon, bool available) const;
};

}  // namespace aw
