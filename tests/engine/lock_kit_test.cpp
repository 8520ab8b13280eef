// Lock containers end the mission through the manager's routines after their mini-game.
#include "platform/lock_kit.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/reflection.h"
#include "support/fixture.h"

namespace aw {
namespace {

// Stands in for the mission manager and notes which ending ran, and how often.
struct FakeManager : Behaviour {
  std::vector<std::string> ended;
  // A coroutine: it is suspended at the wait and adds its entry after the delay, so ended stays
  // empty until then.
  Routine LevelComplete(int delay) {
    co_await waitSeconds(delay);
    ended.push_back("complete");
  }
  Routine LevelFailed(int delay) {
    co_await waitSeconds(delay);
    ended.push_back("failed");
  }
  static void reflect(Reflect<FakeManager>& r) {
    // The container has no knowledge of this type, so it can reach the routines just by these
    // names.
    r.routine("LevelComplete", &FakeManager::LevelComplete).routine("LevelFailed", &FakeManager::LevelFailed);
  }
};

class LockKit : public ::testing::Test {
 protected:
  // Static, because the constructor calls it to initialise f, before the fixture's members exist.
  // It also registers the manager's type ahead of the load.
  static std::vector<std::string> scene() {
    TypeRegistry::global().add<FakeManager, Behaviour>("FakeManager");
    return {R"({"objects":[
      {"id":"gm","name":"GameManager","components":[{"type":"FakeManager"}]},
      {"id":"hud","name":"HUD"},
      {"id":"safe","name":"Safe","components":[{"type":"LockContainer","gameManager":"gm","screenObjects":["hud"],
        "miniGame":"dial",
        "onSuccess":[{"target":"safe","type":"LockContainer","op":"LevelComplete"}],
        "onFailure":[{"target":"safe","type":"LockContainer","op":"LevelFail"}]}]},
      {"id":"dial","name":"Dial","active":false,"components":[{"type":"SafeDial","container":"safe","code":"42","maxAttempts":2}]}
    ]})"};
  }
  LockKit() : f(scene()) {
    // A fatal ASSERT returns from the function it is in, which a constructor does not allow, so
    // EXPECT is used. The components exist once the load has run, hence the lookups after it.
    EXPECT_TRUE(f.load());
    safe = &f.component<LockContainer>("Safe");
    dial = &f.component<SafeDial>("Dial");
    manager = &f.component<FakeManager>("GameManager");
  }
  test::SceneFixture f;
  // The scene owns these three components; the pointers hold as long as f keeps it loaded.
  LockContainer* safe;
  SafeDial* dial;
  FakeManager* manager;
};

TEST_F(LockKit, TheRightCodeRunsTheSuccessListAndCompletesOneSecondLater) {
  safe->Open();
  EXPECT_FALSE(f.object("HUD").activeSelf());
  EXPECT_TRUE(f.object("Dial").activeSelf());
  dial->Dial(4);
  // The code has two digits, so the second one completes the entry and the success list runs
  // within this call.
  dial->Dial(2);
  EXPECT_TRUE(f.object("HUD").activeSelf()) << "the hook shows the hidden screen objects again";
  EXPECT_FALSE(f.object("Dial").activeSelf());
  // 59 frames are 0.983 s, just short of the one-second delay; two more make 1.017 s.
  f.engine->runFrames(59);
  EXPECT_TRUE(manager->ended.empty());
  f.engine->runFrames(2);
  EXPECT_EQ(manager->ended, std::vector<std::string>{"complete"});
  dial->Dial(4);
  dial->Dial(2);
  // 70 frames, about 1.17 s, are enough for a second ending to show up if one had been started.
  f.engine->runFrames(70);
  EXPECT_EQ(manager->ended.size(), 1u) << "a finished container runs no list again";
  safe->Open();
  EXPECT_FALSE(safe->running()) << "nor opens again";
  EXPECT_TRUE(f.object("HUD").activeSelf()) << "so the screen stays as the hook left it";
  EXPECT_EQ(f.events("lock_open").size(), 1u);
}

TEST_F(LockKit, RunningOutOfAttemptsRunsTheFailureList) {
  dial->Dial(4);  // ignored: the container is not open
  EXPECT_EQ(dial->entered(), "");
  safe->Open();
  // Two digits make one entry, so this is 11 and then 43, both wrong. The first is cleared before
  // the second begins, and together they use up both attempts.
  for (int d : {1, 1, 4, 3}) dial->Dial(d);
  EXPECT_EQ(dial->attemptsLeft(), 0);
  f.engine->runFrames(70);
  EXPECT_EQ(manager->ended, std::vector<std::string>{"failed"});
}

TEST(LockKitContainer, WithoutAMiniGameItDoesNotOpenSoTheScreenStays) {
  test::SceneFixture f({R"({"objects":[{"id":"hud","name":"HUD"},
    {"name":"Box","components":[{"type":"LockContainer","screenObjects":["hud"]}]}]})"});
  ASSERT_TRUE(f.load());
  // Lets the container start before it is opened.
  f.runFrame();
  f.component<LockContainer>("Box").Open();
  // The screen objects come back when a mini-game ends. With none to end, hiding them here would
  // leave them hidden.
  EXPECT_TRUE(f.object("HUD").activeSelf());
  EXPECT_FALSE(f.component<LockContainer>("Box").running());
  EXPECT_TRUE(f.events("lock_open").empty());
}

// References a mini-game cannot work without: each is named, with its object, as play starts.
TEST(LockKitReferences, AMissingReferenceIsAWarningAtStart) {
  struct Case {
    const char* component;
    const char* warning;
  };
  // Each component is otherwise playable, so the load succeeds and just the reference is lacking.
  // LockContainer is listed twice because a bare one gives two warnings, each looked for by
  // itself.
  const Case cases[] = {
      {R"({"type":"SafeDial","code":"12"})",
       "warning: SafeDial on Lock: container: is not set: the mini-game opens nothing"},
      {R"({"type":"BombWires","wires":["red"],"cutOrder":["red"]})",
       "warning: BombWires on Lock: container: is not set: the mini-game opens nothing"},
      {R"({"type":"LockContainer"})",
       "warning: LockContainer on Lock: gameManager: is not set: the mini-game's end starts no mission routine"},
      {R"({"type":"LockContainer"})",
       "warning: LockContainer on Lock: miniGame: is not set: the container does not open"},
      {R"({"type":"GameManager"})",
       "warning: GameManager on Lock: player: is not set: pausing, item use and locked movement reach no one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    test::SceneFixture f({std::string(R"({"objects":[{"name":"Lock","components":[)") + c.component + "]}]}"});
    ASSERT_TRUE(f.load());
    // The warnings come with start, which runs in the first frame, so loading alone would not show
    // them.
    f.engine->runFrame();
    EXPECT_NE(f.diagnostics.str().find(c.warning), std::string::npos) << f.diagnostics.str();
  }
}

}  // namespace
}  // namespace aw
