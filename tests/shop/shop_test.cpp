// The tabbed shop screen: tabs from scene data, item buttons from the player's item list under
// the tab of their kind, one list shown at a time, and the footer's balance.
#include <gtest/gtest.h>

#include "mission/ShopCatalogue.h"
#include "mission/UIController.h"
#include "platform/widgets.h"
#include "shop/ShopUI.h"
#include "support/fixture.h"

namespace aw {
namespace {

// The player's item list as a test gives it.
struct TestCatalogue : ShopCatalogue {
  // Static because the engine makes the component from the scene's JSON, so a test has no instance
  // to fill before loading. Shop::SetUp puts the list back before each test.
  static inline std::vector<Entry> entries;
  std::vector<Entry> shopEntries() const override { return entries; }
};

// Pairs of content path and file text. The ids inside a template tie its component fields to its
// own children. Some values differ on purpose from what the tests expect, such as the list's scale
// of 0.5, to show that the shop sets them itself. PlainButton has no ShopUI_ItemButton, for the
// test of that error.
const char* kTemplates[][2] = {
    {"templates/TabButton.json", R"({"name":"TabButton","components":[
      {"type":"RectTransform","anchoredPosition":[5,0],"sizeDelta":[100,30]},{"type":"Button"},
      {"type":"ShopUI_TabButton","TabTitle":"title"}],"children":[{"id":"title","name":"TabTitle","components":[{"type":"Text"}]}]})"},
    {"templates/ItemsScrollView.json", R"({"name":"ItemsScrollView","scale":[0.5,0.5,0.5],"components":[
      {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
      {"type":"ShopUI_ItemsView","ButtonsContent":"content"}],
      "children":[{"id":"content","name":"Content","components":[{"type":"ShopUI_ItemsContent"}]}]})"},
    {"templates/ItemButton.json", R"({"id":"button","name":"ItemButton","components":[
      {"type":"RectTransform","sizeDelta":[120,50]},{"type":"Button"},
      {"type":"ShopUI_ItemButton","ItemButton":"button","ItemIcon":"icon","ItemName":"name","ItemPrice":"price",
       "ItemDescription":"desc"}],"children":[{"id":"icon","name":"Icon","components":[{"type":"Image"}]},
      {"id":"name","name":"Name","components":[{"type":"Text"}]},{"id":"price","name":"Price","components":[{"type":"Text"}]},
      {"id":"desc","name":"Description","components":[{"type":"Text"}]}]})"},
    {"templates/PlainButton.json", R"({"name":"PlainButton","components":[{"type":"Button"}]})"},
    {"assets.json", R"({"images":[{"name":"coin"},{"name":"bat"},{"name":"pistol"}]})"}};

// `tabs` goes in unquoted as the value of TabInfo, so it must be a whole JSON array, "[]" for
// none. The shop starts with four children: header, icon, amount and tabs view. One test counts on
// that number.
std::string shopScene(const std::string& tabs) {
  return R"({"objects":[
    {"name":"GameManager","components":[{"type":"GameManager","player":"catalogue","uicontroller":"ui","Currency":"$"}]},
    {"id":"ui","name":"UIController","components":[{"type":"UIController","isShop":true,"Shops":["shop"],
      "CurrencyImage":"coin"}]},
    {"id":"catalogue","name":"Player","components":[{"type":"TestCatalogue"}]},
    {"id":"shop","name":"WeaponShop","components":[{"type":"RectTransform"},{"type":"ShopUI_Root",
      "Header_Title":"header","Footer_CurrencyIcon":"icon","Footer_CurrencyAmount":"amount","TabsView":"tabs",
      "ItemsScrollViewTemplate":"ItemsScrollView","PIM":"catalogue","ShopName":"Weapons","TabInfo":)" +
         tabs + R"(}],
     "children":[{"id":"header","name":"Header","components":[{"type":"Text"}]},
       {"id":"icon","name":"CurrencyIcon","components":[{"type":"Image"}]},
       {"id":"amount","name":"CurrencyAmount","components":[{"type":"Text"}]},
       {"id":"tabs","name":"TabsView","components":[{"type":"ShopUI_TabsView","TabsContent":"tabsContent"}],
        "children":[{"id":"tabsContent","name":"TabsContent","components":[{"type":"ShopUI_TabsContent",
          "TabButtonTemplate":"TabButton"}]}]}]}]})";
}

// The third tab gives its kind as a number and the others by name, so both spellings are covered.
// The tests expect 2 to select the "ThrowableWeapon" item.
constexpr const char* kThreeTabs = R"([
  {"TabName":"Melee","TabItemType":"MeleeWeapon","ButtonTypeTemplate":"ItemButton"},
  {"TabName":"Guns","TabItemType":"RangedWeapon","ButtonTypeTemplate":"ItemButton"},
  {"TabName":"Throwables","TabItemType":2,"ButtonTypeTemplate":"ItemButton"}])";

// Loads the shop scene and runs a frame in its constructor, so a test can look at the built screen
// at once. The item list and the TestCatalogue type must be in place before one is made.
struct ShopScreenFixture : test::SceneFixture {
  explicit ShopScreenFixture(const std::string& tabs)
      : SceneFixture({shopScene(tabs)}, [] {
          // The base class takes a map, and it is built before this class's own members, so the
          // table is converted inside the initializer.
          std::map<std::string, std::string> files;
          for (auto& [name, text] : kTemplates) files[name] = text;
          return files;
        }()) {
    EXPECT_TRUE(load());
    // The components get their first frame here, before any test reads what they built.
    runFrame();
    root = &component<ShopUI_Root>("WeaponShop");
  }
  // `tab` is an index from 0, while the ids on buttons and lists count from 1. An index past the
  // last tab throws.
  ShopUI_ItemsView& view(std::size_t tab) {
    return *root->TabInfo.at(tab).ItemsScrollView->getComponent<ShopUI_ItemsView>();
  }
  // "id:name:price:description" of each item button of a tab's list.
  std::vector<std::string> buttons(std::size_t tab) {
    std::vector<std::string> out;
    // Follows the order of the buttons in the list, so comparing the result checks order as well
    // as content.
    for (auto& b : view(tab).ButtonsContent->ItemButtons) {
      auto& item = *b->getComponent<ShopUI_ItemButton>();
      out.push_back(std::to_string(item.Button_ID) + ":" + item.ItemName->text() + ":" + item.ItemPrice->text() + ":" +
                    item.ItemDescription->text());
    }
    return out;
  }
  // One flag per tab in TabInfo order. A tab that has no list counts as hidden.
  std::vector<bool> shown() {
    std::vector<bool> out;
    for (auto& tab : root->TabInfo) out.push_back(tab.ItemsScrollView && tab.ItemsScrollView->activeSelf());
    return out;
  }
  // Borrowed from the scene, so it is good only while that scene stays loaded.
  ShopUI_Root* root;
};

class Shop : public ::testing::Test {
 protected:
  // Runs before the test body, where the fixtures are made, so the type name in the scene's JSON
  // is known by the time it loads.
  void SetUp() override {
    TypeRegistry::global().add<TestCatalogue, Behaviour>("TestCatalogue");
    // The two melee items are kept apart to show that numbering follows the whole list, and
    // "Armour" is a kind that no tab asks for.
    TestCatalogue::entries = {{"MeleeWeapon", nullptr, "Bat", "$100", "Heavy"},
                              {"RangedWeapon", nullptr, "Pistol", "$250", "Six rounds"},
                              {"MeleeWeapon", nullptr, "Knife", "$80", "Quick"},
                              {"ThrowableWeapon", nullptr, "Blades", "$40", "Three"},
                              {"Armour", nullptr, "Vest", "$300", "Not sold here"}};
  }
};

TEST_F(Shop, ListsThePlayersItemsUnderTheTabOfTheirKindWithTheirPrices) {
  ShopScreenFixture f(kThreeTabs);
  EXPECT_EQ(f.component<Text>("Header").text(), "Weapons");
  EXPECT_EQ(f.component<Image>("CurrencyIcon").sprite, f.component<UIController>("UIController").CurrencyImage);
  // The scene supplies only the sign, which is written after the number.
  EXPECT_EQ(f.component<Text>("CurrencyAmount").text(), "500$") << "the mission's starting cash reaches the footer";

  auto& tabs = f.component<ShopUI_TabsContent>("TabsContent");
  // Stops here on a wrong count, as the loop below indexes three buttons.
  ASSERT_EQ(tabs.TabButtons.size(), 3u);
  const char* titles[] = {"Melee", "Guns", "Throwables"};
  for (int i = 0; i < 3; ++i) {
    auto& tab = *tabs.TabButtons[static_cast<std::size_t>(i)]->getComponent<ShopUI_TabButton>();
    // A tab's button and its list carry the same number, one more than the tab's index.
    EXPECT_EQ(tab.Tab_ID, i + 1);
    EXPECT_EQ(tab.TabTitle->text(), titles[i]);
    EXPECT_EQ(tab.ShopRoot.get(), f.root);
    EXPECT_EQ(f.view(static_cast<std::size_t>(i)).ItemsViewID, i + 1);
    EXPECT_EQ(f.view(static_cast<std::size_t>(i)).ShopRoot.get(), f.root);
  }
  // The ids are places in the player's whole list, counted from 1: Knife is the second melee item
  // but the third entry, so it gets 3.
  EXPECT_EQ(f.buttons(0), (std::vector<std::string>{"1:Bat:$100:Heavy", "3:Knife:$80:Quick"}));
  EXPECT_EQ(f.buttons(1), (std::vector<std::string>{"2:Pistol:$250:Six rounds"}));
  EXPECT_EQ(f.buttons(2), (std::vector<std::string>{"4:Blades:$40:Three"})) << "an item of no tab's kind is on none";
  EXPECT_EQ(f.shown(), (std::vector<bool>{true, false, false})) << "the first tab is open at start";

  // Each list fills the root between a footer of 30 and a header of 60, at scale 1.
  auto& list = *f.view(1).getComponent<RectTransform>();
  EXPECT_EQ(list.offsetMin().x, 0);
  EXPECT_EQ(list.offsetMin().y, 30);
  EXPECT_EQ(list.offsetMax().x, 0);
  // offsetMax is measured from the upper right anchor, so a gap of 60 below the top edge is -60.
  EXPECT_EQ(list.offsetMax().y, -60);
  // The template's own scale is 0.5, so this shows that it was reset.
  EXPECT_EQ(f.view(1).transform().localScale().x, 1);
  // Lists hang directly under the root, beside the tabs view and not inside it.
  EXPECT_EQ(f.view(1).object().parent(), &f.root->object());
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST_F(Shop, TabsAndTheItemsOfAListStandInARowTenPixelsApart) {
  ShopScreenFixture f(kThreeTabs);
  auto x = [](const Ref<SceneObject>& o) { return o->getComponent<RectTransform>()->anchoredPosition.x; };
  std::vector<float> tabs, items;
  for (auto& t : f.component<ShopUI_TabsContent>("TabsContent").TabButtons) tabs.push_back(x(t));
  for (auto& b : f.view(0).ButtonsContent->ItemButtons) items.push_back(x(b));
  // Each step is the template's width plus the gap: 5, then 5 + 100 + 10 = 115, then 225.
  EXPECT_EQ(tabs, (std::vector<float>{5, 115, 225})) << "from where the template places the first";
  // The item template gives no position, so its row starts at 0, and the next is at 120 + 10 =
  // 130.
  EXPECT_EQ(items, (std::vector<float>{0, 130}));
  EXPECT_EQ(x(f.view(1).ButtonsContent->ItemButtons[0]), 0) << "each list starts its own row";
}

TEST_F(Shop, ATabButtonShowsItsOwnListAndHidesTheOthers) {
  ShopScreenFixture f(kThreeTabs);
  auto& tabs = f.component<ShopUI_TabsContent>("TabsContent");
  // Pressing the button tests its click wiring as well as the switch itself.
  tabs.TabButtons[1]->getComponent<Button>()->press();  // Tab_ID 2
  EXPECT_EQ(f.shown(), (std::vector<bool>{false, true, false}));
  tabs.TabButtons[2]->getComponent<Button>()->press();
  EXPECT_EQ(f.shown(), (std::vector<bool>{false, false, true}));
  // This call takes the index from 0, not the Tab_ID: 0 brings back the first list.
  f.root->OpenTabItemsView(0);
  EXPECT_EQ(f.shown(), (std::vector<bool>{true, false, false}));
}

TEST_F(Shop, NoTabsLeaveHeaderAndFooterAndTwoTabsOfOneKindListTheSameItems) {
  {
    // The inner block destroys this fixture before the next is made, so two engines never exist at
    // once here.
    ShopScreenFixture f("[]");
    EXPECT_EQ(f.component<Text>("Header").text(), "Weapons");
    EXPECT_TRUE(f.component<ShopUI_TabsContent>("TabsContent").TabButtons.empty());
    // These are the four children from the scene. A list would be a fifth, since lists are
    // parented to the root.
    EXPECT_EQ(f.object("WeaponShop").transform().childCount(), 4u) << "no lists were made";
  }
  ShopScreenFixture f(R"([{"TabName":"A","TabItemType":"MeleeWeapon","ButtonTypeTemplate":"ItemButton"},
                          {"TabName":"B","TabItemType":"MeleeWeapon","ButtonTypeTemplate":"ItemButton"}])");
  // Listing an item under one tab doesn't use it up, and the compared text includes the ids, so
  // both tabs show the same numbers.
  EXPECT_EQ(f.buttons(0), f.buttons(1));
  // Keeps the comparison above from passing on two empty lists.
  EXPECT_EQ(f.buttons(1).size(), 2u);
}

// The list itself is still made, only without buttons, although two items match the tab's kind.
// The message is looked for as a part of the diagnostics, so other text around it does no harm.
TEST_F(Shop, AButtonTemplateWithoutAnItemButtonIsReportedAndSkipped) {
  ShopScreenFixture f(R"([{"TabName":"Melee","TabItemType":"MeleeWeapon","ButtonTypeTemplate":"PlainButton"}])");
  EXPECT_TRUE(f.view(0).ButtonsContent->ItemButtons.empty());
  EXPECT_NE(f.diagnostics.str().find("template 'PlainButton' carries no ShopUI_ItemButton"), std::string::npos)
      << f.diagnostics.str();
}

}  // namespace
}  // namespace aw
