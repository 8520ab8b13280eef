// The tabbed shop screen, built at mission start from the player's item list: one tab per
// configured item kind, each with a list of item buttons (icon, name, price, description). One
// class per widget; buying happens at the shop points, not here.
#pragma once

#include <string>
#include <vector>

#include "mission/ShopScreen.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Button;
class GameManager;
class Image;
class ShopCatalogue;
class Text;
struct Picture;
class ShopUI_TabsView;
class ShopUI_TabsContent;
class ShopUI_ItemsContent;

// One configured tab (record).
struct TabViewInfo {
  AW_RECORD(TabViewInfo)
  AW_ENUM(ItemType, 0, MeleeWeapon, RangedWeapon, ThrowableWeapon)

  std::string TabName;
  ItemType TabItemType = ItemType::MeleeWeapon;
  const Template* ButtonTypeTemplate = nullptr;  // carries a ShopUI_ItemButton
  Ref<SceneObject> ItemsScrollView;              // run time: this tab's list
};

// Plain records and behaviours of the shop that carry no behaviour of their own.
struct Shop {
  AW_RECORD(Shop)
  std::string ShopTypeName;
  int NumberOfShopTabs = 0;
};
class ShopManager : public Behaviour {
  AW_TYPE(ShopManager, Behaviour)
};
class VirtualShop : public Behaviour {
  AW_TYPE(VirtualShop, Behaviour)
};

class ShopUI_Root : public ShopScreen {
  AW_TYPE(ShopUI_Root, Behaviour)
 public:
  Ref<GameManager> GM;  // run time
  Ref<Text> Header_Title;
  Ref<Image> Footer_CurrencyIcon;
  Ref<Text> Footer_CurrencyAmount;  // written by the mission's screen controller
  Ref<ShopUI_TabsView> TabsView;
  const Template* ItemsScrollViewTemplate = nullptr;  // carries a ShopUI_ItemsView and a RectTransform
  Ref<ShopCatalogue> PIM;                             // the player's item list
  std::string ShopName;
  std::vector<TabViewInfo> TabInfo;

  void validate() override;
  void start() override;
  Text* footerCurrencyAmount() const override { return Footer_CurrencyAmount.get(); }

  void InitializeTabsView();
  void OpenTabItemsView(int TabViewID);
};

class ShopUI_TabsView : public Behaviour {
  AW_TYPE(ShopUI_TabsView, Behaviour)
 public:
  Ref<ShopUI_TabsContent> TabsContent;
  Ref<ShopUI_Root> ShopRoot;  // run time

  void AddTabContent(const std::string& TabName, int TabID);
};

class ShopUI_TabsContent : public Behaviour {
  AW_TYPE(ShopUI_TabsContent, Behaviour)
 public:
  const Template* TabButtonTemplate = nullptr;  // carries a Button and a ShopUI_TabButton
  std::vector<Ref<SceneObject>> TabButtons;     // run time
  Ref<ShopUI_Root> ShopRoot;                    // run time

  void AddTab(const std::string& TabName, int TabID, ShopUI_Root& SRoot);
};

class ShopUI_TabButton : public Behaviour {
  AW_TYPE(ShopUI_TabButton, Behaviour)
 public:
  int Tab_ID = 0;  // run time, from 1
  Ref<Text> TabTitle;
  Ref<ShopUI_Root> ShopRoot;  // run time

  void start() override;
};

class ShopUI_ItemsView : public Behaviour {
  AW_TYPE(ShopUI_ItemsView, Behaviour)
 public:
  int ItemsViewID = 0;  // run time, from 1
  Ref<ShopUI_ItemsContent> ButtonsContent;
  Ref<ShopUI_Root> ShopRoot;  // run time

  void AddButtonContent(const Template& ButtonTemplate, const Picture* Icon, const std::string& Name,
                        const std::string& Price, const std::string& Desc, int ButtonID);
};

class ShopUI_ItemsContent : public Behaviour {
  AW_TYPE(ShopUI_ItemsContent, Behaviour)
 public:
  std::vector<Ref<SceneObject>> ItemButtons;  // run time

  void AddButton(const Template& ButtonTemplate, const Picture* Icon, const std::string& Name, const std::string& Price,
                 const std::string& Desc, int ButtonID);
};

class ShopUI_ItemButton : public Behaviour {
  AW_TYPE(ShopUI_ItemButton, Behaviour)
 public:
  AW_ENUM(ItemButtonType, 0, BuyItemButton, RepairItemButton, UpgradeItemButton)

  int Button_ID = 0;  // run time: the item's place in the player's list, from 1
  ItemButtonType itemButtonType = ItemButtonType::BuyItemButton;
  Ref<Button> ItemButton;
  Ref<Image> ItemIcon;
  Ref<Text> ItemName;
  Ref<Text> ItemPrice;
  Ref<Text> ItemDescription;

  void SetUp(int ButtonID, const Picture* Icon, const std::string& Name, const std::string& Price,
             const std::string& Desc);
};

}  // namespace aw
