// What a shop point offers to the mission manager's sale. Shop points live in the player folder,
// above this one; the sale (`GameManager::UseItem`) hands the item the manager to sell through.
#pragma once

#include "platform/scene.h"

namespace aw {

class GameManager;

class ShopItem : public Behaviour {
 public:
  // Takes the price, hands the item over and fires the item's own lists.
  virtual void sell(GameManager& gm) = 0;
};

}  // namespace aw
