// The hint rotator: order and random modes, the wrap through -1, rotation over a frozen game.
#include <gtest/gtest.h>

#include "frontend/hintLoading.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Builds one scene holding a Text that starts as "first" and a rotator that refers to it by id.
// The hints argument is pasted in as raw JSON, so it must be a valid array; "[]" gives the empty
// list.
std::string scene(const char* hints, bool linear, int index = 0) {
  return std::string(R"({"objects":[{"id":"t","name":"HintText","components":[{"type":"Text","text":"first"}]},
    {"name":"hints","components":[{"type":"hintLoading","hint_text":"t","hints":)") +
         hints + R"(,"isLinear":)" + (linear ? "true" : "false") + R"(,"hintsIndex":)" + std::to_string(index) +
         "}]}]}";
}

// The rotator and text pointers lead into the scene that f holds, so they are good only while f
// lives and keeps that scene loaded.
struct Rotator {
  explicit Rotator(const std::string& json) : f({json}) {
    EXPECT_TRUE(f.load());
    rotator = &f.component<hintLoading>("hints");
    text = &f.component<Text>("HintText");
  }
  // The text after `seconds` more of the rotation.
  std::string after(double seconds) {
    f.runSeconds(seconds);
    return text->text();
  }
  test::SceneFixture f;
  hintLoading* rotator;
  Text* text;
};

TEST(HintLoading, InOrderTheTextFollowsTheIndexAndWrapsThroughMinusOne) {
  Rotator r(scene(R"(["zero","one","two"])", true));
  r.f.runFrame();
  EXPECT_EQ(r.text->text(), "first") << "the first-frame start does nothing";
  r.rotator->startRoutine("ShowHints");
  EXPECT_EQ(r.after(2.9), "first");
  // The step at 3 s advances the index before it writes, so from index 0 the first hint shown is
  // "one", not "zero".
  EXPECT_EQ(r.after(0.2), "one");
  EXPECT_EQ(r.after(3), "two");
  EXPECT_EQ(r.after(3), "two") << "past the end the text stays while the index wraps through -1";
  EXPECT_EQ(r.after(3), "zero");
}

TEST(HintLoading, RotatesInRealTimeWhileTheGameIsFrozen) {
  Rotator r(scene(R"(["zero","one","two"])", true));
  Time::setTimeScale(0);
  r.rotator->startRoutine("ShowHints");
  EXPECT_EQ(r.after(3.1), "one");
  Time::setTimeScale(1);
}

TEST(HintLoading, RandomModeDrawsFromTheListAndAnEmptyListWritesNothing) {
  Rotator r(scene(R"(["a","b","c","d"])", false));
  r.rotator->startRoutine("ShowHints");
  std::set<std::string> seen;
  // Each pass covers one 3 s step. "first" has five letters, so the size check below also proves
  // that the very first pass already drew a hint.
  for (int i = 0; i < 40; ++i) seen.insert(r.after(3));
  EXPECT_GT(seen.size(), 2u);
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const std::string& s) { return s.size() == 1; }));

  for (bool linear : {true, false}) {
    Rotator empty(scene("[]", linear));
    empty.rotator->startRoutine("ShowHints");
    EXPECT_EQ(empty.after(10), "first");
  }
}

// Scene data's index past either end never reads outside the list, and the largest one never
// overflows as it steps on (the sanitizers' build aborts on that).
TEST(HintLoading, AnIndexOutsideTheListNeverReadsOutsideItNorOverflows) {
  for (int index : {-5, 2147483647}) {
    SCOPED_TRACE(index);
    Rotator r(scene(R"(["zero","one"])", true, index));
    r.rotator->startRoutine("ShowHints");
    EXPECT_EQ(r.after(3.1), "first");
    EXPECT_EQ(r.after(3), "zero");
  }
}

}  // namespace
}  // namespace aw
