#include "player/vHealthItem.h"

#include <utility>

#include "mission/GameManager.h"
#include "mission/NumberText.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sound.h"
#include "platform/widgets.h"

namespace aw {

void vHealthItem::onEnable() {
  // A sale adds `value` (health, or a number of lock picks) and takes `item_cost` in cash.
  constexpr float kMaxAmount = 1000000;
  for (auto [field, amount] : {std::pair{"value", &value}, std::pair{"item_cost", &item_cost}})
    if (!(*amount >= 0 && *amount <= kMaxAmount)) {
      Log::fieldError(*this, field, "must be from 0 to 1000000, found " + formatGeneral(*amount) + "; 0 is used");
      *amount = 0;
    }
  if (gm) return;
  gm = Scene::findComponentOn<GameManager>("GameManager");
}

void vHealthItem::setPrompt(const std::string& text, bool interactable) {
  if (buyText) buyText->setText(text);
  if (Button* b = componentOf<Button>(buyButton)) b->setInteractable(interactable);
}

void vHealthItem::offer(const char* prefix) {
  std::string price = formatGeneral(item_cost) + " " + gm->Currency;
  if (gm->cashEarned < item_cost) {
    setPrompt("Need " + price + " to buy", false);
    return;
  }
  setPrompt(prefix + price, true);
  gm->currentItem = this;
}

void vHealthItem::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag("Player") || !gm) return;
  switch (Item_Type) {
    case ItemType::Drink_Item: {
      setActive(buyButton, true);
      ThirdPersonController* c = other.object().getComponent<ThirdPersonController>();
      if (c && c->currentHealth != c->maxHealth)
        offer("Buy Drink for ");
      else
        setPrompt("Health is full !", false);
      break;
    }
    case ItemType::LockPick:
      setActive(buyButton, true);
      offer("Buy LockPick for ");
      break;
    case ItemType::MeleeWeapon:
    case ItemType::ThrowWeapon:
    case ItemType::RangedWeapon:
      // Weapon offers read the player's weapon lists, which arrive with the player's combat code.
      break;
  }
}

void vHealthItem::onTriggerExit(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  setActive(buyButton, false);
  if (buyText) buyText->setText("");
  if (gm) gm->currentItem = nullptr;
}

void vHealthItem::handOver() {
  if (AudioSource* s = getComponent<AudioSource>()) s->play();
  if (Collider* c = getComponent<Collider>()) c->setEnabled(false);
  setActive(buyButton, false);
  if (buyText) buyText->setText("");
  invoke("ActivateItemUse", 1);
}

void vHealthItem::sell(GameManager& gm) {
  switch (Item_Type) {
    case ItemType::Drink_Item: {
      ThirdPersonController* c = gm.playerController();
      if (!c || c->currentHealth >= c->maxHealth) return;
      ++gm.HealthConsumed;
      c->currentHealth += value;
      if (HealthDisplay* display = componentOf<HealthDisplay>(hud)) display->setHealth(c->currentHealth);
      gm.RemoveCash(item_cost);
      handOver();
      if (gm.HealthConsumed == noOfBought) NoOfBought.invoke();
      ThisBought.invoke();
      break;
    }
    case ItemType::LockPick:
      gm.AddLockPick(static_cast<int>(value));
      gm.RemoveCash(item_cost);
      handOver();
      break;
    case ItemType::MeleeWeapon:
    case ItemType::ThrowWeapon:
    case ItemType::RangedWeapon:
      // Weapons are the player's; sold once the player's weapon lists exist.
      Log::warning("UseItem: weapon sales need the player's weapon lists");
      break;
  }
}

void vHealthItem::ActivateItemUse() {
  if (Collider* c = getComponent<Collider>()) c->setEnabled(true);
}

void vHealthItem::reflect(Reflect<vHealthItem>& r) {
  AW_FIELDS(value, Item_Type, item_cost, hud, buyButton, buyText, buyid, ThisBought, NoOfBought, noOfBought);
  AW_OPS(ActivateItemUse);
}

}  // namespace aw
