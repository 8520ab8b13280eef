// A shop screen's root as the mission's screen controller sees it: the footer text that shows the
// player's balance. The shop screens live in the shop folder, above this one, and derive from it.
#pragma once

#include "platform/scene.h"

namespace aw {

class Text;

class ShopScreen : public Behaviour {
 public:
  // The footer's amount text, or null when the screen has none.
  virtual Text* footerCurrencyAmount() const = 0;
};

}  // namespace aw
