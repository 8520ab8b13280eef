// A shop point: offers a drink, lock picks or a weapon through an on-screen buy button while
// the player stands in its trigger volume; the sale is GameManager::UseItem.
#pragma once

#include <string>
#include <vector>

#include "mission/ShopItem.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class GameManager;
class Text;
class Collider;
class PlayerAttackCheck;
class PlayerScript;
class PlayerWeaponScript;

class vHealthItem : public ShopItem {
  AW_TYPE(vHealthItem, Behaviour)
 public:
  AW_ENUM(ItemType, 0, Drink_Item, LockPick, MeleeWeapon, ThrowWeapon, RangedWeapon)

  float value = 0;
  ItemType Item_Type = ItemType::Drink_Item;
  float item_cost = 0;
  Ref<SceneObject> hud;
  Ref<SceneObject> buyButton;
  Ref<Text> buyText;
  int buyid = 0;
  Ref<GameManager> gm;
  ActionList ThisBought;
  ActionList NoOfBought;
  int noOfBought = 0;

  void onEnable() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  // Switches the item's own collider on again after a sale.
  void ActivateItemUse();
  void sell(GameManager& gm) override;

 private:
  // "C K": the price and the currency.
  std::string price() const;
  // Shows "Need C K to buy" with the button off when the player cannot pay.
  bool canPay();
  // The prompt and button for price C: "Need C K to buy" when the player cannot pay, otherwise
  // prefix + "C K" with this item on offer.
  void offer(const char* prefix);
  // The weapon on sale: element buyid of the player's list of its kind; null, with a warning
  // naming this point, when there is none.
  template <class W>
  W* weaponIn(const GameManager& manager, std::vector<Ref<W>> PlayerScript::*list, const char* listName) const;
  PlayerAttackCheck* meleeWeapon(const GameManager& manager) const;
  PlayerWeaponScript* stockedWeapon(const GameManager& manager) const;  // throwables and guns
  // The word a weapon point's object name must hold for its sales to take effect; null for drinks
  // and lock picks.
  const char* saleWord() const;
  bool namedForSale() const;
  void setPrompt(const std::string& text, bool interactable);
  // Plays the sale, hides the offer and offers the item again a second later.
  void handOver();

  // Physics steps left in the reopening window: whoever stands in the volume when its collider
  // comes back on enters on the next step, which is no fresh entry and offers nothing.
  int reopening_ = 0;
};

}  // namespace aw
