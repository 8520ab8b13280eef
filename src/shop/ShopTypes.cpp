/*
 * Adds the shop screen's widget behaviours, together with ShopManager and VirtualShop, to the
 * global type registry.
 */
#include "shop/ShopTypes.h"

#include "platform/reflection.h"
#include "shop/ShopUI.h"

namespace aw {

void registerShopTypes() {
  TypeRegistry::global()
      .addAll<ShopUI_Root, ShopUI_TabsView, ShopUI_TabsContent, ShopUI_TabButton, ShopUI_ItemsView, ShopUI_ItemsContent,
              ShopUI_ItemButton, ShopManager, VirtualShop>();
}

}  // namespace aw
