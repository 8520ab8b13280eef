// Opening web addresses and quitting the application.
#include "platform/application.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "probe.h"

namespace aw {
namespace {

using test::countEvents;
using test::SceneFixture;

// An accepted address leaves one open_url line in the trace, while a refused one leaves only its
// reason in the diagnostics.
TEST(Application, AWebAddressIsTracedAndAMalformedOneRefusedWithItsReason) {
  SceneFixture f({R"({"objects":[]})"});
  ASSERT_TRUE(f.load());
  Application::openURL("https://play.example.com/store/apps/details?id=com.example.alleyway&hl=en");
  Application::openURL("market://details?id=com.example.alleyway");
  EXPECT_EQ(countEvents(f, "open_url",
                        R"("url":"https://play.example.com/store/apps/details?id=com.example.alleyway&hl=en")"),
            1);
  EXPECT_EQ(countEvents(f, "open_url", R"("url":"market://details?id=com.example.alleyway")"), 1);

  struct Case {
    const char* url;
    const char* why;
  };
  // A scheme that starts with a digit, as in 9ttps, is reported as no scheme at all, while a space
  // inside one is reported as a bad character.
  for (Case c :
       {Case{"", "it is empty"}, Case{"www.example.com", "it has no scheme"},
        Case{"9ttps://example.com", "it has no scheme"}, Case{"ht tp://example.com", "its scheme has a character"},
        Case{"https://example.com/; rm -rf ~", "a space or a control character"},
        Case{"https://example.com/\nnext", "a space or a control character"}}) {
    SCOPED_TRACE(c.url);
    // Emptied for each case, so a reason found below cannot come from an earlier address.
    f.diagnostics.str("");
    Application::openURL(c.url);
    EXPECT_NE(f.diagnostics.str().find(c.why), std::string::npos) << f.diagnostics.str();
  }
  // Still the two accepted addresses from the start: no refused one was traced.
  EXPECT_EQ(countEvents(f, "open_url"), 2);
}

struct Quitter : Behaviour {
  int quitAtFrame = 0;
  int quitMoments = 0;
  void update() override {
    // Equality makes the request on a single frame, the one given by the scene data.
    if (Time::frameCount() == quitAtFrame) Application::quit();
  }
  void onApplicationQuit() override { ++quitMoments; }
  static void reflect(Reflect<Quitter>& r) { r.field("quitAtFrame", &Quitter::quitAtFrame); }
};

TEST(Application, QuittingRunsTheQuitMomentOnceAndEndsTheRunAfterTheFrame) {
  TypeRegistry::global().add<Quitter, Behaviour>("Quitter");
  SceneFixture f({R"({"objects":[{"name":"Exit","components":[{"type":"Quitter","quitAtFrame":3}]}]})"});
  ASSERT_TRUE(f.load());
  // Ten frames are asked for, but the quit in frame 3 ends the run there.
  f.engine->runFrames(10);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_EQ(f.component<Quitter>("Exit").quitMoments, 1);
  // A repeated quit after the run has ended adds neither a quit moment nor a trace line.
  Application::quit();
  EXPECT_EQ(f.component<Quitter>("Exit").quitMoments, 1);
  EXPECT_EQ(countEvents(f, "quit"), 1);
}

}  // namespace
}  // namespace aw
