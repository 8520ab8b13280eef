/*
 * Runs a shop point that sells drinks, lock picks or weapons from a trigger volume. When the
 * player enters, the point shows its button with a price or a refusal, and an affordable offer is
 * stored as the game manager's currentItem. sell() then makes the trade and handOver() closes the
 * collider until ActivateItemUse() opens it again. Leaving the volume hides the prompt and clears
 * currentItem.
 */
#include "player/vHealthItem.h"

#include <utility>

#include "mission/GameManager.h"
#include "mission/NumberText.h"
#include "platform/character.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sound.h"
#include "platform/widgets.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"

namespace aw {

void vHealthItem::onEnable() {
  // A sale adds `value` (health, or a number of lock picks) and takes `item_cost` in cash.
  constexpr float kMaxAmount = 1000000;
  // The range test is written as a negation so that NaN, which fails both comparisons, is also
  // replaced by 0.
  for (auto [field, amount] : {std::pair{"value", &value}, std::pair{"item_cost", &item_cost}})
    if (!(*amount >= 0 && *amount <= kMaxAmount)) {
      Log::fieldError(*this, field, "must be from 0 to 1000000, found " + formatGeneral(*amount) + "; 0 is used");
      *amount = 0;
    }
  // A point enabled again already has its manager, so the lookup and the name warning below are
  // not repeated. The amounts above are checked on every enable.
  if (gm) return;
  gm = Scene::findComponentOn<GameManager>("GameManager");
  // Said at once rather than at a sale that hands the weapon over for nothing.
  if (const char* word = saleWord(); word && !namedForSale())
    Log::warning("vHealthItem on " + object().path() + ": a " +
                 enumTable<ItemType>().memberName(static_cast<int>(Item_Type)) +
                 " point sells only when its name holds \"" + word + "\"");
}

namespace {
// A drink sells only to a player below his maximum health; the offer follows the same rule.
bool wantsDrink(const ThirdPersonController* c) { return c && c->currentHealth < c->maxHealth; }
}  // namespace

// The text and the button are each optional; a missing one is skipped.
void vHealthItem::setPrompt(const std::string& text, bool interactable) {
  if (buyText) buyText->setText(text);
  if (Button* b = componentOf<Button>(buyButton)) b->setInteractable(interactable);
}

// Reads gm without a check, so a caller must already know that the manager was found;
// onTriggerEnter() tests it first.
std::string vHealthItem::price() const { return formatGeneral(item_cost) + " " + gm->Currency; }

// A refusal also writes the prompt: when this returns false, the button is already disabled and
// shows the price needed, so the caller just stops. Cash equal to the cost is enough.
bool vHealthItem::canPay() {
  if (gm->cashEarned >= item_cost) return true;
  setPrompt("Need " + price() + " to buy", false);
  return false;
}

// Records the point as currentItem only after the price check, so an offer the player cannot
// afford never replaces the item held there.
void vHealthItem::offer(const char* prefix) {
  if (!canPay()) return;
  setPrompt(prefix + price(), true);
  gm->currentItem = this;
}

// Shared lookup for the three weapon lists, chosen by a pointer to a PlayerScript member. With
// three weapons, buyid 0 to 2 can succeed, while 3, -1 or an empty entry logs a warning and gives
// null. The result points at a weapon in the player's list, so changes made through it reach the
// player's own weapon.
template <class W>
W* vHealthItem::weaponIn(const GameManager& manager, std::vector<Ref<W>> PlayerScript::*list,
                         const char* listName) const {
  PlayerScript* ps = componentOf<PlayerScript>(manager.player);
  std::string where = "vHealthItem on " + object().path() + ": ";
  if (!ps) {
    Log::warning(where + "the player has no PlayerScript to sell a weapon to");
    return nullptr;
  }
  const std::vector<Ref<W>>& weapons = ps->*list;
  if (buyid >= 0 && static_cast<std::size_t>(buyid) < weapons.size() && weapons[static_cast<std::size_t>(buyid)])
    return weapons[static_cast<std::size_t>(buyid)].get();
  Log::warning(where + "buyid " + std::to_string(buyid) + " names no weapon of the player's " + listName + " (" +
               std::to_string(weapons.size()) + " long)");
  return nullptr;
}

PlayerAttackCheck* vHealthItem::meleeWeapon(const GameManager& manager) const {
  return weaponIn(manager, &PlayerScript::MeleeWeaponMeshes, "MeleeWeaponMeshes");
}

PlayerWeaponScript* vHealthItem::stockedWeapon(const GameManager& manager) const {
  if (Item_Type == ItemType::ThrowWeapon)
    return weaponIn(manager, &PlayerScript::ThrowWeaponMeshes, "ThrowWeaponMeshes");
  return weaponIn(manager, &PlayerScript::RangedWeaponMeshes, "RangedWeaponMeshes");
}

// Counts the reopening window down by one per physics step: 2 becomes 1 for the step whose enters
// are ignored, then 0, after which enters count again.
void vHealthItem::fixedUpdate() {
  if (reopening_ > 0) --reopening_;
}

void vHealthItem::onTriggerEnter(Collider& other) {
  // While reopening_ is 1, a player already standing in the volume gets no new offer; he has to
  // leave and come back.
  if (!other.object().compareTag("Player") || !gm || reopening_ == 1) return;
  switch (Item_Type) {
    case ItemType::Drink_Item: {
      setActive(buyButton, true);
      if (wantsDrink(other.object().getComponent<ThirdPersonController>()))
        offer("Buy Drink for ");
      else
        setPrompt("Health is full !", false);
      break;
    }
    case ItemType::LockPick:
      setActive(buyButton, true);
      offer("Buy LockPick for ");
      break;
    case ItemType::MeleeWeapon: {
      PlayerAttackCheck* w = meleeWeapon(*gm);
      // A buyid that names no weapon leaves the button as it was, so nothing is offered.
      if (!w) break;
      setActive(buyButton, true);
      if (w->isAvailable)
        setPrompt("Weapon already have", false);
      else
        offer("Buy for ");
      break;
    }
    case ItemType::ThrowWeapon:
    case ItemType::RangedWeapon: {
      PlayerWeaponScript* w = stockedWeapon(*gm);
      if (!w) break;
      setActive(buyButton, true);
      if (!canPay()) break;
      if (w->isAvailable && w->roundLeft == w->maxRounds)
        setPrompt("Rounds Full", false);
      else if (w->isAvailable)
        setPrompt("Refill for " + formatGeneral(item_cost * 0.5f), true);
      else
        setPrompt("Buy for " + price(), true);
      // Set here directly because this case writes its own prompts instead of going through
      // offer().
      gm->currentItem = this;
      break;
    }
  }
}

void vHealthItem::onTriggerExit(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  setActive(buyButton, false);
  if (buyText) buyText->setText("");
  if (gm) gm->currentItem = nullptr;
}

// Closes the point after a sale. The prompt is cleared here as well as in onTriggerExit(), so
// hiding it does not depend on an exit being reported for the disabled collider. ActivateItemUse
// is requested by name, so the string must follow the operation listed in reflect().
void vHealthItem::handOver() {
  if (AudioSource* s = getComponent<AudioSource>()) s->play();
  if (Collider* c = getComponent<Collider>()) c->setEnabled(false);
  setActive(buyButton, false);
  if (buyText) buyText->setText("");
  invoke("ActivateItemUse", 1);
}

// Inside this method gm is the manager passed in, which hides the member of the same name.
void vHealthItem::sell(GameManager& gm) {
  switch (Item_Type) {
    case ItemType::Drink_Item: {
      ThirdPersonController* c = gm.playerController();
      // Health is tested again at the moment of sale, since it may have changed after the offer. A
      // missing controller or full health ends the sale with no cash taken and the point still
      // open.
      if (!wantsDrink(c)) return;
      ++gm.HealthConsumed;
      c->currentHealth += value;
      if (HealthDisplay* display = componentOf<HealthDisplay>(hud)) display->setHealth(c->currentHealth);
      gm.RemoveCash(item_cost);
      handOver();
      // The count lives in the manager, not in this point, and the test is for equality: with
      // noOfBought at 3, the drink that brings the count to 3 fires NoOfBought and the fourth does
      // not. ThisBought fires for every drink sold.
      if (gm.HealthConsumed == noOfBought) NoOfBought.invoke();
      ThisBought.invoke();
      break;
    }
    case ItemType::LockPick:
      // The cast drops any fraction, so a value of 2.9 adds 2 lock picks.
      gm.AddLockPick(static_cast<int>(value));
      gm.RemoveCash(item_cost);
      handOver();
      break;
    case ItemType::MeleeWeapon:
      handOver();
      if (!namedForSale()) break;
      if (PlayerAttackCheck* w = meleeWeapon(gm)) {
        w->isAvailable = true;
        gm.RemoveCash(item_cost);
      }
      break;
    case ItemType::ThrowWeapon:
    case ItemType::RangedWeapon:
      handOver();
      if (!namedForSale()) break;
      if (PlayerWeaponScript* w = stockedWeapon(gm)) {
        // An owned weapon is refilled at half price.
        gm.RemoveCash(w->isAvailable ? item_cost * 0.5f : item_cost);
        // Must follow the payment, which reads isAvailable to choose the price. At a cost of 300
        // the first purchase takes 300 and a later refill 150; setting the flag earlier would
        // charge 150 for both.
        w->isAvailable = true;
        w->roundLeft = w->maxRounds;
      }
      break;
  }
}

// A weapon point sells only when its object's name carries the word of its kind (case-sensitive).
const char* vHealthItem::saleWord() const {
  switch (Item_Type) {
    case ItemType::MeleeWeapon: return "melee";
    case ItemType::ThrowWeapon: return "throwable";
    case ItemType::RangedWeapon: return "ranged";
    default: return nullptr;
  }
}

// The word may stand anywhere in the name: a melee point called "shop_melee_2" passes, while
// "Shop_Melee_2" does not. Drinks and lock picks have no word and give false, and sell() does not
// ask for them.
bool vHealthItem::namedForSale() const {
  const char* word = saleWord();
  return word && object().name().find(word) != std::string::npos;
}

void vHealthItem::ActivateItemUse() {
  Collider* c = getComponent<Collider>();
  // An already enabled collider means the point is open, so a repeated call does not start another
  // window of ignored enters.
  if (!c || c->enabled()) return;
  c->setEnabled(true);
  // The window spans the next physics step: counted down before it, its enters are the standers'.
  reopening_ = 2;
}

void vHealthItem::reflect(Reflect<vHealthItem>& r) {
  AW_FIELDS(value, Item_Type, item_cost, hud, buyButton, buyText, buyid, ThisBought, NoOfBought, noOfBought);
  AW_OPS(ActivateItemUse);
}

}  // namespace aw
