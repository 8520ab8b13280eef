/*
 * Fills the shop screen at start, from the top down: the root copies a tab button and a list for
 * each configured tab, then fills that list with the catalogue entries of the tab's kind. Each
 * copy is told its id as it is made, and tabs and lists also get a link back to the root. A click
 * on a tab travels the other way, from the button through the root to the lists, of which one is
 * shown at a time. Ids count from 1 but places in TabInfo from 0, so code that crosses between
 * them must convert.
 */
#include "shop/ShopUI.h"

#include "mission/GameManager.h"
#include "mission/ShopCatalogue.h"
#include "mission/UIController.h"
#include "platform/log.h"
#include "platform/widgets.h"

namespace aw {

namespace {
// Text widgets are optional: an empty reference is passed over, so a layout may leave out a title
// or a description.
void setText(const Ref<Text>& text, const std::string& value) {
  if (Text* t = text.get()) t->setText(value);
}
// A copy of a template under a parent, at scale 1, with the component it must carry; null (and
// a warning naming the owner) when the template does not carry it.
template <class T>
T* copyUnder(const Template& tmpl, Transform& parent, const Behaviour& owner) {
  SceneObject* copy = Scene::instantiate(tmpl, &parent);
  // A failed copy gives null without a message; only a copy that lacks its component is logged.
  // Callers must check for null in both cases.
  if (!copy) return nullptr;
  copy->transform().setLocalScale(Vec3::one());
  T* part = copy->getComponent<T>();
  if (!part)
    Log::warning(owner.typeName() + " on " + owner.object().path() + ": template '" + tmpl.name + "' carries no " +
                 (TypeSlot<T>::info ? TypeSlot<T>::info->name : "such component"));
  return part;
}
// Copies made one after another (a strip's tabs, a list's items) stand in a row: each after the
// first to the right of the one before, kRowGap pixels apart, where its template places the first.
constexpr float kRowGap = 10;
// The shift is added to the template's own position, so index 0 stays put. With a width of 150,
// index 2 moves 2 * (150 + 10) = 320 to the right. A copy without a RectTransform is left where it
// is.
void placeInRow(SceneObject& copy, std::size_t index) {
  if (RectTransform* r = copy.getComponent<RectTransform>())
    r->anchoredPosition.x += static_cast<float>(index) * (r->rect().width + kRowGap);
}
}  // namespace

void TabViewInfo::reflect(Reflect<TabViewInfo>& r) { AW_FIELDS(TabName, TabItemType, ButtonTypeTemplate); }
void Shop::reflect(Reflect<Shop>& r) { AW_FIELDS(ShopTypeName, NumberOfShopTabs); }
void ShopManager::reflect(Reflect<ShopManager>&) {}
void VirtualShop::reflect(Reflect<VirtualShop>&) {}

// ------------------------------------------------------------------------------------ the screen

void ShopUI_Root::validate() {
  if (!PIM) Log::fieldWarning(*this, "PIM", "not set; the shop lists nothing to buy");
}

void ShopUI_Root::start() {
  // Must come before InitializeTabsView: AddTabContent adds no tab while the view has no root to
  // hand on.
  if (ShopUI_TabsView* tabs = TabsView.get()) tabs->ShopRoot = this;
  GM = Scene::findComponentOn<GameManager>("GameManager");
  setText(Header_Title, ShopName);
  if (Image* icon = Footer_CurrencyIcon.get())
    if (GM && GM->uicontroller) icon->sprite = GM->uicontroller->CurrencyImage;
  InitializeTabsView();
}

// Every call copies a new set of tabs and lists and removes none, so it is meant to run once per
// screen. Without PIM the tabs and lists still appear, but the lists are empty.
void ShopUI_Root::InitializeTabsView() {
  std::vector<ShopCatalogue::Entry> items;
  if (PIM) items = PIM->shopEntries();
  for (std::size_t i = 0; i < TabInfo.size(); ++i) {
    // A reference, not a copy: the list stored in it below is what OpenTabItemsView later switches
    // on and off.
    TabViewInfo& tab = TabInfo[i];
    int tabId = static_cast<int>(i) + 1;
    if (TabsView) TabsView->AddTabContent(tab.TabName, tabId);
    // The tab button has been made by now, so a tab without a list template still shows its title.
    if (!ItemsScrollViewTemplate) continue;
    ShopUI_ItemsView* view = copyUnder<ShopUI_ItemsView>(*ItemsScrollViewTemplate, transform(), *this);
    if (!view) continue;
    tab.ItemsScrollView = &view->object();
    view->ItemsViewID = tabId;
    view->ShopRoot = this;
    if (RectTransform* rect = view->getComponent<RectTransform>()) {
      // Offsets are measured from the anchors: the list's lower edge sits 30 above its lower
      // anchor and its upper edge 60 below its upper one.
      rect->setOffsetMin({0, 30});
      rect->setOffsetMax({0, -60});
    }
    view->object().setActive(i == 0);  // the first tab is open at start
    // Entries are matched by the enum member's name, so renaming a member of ItemType also changes
    // which catalogue entries its tab lists.
    const char* kind = enumTable<TabViewInfo::ItemType>().memberName(static_cast<int>(tab.TabItemType));
    for (std::size_t j = 0; j < items.size(); ++j) {
      const ShopCatalogue::Entry& item = items[j];
      if (!kind || item.itemType != kind || !tab.ButtonTypeTemplate || !view->ButtonsContent) continue;
      // The id is the entry's place in the whole catalogue, not in this tab. If entries 0 and 2
      // are of this kind, their buttons stand side by side but carry ids 1 and 3.
      view->ButtonsContent->AddButton(*tab.ButtonTypeTemplate, item.ItemIcon, item.ItemName, item.ItemPrice,
                                      item.ItemDescription, static_cast<int>(j) + 1);
    }
  }
}

// Takes a place in TabInfo, from 0, and not a tab's id. A value outside the list matches no tab
// and so hides all of them.
void ShopUI_Root::OpenTabItemsView(int TabViewID) {
  for (std::size_t i = 0; i < TabInfo.size(); ++i)
    setActive(TabInfo[i].ItemsScrollView, static_cast<int>(i) == TabViewID);
}

void ShopUI_Root::reflect(Reflect<ShopUI_Root>& r) {
  AW_FIELDS(Header_Title, Footer_CurrencyIcon, Footer_CurrencyAmount, TabsView, ItemsScrollViewTemplate, PIM, ShopName,
            TabInfo);
  AW_OPS(InitializeTabsView, OpenTabItemsView);
}

// -------------------------------------------------------------------------------------- the tabs

void ShopUI_TabsView::AddTabContent(const std::string& TabName, int TabID) {
  if (ShopUI_TabsContent* content = TabsContent.get())
    if (ShopUI_Root* root = ShopRoot.get()) content->AddTab(TabName, TabID, *root);
}

void ShopUI_TabsView::reflect(Reflect<ShopUI_TabsView>& r) { AW_FIELDS(TabsContent); }

void ShopUI_TabsContent::AddTab(const std::string& TabName, int TabID, ShopUI_Root& SRoot) {
  ShopRoot = &SRoot;
  if (!TabButtonTemplate) return;
  ShopUI_TabButton* tab = copyUnder<ShopUI_TabButton>(*TabButtonTemplate, transform(), *this);
  if (!tab) return;
  // The size is read before the push, so it is the number of tabs already standing: 0 for the
  // first, which keeps the template's place.
  placeInRow(tab->object(), TabButtons.size());
  TabButtons.push_back(&tab->object());
  tab->Tab_ID = TabID;
  setText(tab->TabTitle, TabName);
  tab->ShopRoot = &SRoot;
}

void ShopUI_TabsContent::reflect(Reflect<ShopUI_TabsContent>& r) { AW_FIELDS(TabButtonTemplate); }

void ShopUI_TabButton::start() {
  if (Button* button = getComponent<Button>())
    button->addListener(*this, [this] {
      // The root and the id are read at the click, not when the listener is added. Tab_ID 1 opens
      // place 0.
      if (ShopUI_Root* root = ShopRoot.get()) root->OpenTabItemsView(Tab_ID - 1);
    });
}

void ShopUI_TabButton::reflect(Reflect<ShopUI_TabButton>& r) { AW_FIELDS(TabTitle); }

// ------------------------------------------------------------------------------------- the lists

void ShopUI_ItemsView::AddButtonContent(const Template& ButtonTemplate, const Picture* Icon, const std::string& Name,
                                        const std::string& Price, const std::string& Desc, int ButtonID) {
  if (ShopUI_ItemsContent* content = ButtonsContent.get())
    content->AddButton(ButtonTemplate, Icon, Name, Price, Desc, ButtonID);
}

void ShopUI_ItemsView::reflect(Reflect<ShopUI_ItemsView>& r) { AW_FIELDS(ButtonsContent); }

void ShopUI_ItemsContent::AddButton(const Template& ButtonTemplate, const Picture* Icon, const std::string& Name,
                                    const std::string& Price, const std::string& Desc, int ButtonID) {
  ShopUI_ItemButton* button = copyUnder<ShopUI_ItemButton>(ButtonTemplate, transform(), *this);
  if (!button) return;
  // Counts only the buttons of this list, so each tab's row starts at the template's place
  // whatever the other tabs hold.
  placeInRow(button->object(), ItemButtons.size());
  ItemButtons.push_back(&button->object());
  button->SetUp(ButtonID, Icon, Name, Price, Desc);
}

void ShopUI_ItemsContent::reflect(Reflect<ShopUI_ItemsContent>&) {}

void ShopUI_ItemButton::SetUp(int ButtonID, const Picture* Icon, const std::string& Name, const std::string& Price,
                              const std::string& Desc) {
  Button_ID = ButtonID;
  // An entry without a picture clears the one the template came with.
  if (Image* icon = ItemIcon.get()) icon->sprite = Icon;
  setText(ItemName, Name);
  setText(ItemPrice, Price);
  setText(ItemDescription, Desc);
}

void ShopUI_ItemButton::reflect(Reflect<ShopUI_ItemButton>& r) {
  AW_FIELDS(itemButtonType, ItemButton, ItemIcon, ItemName, ItemPrice, ItemDescription);
}

}  // namespace aw
