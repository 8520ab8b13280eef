// The input timeline replayed frame by frame.
#include "platform/input.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/reflection.h"
#include "platform/time.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Counts button presses, and the frames in which the back key reads as pressed: the bool adds 1
// for each such frame.
struct Counter : Behaviour, Pressable {
  int presses = 0;
  int backFrames = 0;
  void press() override { ++presses; }
  void update() override { backFrames += Input::backPressed(); }
};

TEST(InputTimeline, ActionsApplyAtTheirTimeAndLastAsLongAsTheySay) {
  test::SceneFixture f({R"({"objects":[]})"});
  ASSERT_TRUE(f.load());
  auto& button = Scene::create("Go").addComponent<Counter>();
  std::vector<InputAction> timeline;
  std::string error;
  // The entries are out of order on purpose, with the release at 0.5 first; parsing has to sort
  // them.
  ASSERT_TRUE(parseInputTimeline(R"([
    {"at":0.5,"action":"release","axis":"Horizontal"},
    {"at":0.1,"action":"hold","axis":"Horizontal","value":-0.5},
    {"at":0.2,"action":"back"},
    {"at":0.2,"action":"press","button":"Go"},
    {"at":0.2,"action":"press","button":"Nobody"},
    {"at":0.3,"action":"pointerDown","x":10,"y":20},
    {"at":0.35,"action":"pointerMove","x":15,"y":25},
    {"at":0.4,"action":"pointerUp","x":30,"y":40}])",
                                 timeline, error))
      << error;
  EXPECT_EQ(timeline.front().at, 0.1) << "sorted by time";
  f.engine->input().setTimeline(timeline);

  // Steps whole frames until the clock reaches t. The slack of 1e-9 absorbs rounding in the summed
  // frame times, which could otherwise cost one frame too many and make a one-frame state such as
  // a press be missed.
  auto runTo = [&](double t) {
    while (Time::realtimeAsDouble() < t - 1e-9) f.engine->runFrame();
  };
  runTo(0.1);
  EXPECT_EQ(Input::axis("Horizontal"), -0.5f);
  EXPECT_EQ(Input::axis("Vertical"), 0) << "an axis nobody set reads 0";
  runTo(0.2);
  EXPECT_EQ(button.presses, 1);
  // A press that finds no button is only logged, and the later entries still apply.
  EXPECT_NE(f.diagnostics.str().find("no active button named \"Nobody\""), std::string::npos);
  runTo(0.3);
  EXPECT_EQ(button.backFrames, 1) << "the back key is down for one frame";
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), (Vec2{10, 20}));
  runTo(0.35);
  EXPECT_TRUE(Input::pointerHeld()) << "moving keeps it down";
  // Held covers the whole time from down to up, while pressed and released stand for the change
  // itself, so a move sets neither.
  EXPECT_FALSE(Input::pointerPressed());
  EXPECT_FALSE(Input::pointerReleased());
  EXPECT_EQ(Input::pointerPosition(), (Vec2{15, 25}));
  runTo(0.4);
  EXPECT_FALSE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), (Vec2{30, 40}));
  runTo(0.5);
  EXPECT_EQ(Input::axis("Horizontal"), 0);
}

// A label and a switched-off button share the name: the press reaches the live button.
TEST(InputTimeline, APressReachesTheFirstActiveObjectOfThatNameWithAPressableWidget) {
  test::SceneFixture f({R"({"objects":[]})"});
  ASSERT_TRUE(f.load());
  // Three objects share the name: this one has nothing to press, the next is switched off, and
  // only the third may take the press.
  Scene::create("Go");
  auto& hidden = Scene::create("Go").addComponent<Counter>();
  hidden.object().setActive(false);
  auto& button = Scene::create("Go").addComponent<Counter>();
  std::vector<InputAction> timeline;
  std::string error;
  ASSERT_TRUE(parseInputTimeline(R"([{"at":0,"action":"press","button":"Go"}])", timeline, error)) << error;
  f.engine->input().setTimeline(timeline);
  f.engine->runFrame();
  EXPECT_EQ(button.presses, 1);
  EXPECT_EQ(hidden.presses, 0);
  // The two objects passed over must not leave a warning either.
  EXPECT_EQ(f.diagnostics.str(), "");
}

TEST(InputTimeline, PointerCoordinatesPastTheirRangeAreAnErrorOfTheEntry) {
  std::vector<InputAction> timeline;
  std::string error;
  // Both bad entries come second after a valid one, and the error counts from 0, so it names
  // action 1. 1e39 is past a float, and -100001 is one past the limit.
  for (const char* bad : {R"([{"at":0,"action":"back"},{"at":1,"action":"pointerDown","x":1e39,"y":0}])",
                          R"([{"at":0,"action":"back"},{"at":1,"action":"pointerUp","x":0,"y":-100001}])"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseInputTimeline(bad, timeline, error));
    EXPECT_EQ(error, "action 1: \"x\" and \"y\" must be numbers of screen pixels from -100000 to 100000");
  }
  // The limits themselves are allowed, as y shows with exactly 100000.
  EXPECT_TRUE(parseInputTimeline(R"([{"at":1,"action":"pointerDown","x":-20,"y":100000}])", timeline, error))
      << "off the screen is allowed";
}

// Stores one sample per update, so a place in the list stands for a frame.
struct KeyWatch : Behaviour {
  struct Sample {
    bool returnHeld, leftControl, rightControl;
  };
  int returnPresses = 0;
  std::vector<Sample> samples;
  void update() override {
    returnPresses += Input::getKeyDown(KeyCode::Return);
    samples.push_back(
        {Input::getKey(KeyCode::Return), Input::getKey(KeyCode::LeftControl), Input::getKey(KeyCode::RightControl)});
  }
};

// Return goes down once and is pressed in that frame only; Control is held from down to up.
TEST(InputTimeline, KeysArePressedInTheirFrameAndHeldUntilReleased) {
  test::SceneFixture f({R"({"objects":[]})"});
  ASSERT_TRUE(f.load());
  std::vector<InputAction> timeline;
  std::string error;
  ASSERT_TRUE(parseInputTimeline(R"([
    {"at":0.1,"action":"keyDown","key":"Return"},
    {"at":0.2,"action":"keyDown","key":"Return"},
    {"at":0.3,"action":"keyUp","key":"Return"},
    {"at":0.1,"action":"keyDown","key":"LeftControl"},
    {"at":0.4,"action":"keyUp","key":"LeftControl"}])",
                                 timeline, error))
      << error;
  f.engine->input().setTimeline(timeline);
  // Added before the first stepped frame, so that the first sample belongs to frame 1.
  auto& keys = Scene::create("Keys").addComponent<KeyWatch>();
  while (Time::realtimeAsDouble() < 0.45) f.engine->runFrame();
  EXPECT_EQ(keys.returnPresses, 1) << "a second keyDown of a held key is no new press";
  // Turns a time into a sample at 60 frames a second, rounded to the nearest frame and counted
  // from 0: 0.15 is frame 9, index 8, and 0.42 is frame 25, just after Control is released at 0.4.
  auto at = [&](double t) { return keys.samples[static_cast<std::size_t>(t * 60 + 0.5) - 1]; };
  EXPECT_TRUE(at(0.15).returnHeld);
  EXPECT_TRUE(at(0.15).leftControl);
  EXPECT_FALSE(at(0.15).rightControl);
  EXPECT_FALSE(at(0.35).returnHeld);
  EXPECT_TRUE(at(0.35).leftControl);
  EXPECT_FALSE(at(0.42).leftControl);
}

TEST(InputTimeline, BadKeyEntriesAreErrorsOfTheEntry) {
  std::vector<InputAction> timeline;
  std::string error;
  // An unlisted name, no key at all and a number in place of a name all give the same message with
  // the list of valid keys.
  for (const char* bad : {R"([{"at":0,"action":"back"},{"at":1,"action":"keyDown","key":"Enter"}])",
                          R"([{"at":0,"action":"back"},{"at":1,"action":"keyUp"}])",
                          R"([{"at":0,"action":"back"},{"at":1,"action":"keyDown","key":13}])"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseInputTimeline(bad, timeline, error));
    EXPECT_EQ(error, "action 1: \"key\" must be one of LeftControl, Return, RightControl");
  }
  // The key is valid here, but a field that belongs to another action is refused and not ignored.
  EXPECT_FALSE(parseInputTimeline(R"([{"at":1,"action":"keyDown","key":"Return","axis":"x"}])", timeline, error));
  EXPECT_EQ(error, "action 0: unknown field \"axis\"");
}

}  // namespace
}  // namespace aw
