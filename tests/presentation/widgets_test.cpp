// Widgets: the canvas's rectangles, button and toggle clicks by name and by pointer, text tracing.
#include "platform/widgets.h"

#include <gtest/gtest.h>

#include <functional>

#include "probe.h"

namespace aw {
namespace {

using test::countEvents;
using test::Probe;
using test::SceneFixture;

// On the default 1024 x 576 screen: a full-screen "Back" button under a 200 x 100 "Play" button in
// the middle, and a full-screen button inside a panel folded to nothing.
const char* kButtons = R"({"objects":[
  {"id":"probe","name":"Probe","components":[{"type":"Probe"}]},
  {"name":"Canvas","children":[
    {"name":"Back","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
      {"type":"Button","onClick":[{"target":"probe","type":"Probe","op":"Pong"}]}]},
    {"name":"Play","components":[{"type":"RectTransform","sizeDelta":[200,100]},
      {"type":"Button","onClick":[{"target":"probe","type":"Probe","op":"Ping"}]}]},
    {"name":"Folded","scale":[0,0,1],"children":[
      {"name":"Hidden","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
        {"type":"Button","onClick":[{"target":"probe","type":"Probe","op":"Ping"}]}]}]}]}]})";

// Holds no scene of its own: each test builds a SceneFixture from its own JSON, so clicks, traced
// events and switched-off objects never carry over from one test to the next.
class Widgets : public ::testing::Test {
 protected:
  // Runs before each test body, so the Probe type is registered by the time a scene whose JSON
  // names it is loaded.
  void SetUp() override { Probe::registerType(); }
};

TEST_F(Widgets, APressReachesOnlyAnInteractableButtonThatIsSwitchedOn) {
  struct Case {
    const char* name;
    // Runs after the load and before the press, since it changes components that exist only once
    // the scene is loaded.
    std::function<void(SceneFixture&)> setup;
    int clicks;
  };
  // The last case switches off Canvas, not Play itself, so it also covers a button that is
  // inactive only through its parent.
  const Case cases[] = {
      {"ready", [](SceneFixture&) {}, 1},
      {"not interactable", [](SceneFixture& f) { f.component<Button>("Play").interactable = false; }, 0},
      {"button switched off", [](SceneFixture& f) { f.component<Button>("Play").setEnabled(false); }, 0},
      {"object switched off", [](SceneFixture& f) { f.object("Canvas").setActive(false); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFixture f({kButtons});
    ASSERT_TRUE(f.load());
    c.setup(f);
    f.component<Button>("Play").press();
    EXPECT_EQ(f.component<Probe>("Probe").calls["Ping"], c.clicks);
    // The traced click must agree with the operation count: a refused press leaves no click event
    // either.
    EXPECT_EQ(countEvents(f, "click", R"("object":"Canvas/Play")"), c.clicks);
  }
}

// Play is 200 x 100 round the centre (512, 288), so it spans x 412 to 612 and y 238 to 338. The
// point (560, 300) is still on it, while (100, 100) lies on Back alone.
TEST_F(Widgets, APointerPressAndReleaseOverOneButtonClicksTheTopmost) {
  struct Case {
    const char* name;
    Vec2 down, up;
    std::function<void(SceneFixture&)> setup;
    int pings, pongs;
  };
  auto none = [](SceneFixture&) {};
  const Case cases[] = {
      {"inside the small button on top", {512, 288}, {560, 300}, none, 1, 0},
      {"beside it, on the one below (the folded panel takes nothing)", {100, 100}, {100, 100}, none, 0, 1},
      {"pressed on one, released on another", {512, 288}, {100, 100}, none, 0, 0},
      {"the top one not interactable still covers the one below",
       {512, 288},
       {512, 288},
       [](SceneFixture& f) { f.component<Button>("Play").interactable = false; },
       0,
       0},
      {"the top one switched off uncovers it",
       {512, 288},
       {512, 288},
       [](SceneFixture& f) { f.object("Play").setActive(false); },
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneFixture f({kButtons});
    ASSERT_TRUE(f.load());
    c.setup(f);
    // Press and release are each followed by a frame, so the two are handled one after the other
    // and not as a single input.
    f.engine->input().pointerDown(c.down);
    f.engine->runFrame();
    f.engine->input().pointerUp(c.up);
    f.engine->runFrame();
    auto& probe = f.component<Probe>("Probe");
    // Both counts are checked in every case, so a click that falls through to Back or reaches both
    // buttons fails too.
    EXPECT_EQ(probe.calls["Ping"], c.pings);
    EXPECT_EQ(probe.calls["Pong"], c.pongs);
  }
}

// A wheel that writes down where the pointer was at each of its moments.
struct Wheel : Behaviour, PointerDragHandler {
  // One entry for each call, in order, such as "down 512,288"; comparing the whole list also
  // catches extra or misplaced calls.
  std::vector<std::string> seen;
  void note(const char* what, Vec2 p) {
    // The casts drop any fraction, which keeps the entries free of decimals; the positions used
    // here are whole numbers.
    seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                   std::to_string(static_cast<int>(p.y)));
  }
  void onWidgetDown(Vec2 p) override { note("down", p); }
  void onWidgetDrag(Vec2 p) override { note("drag", p); }
  void onWidgetUp(Vec2 p) override { note("up", p); }
};

TEST_F(Widgets, AWidgetThatFollowsThePointerGetsItsPositionOnDownDragAndUp) {
  SceneFixture f({kButtons});
  ASSERT_TRUE(f.load());
  // A wheel over the small button, and a second beside it that is never pressed.
  SceneObject& wheelObject = f.object("Play");
  // Play keeps its Button beside the wheel, so one press concerns both: the wheel follows the
  // pointer while the button waits for a release over itself.
  auto& wheel = wheelObject.addComponent<Wheel>();
  SceneObject& other = Scene::create("Other");
  other.addComponent<RectTransform>().anchoredPosition = {-400, 0};
  auto& untouched = other.addComponent<Wheel>();
  auto& input = f.engine->input();
  input.pointerDown({512, 288});
  f.engine->runFrame();
  f.engine->runFrame();  // held still: no drag
  input.pointerMove({600, 300});
  f.engine->runFrame();
  input.pointerMove({900, 20});  // off the widget, still following
  f.engine->runFrame();
  input.pointerUp({950, 10});
  f.engine->runFrame();
  // The pointer is up by now, so this move must add nothing to the list checked below.
  input.pointerMove({10, 10});
  f.engine->runFrame();
  EXPECT_EQ(wheel.seen, (std::vector<std::string>{"down 512,288", "drag 600,300", "drag 900,20", "up 950,10"}));
  EXPECT_TRUE(untouched.seen.empty());
  EXPECT_EQ(f.component<Probe>("Probe").calls["Ping"], 0) << "released elsewhere: no click";

  // A wheel on its own object lies over the button beneath it, as a button would.
  SceneObject& cover = Scene::create("Cover");
  cover.transform().setParent(&f.object("Canvas").transform(), false);
  // Centred like Play but 300 x 300, it covers the whole of the small button, so the press at the
  // centre lies over both.
  cover.addComponent<RectTransform>().sizeDelta = {300, 300};
  auto& top = cover.addComponent<Wheel>();
  input.pointerDown({512, 288});
  f.engine->runFrame();
  input.pointerUp({512, 288});
  f.engine->runFrame();
  // The pointer did not move between the two frames, so no drag comes between down and up.
  EXPECT_EQ(top.seen, (std::vector<std::string>{"down 512,288", "up 512,288"}));
  // Press and release were both inside Play's rectangle this time, so only the cover can have kept
  // the click from it.
  EXPECT_EQ(f.component<Probe>("Probe").calls["Ping"], 0);
  // Still the four entries of the first gesture: the wheel on Play hears nothing of a press that
  // the cover takes.
  EXPECT_EQ(wheel.seen.size(), 4u);
}

TEST_F(Widgets, RectanglesFollowAnchorsOffsetsAndTheTransformsAbove) {
  SceneFixture f({R"({"objects":[
    {"name":"Shop","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
     "children":[{"name":"Icon","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
       "pivot":[0,0],"anchoredPosition":[10,20],"sizeDelta":[100,50]}]}]},
    {"name":"Wheel","rotation":[0,0,90],"components":[{"type":"RectTransform","sizeDelta":[200,20]}]}]})"});
  ASSERT_TRUE(f.load());
  auto& shop = f.component<RectTransform>("Shop");
  shop.setOffsetMin({0, 30});
  shop.setOffsetMax({0, -60});
  // Read back after both setters, to show that moving the upper edge leaves the lower one where it
  // was.
  EXPECT_EQ(shop.offsetMin(), (Vec2{0, 30}));
  EXPECT_EQ(shop.offsetMax(), (Vec2{0, -60}));
  // The rectangle is relative to the pivot in its middle: the height is 576 - 30 - 60 = 486, so it
  // starts at -243, and the full width of 1024 starts at -512.
  EXPECT_EQ(shop.rect(), (Rect{-512, -243, 1024, 486}));

  auto& icon = f.component<RectTransform>("Icon");
  using Corners = std::array<Vec2, 4>;
  // The corners run bottom left, top left, top right, bottom right. The shop's bottom left is now
  // (0, 30), so the icon's offset of (10, 20) puts its own at (10, 50), and its size puts the
  // opposite corner at (110, 100).
  EXPECT_EQ(icon.screenCorners(), (Corners{Vec2{10, 50}, Vec2{10, 100}, Vec2{110, 100}, Vec2{110, 50}}));
  // Scaling the shop shrinks it, and the icon inside it, about the shop's pivot (512, 273).
  f.object("Shop").transform().setLocalScale({0.5f, 0.5f, 1});
  // Each corner moves halfway to the pivot: x 10 becomes 512 - 502 / 2 = 261, and y 50 becomes 273
  // - 223 / 2 = 161.5.
  EXPECT_EQ(icon.screenCorners(),
            (Corners{Vec2{261, 161.5f}, Vec2{261, 186.5f}, Vec2{311, 186.5f}, Vec2{311, 161.5f}}));
  EXPECT_TRUE(icon.containsScreenPoint({300, 170}));
  // This point was inside the icon before the scaling, so a hit here would mean an outdated
  // rectangle.
  EXPECT_FALSE(icon.containsScreenPoint({60, 75}));

  // A turned widget is hit where it is drawn: the wide bar now stands upright.
  auto& wheel = f.component<RectTransform>("Wheel");
  // Turned by 90 degrees, the 200 x 20 bar spans x 502 to 522 and y 188 to 388; (600, 288) would
  // be a hit only on the unturned bar.
  EXPECT_TRUE(wheel.containsScreenPoint({512, 380}));
  EXPECT_FALSE(wheel.containsScreenPoint({600, 288}));
}

TEST_F(Widgets, ATextChangeIsTracedOnceAndAnEqualTextNotAtAll) {
  SceneFixture f(
      {R"({"objects":[{"name":"HUD","children":[{"name":"Cash","components":[{"type":"Text","text":"0$"}]}]}]})"});
  ASSERT_TRUE(f.load());
  auto& cash = f.component<Text>("Cash");
  EXPECT_EQ(cash.text(), "0$");
  EXPECT_EQ(countEvents(f, "text"), 0);  // scene data is no change
  cash.setText("500$");
  cash.setText("500$");
  // Going back to the loaded text is a change again, because the comparison is with the current
  // text and not with the scene's.
  cash.setText("0$");
  auto events = f.events("text");
  // Stops the test on a wrong count, as the lines below index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find(R"("object":"HUD/Cash","text":"500$")"), std::string::npos) << events[0];
  EXPECT_NE(events[1].find(R"("text":"0$")"), std::string::npos) << events[1];
}

TEST_F(Widgets, AToggleFlipsOnEveryClickAndReportsOnlyChanges) {
  SceneFixture f({R"({"objects":[{"id":"probe","name":"Probe","components":[{"type":"Probe"}]},
    {"name":"Sound","components":[{"type":"Toggle","isOn":true,
      "onValueChanged":[{"target":"probe","type":"Probe","op":"Ping"}]}]}]})"});
  ASSERT_TRUE(f.load());
  auto& toggle = f.component<Toggle>("Sound");
  auto& probe = f.component<Probe>("Probe");
  toggle.press();
  EXPECT_FALSE(toggle.isOn());
  toggle.setIsOn(false);
  // One report for the press and none for setIsOn(false), which found the toggle already off.
  EXPECT_EQ(probe.calls["Ping"], 1);
  toggle.press();
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(probe.calls["Ping"], 2);
}

TEST_F(Widgets, AClickListenerEndsWithItsOwner) {
  SceneFixture f({kButtons});
  ASSERT_TRUE(f.load());
  auto& play = f.component<Button>("Play");
  auto& probe = f.component<Probe>("Probe");
  int heard = 0;
  // The probe is passed as the listener's owner; the counter lives in the test, so it can still be
  // read once the probe is gone.
  play.addListener(probe, [&] { ++heard; });
  play.press();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(probe.calls["Ping"], 1);  // the scene data's list runs first
  Scene::destroy(f.object("Probe"));
  // A frame passes between the destruction and the next press, so the test does not settle what a
  // press within the same frame would do.
  f.engine->runFrame();
  play.press();
  EXPECT_EQ(heard, 1);
  // The button itself still clicks and is traced both times; only the listener has ended.
  EXPECT_EQ(countEvents(f, "click"), 2);
}

}  // namespace
}  // namespace aw
