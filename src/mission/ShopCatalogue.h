// The player's item list as the shop screens read it: every item in order, with its shop
// presentation. The player's item list (a folder above this one) provides it; the shop screens
// (the folder above that) read it.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace aw {

struct Picture;

class ShopCatalogue : public Behaviour {
 public:
  struct Entry {
    std::string itemType;  // the name of the item's kind: "MeleeWeapon", "RangedWeapon" or "ThrowableWeapon"
    const Picture* ItemIcon = nullptr;
    std::string ItemName;
    std::string ItemPrice;
    std::string ItemDescription;
  };
  virtual std::vector<Entry> shopEntries() const = 0;
};

}  // namespace aw
