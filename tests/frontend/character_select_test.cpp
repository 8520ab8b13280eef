// The character screen: characters freed by progress with staggered cages, taps through the
// character camera, glows, and the choice that outlives the screen.
#include <gtest/gtest.h>

#include "frontend/CharacterSelect.h"
#include "frontend/CharacterSelectLock.h"
#include "frontend_fixture.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace aw {
namespace {

using test::FrontEnd;
using test::menuScene;

struct Screen : FrontEnd {
  explicit Screen(int levelsUnlocked) : FrontEnd(menuScene()) {
    Store::setInt(StoredKeys::LevelsUnlocked, levelsUnlocked);
    startMenu();
    object("CSCamera").getComponent<Camera>()->setEnabled(true);
  }
  void open() { object("CharacterSelector").setActive(true); }
  void close() { object("CharacterSelector").setActive(false); }
  // A press and release of the pointer over a world point, as the character camera sees it.
  void tap(Vec3 world) {
    Vec3 p = component<Camera>("CSCamera").worldToScreenPoint(world);
    std::string at = R"("x":)" + std::to_string(p.x) + R"(,"y":)" + std::to_string(p.y);
    setInput(R"([{"at":0,"action":"pointerDown",)" + at + R"(},{"at":0,"action":"pointerUp",)" + at + "}]");
    runFrame();
  }
  void tap(std::string_view character) { tap(object(character).transform().position() + Vec3{0, 1, 0}); }
  bool tappable(char c) { return component<BoxCollider>(std::string("_Character") + c).enabled(); }
  std::string glowsOn() {
    std::string on;
    for (char c : std::string("ABCD"))
      if (object(std::string("Glow") + c).activeSelf()) on += c;
    return on;
  }
};

TEST(CharacterSelect, ProgressFreesCharactersWhoseCagesOpenOneAfterAnother) {
  struct Case {
    int levels;
    const char* freed;
  } cases[] = {{1, "A"}, {2, "A"}, {3, "AB"}, {5, "ABC"}, {6, "ABC"}, {7, "ABCD"}, {8, "ABCD"}};
  const float opensAt[] = {0.5f, 1, 1.5f, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    Screen s(c.levels);
    s.open();
    std::string freed = c.freed;
    for (int i = 0; i < 4; ++i) {
      char id = "ABCD"[i];
      auto& lock = s.component<CharacterSelectLock>(std::string("_Character") + id);
      bool isFreed = freed.find(id) != std::string::npos;
      EXPECT_EQ(lock.isPlayerLocked, !isFreed) << id;
      if (isFreed) {
        EXPECT_EQ(lock.UnlockTime, opensAt[i]) << id;
      }
    }
    // Each freed character becomes tappable, and its cage slides, after its own delay.
    // Looked at halfway between the openings: 0.25, 0.75 ... 2.25 s after the screen opened.
    s.runSeconds(0.25);
    for (float t = 0.25f; t < 2.5f; t += 0.5f, s.runSeconds(0.5)) {
      for (int i = 0; i < 4; ++i) {
        char id = "ABCD"[i];
        bool due = freed.find(id) != std::string::npos && opensAt[i] < t;
        EXPECT_EQ(s.tappable(id), due) << id << " at " << t;
        EXPECT_EQ(s.component<TweenPosition>(std::string("Cage") + id).enabled(), due) << id << " at " << t;
      }
    }
  }
}

TEST(CharacterSelect, ATapLightsTheCharactersGlowAndTheChoiceOutlivesTheScreen) {
  Screen s(3);
  s.open();
  EXPECT_EQ(s.glowsOn(), "");
  s.runSeconds(1.1);
  s.tap("_CharacterB");
  EXPECT_EQ(s.glowsOn(), "B");
  EXPECT_EQ(CharacterSelect::SelectedCharacterIndex, 1);
  s.tap("_CharacterA");
  EXPECT_EQ(s.glowsOn(), "A");
  EXPECT_EQ(CharacterSelect::SelectedCharacterIndex, 0);
  s.tap("_CharacterB");
  auto picks = s.events("character_selected");
  ASSERT_EQ(picks.size(), 3u);
  EXPECT_NE(picks[2].find("\"index\":1"), std::string::npos);

  s.close();
  s.open();
  EXPECT_EQ(s.glowsOn(), "") << "reopened, nothing is lit";
  EXPECT_EQ(CharacterSelect::SelectedCharacterIndex, 1) << "but the choice stays";
}

TEST(CharacterSelect, LockedCharactersTapsElsewhereAndFarTargetsChangeNothing) {
  Screen s(1);
  s.open();
  s.runSeconds(2.5);
  s.tap("_CharacterB");      // still caged: its collider is off
  s.tap(Vec3{0, 0.2f, 30});  // empty ground between them
  // A collider named like a character but off the tap layers, in front of character A.
  SceneObject& decoy = Scene::create("_CharacterC");
  decoy.transform().setPosition({-3, 1, 27});
  decoy.addComponent<BoxCollider>();
  s.runFrame();
  Vec3 aCentre = s.object("_CharacterA").transform().position() + Vec3{0, 1, 0};
  s.tap(aCentre);
  EXPECT_EQ(CharacterSelect::SelectedCharacterIndex, 0) << "the decoy is not on a tap layer; A behind it is";
  EXPECT_EQ(s.glowsOn(), "A");
  // A character beyond the tap's reach of 100 units.
  SceneObject& far = Scene::create("_CharacterD");
  far.setLayer(Layers::nameToLayer("Characters"));
  far.transform().setPosition({0, 1, 24 + 150});
  far.addComponent<BoxCollider>().setSize({20, 20, 1});
  s.runFrame();
  s.tap(Vec3{0, 1, 24 + 150});
  EXPECT_EQ(s.glowsOn(), "A");
  EXPECT_EQ(s.events("character_selected").size(), 1u);
  // A press without a release is no tap.
  s.setInput(R"([{"at":0,"action":"pointerDown","x":10,"y":10}])");
  s.runFrame();
  EXPECT_EQ(s.events("character_selected").size(), 1u);
}

}  // namespace
}  // namespace aw
