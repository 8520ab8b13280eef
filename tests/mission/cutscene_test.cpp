// Intro cutscenes and the typewriter.
#include <gtest/gtest.h>

#include "mission/AutoType.h"
#include "mission/CutSceneManager_New.h"
#include "mission_fixture.h"

namespace aw {
namespace {

// Plays scenes in simulated frames, 60 to the second, and checks what is visible at chosen moments
// of two timed sequences. Each test builds its scene as JSON, loads it through SceneFixture,
// advances it with runSeconds and then reads the components. The checks depend on the time run so
// far, so changing one wait moves all the later ones in that test.
TEST(AutoType, TypesOneLetterEvery30MillisecondsAndRestartsWhenSwitchedOnAgain) {
  test::SceneFixture f({R"({"objects":[{"name":"Line","active":false,"components":[
    {"type":"Text","text":"old"},{"type":"AutoType","story":"Hello"}]}]})"});
  ASSERT_TRUE(f.load());
  f.object("Line").setActive(true);
  auto& text = f.component<Text>("Line");
  EXPECT_EQ(text.text(), "H") << "cleared, then the first letter at once";
  f.runSeconds(0.05);  // at 60 frames a second a 0.03 s wait ends on the second frame
  EXPECT_EQ(text.text(), "He");
  // The three letters left need about two frames each, far less than a second; the rest of the
  // time shows that nothing is typed past the end.
  f.runSeconds(1);
  EXPECT_EQ(text.text(), "Hello");
  // No frame runs between switching on and the check, so clearing the text and typing the first
  // letter must both happen during activation.
  f.object("Line").setActive(false);
  f.object("Line").setActive(true);
  EXPECT_EQ(text.text(), "H");
}

TEST(CutScenes, ThreeCutscenesWithTwoCaptionsHandOverAfter27Seconds) {
  nlohmann::json scene = test::missionScene();
  // Three staged scenes, two captions, three story lines on the manager.
  for (auto& o : nlohmann::json::parse(R"([{"id":"c0","name":"Cut0","active":false},
    {"id":"c1","name":"Cut1","active":false},{"id":"c2","name":"Cut2","active":false},
    {"id":"cap0","name":"Caption0","components":[{"type":"TweenPanel"}]},
    {"id":"cap1","name":"Caption1","components":[{"type":"TweenPanel"}]},
    {"id":"s0","name":"Story0","active":false},{"id":"s1","name":"Story1","active":false},
    {"id":"s2","name":"Story2","active":false}])"))
    scene["objects"].push_back(o);
  // The new objects were appended, so index 0 is still the mission scene's first object, the one
  // whose components include the cutscene manager. update() replaces only the named fields and
  // keeps its others.
  for (auto& c : scene["objects"][0]["components"])
    if (c["type"] == "CutSceneManager_New")
      c.update(nlohmann::json::parse(R"({"hasCutscene":true,"Intro_CutScenes":["c0","c1","c2"],
        "cutscenes_Texts_Cam":["cap0","cap1"],"cutscenes_Texts_Black":["s0","s1","s2"]})"));
  // Two copies, because the mission is loaded as build index 1.
  test::SceneFixture f(std::vector<std::string>(2, scene.dump()), test::missionFiles());
  ASSERT_TRUE(f.load(1));
  f.runFrame();
  f.runSeconds(5);  // the title card: 2.5 s open, 2.5 s after it closes
  auto& cut = f.component<CutSceneManager_New>("GameManager");
  EXPECT_TRUE(f.object("Cut0").activeSelf());
  // From here the times add up from the start of the first cutscene: 1.05 s for the caption, 7.05
  // s for the story line, 9.05 s for the second cutscene. Three cutscenes of 9 s make the 27 s.
  f.runSeconds(1.05);
  EXPECT_TRUE(f.component<TweenPanel>("Caption0").isOpen());
  f.runSeconds(6);
  EXPECT_TRUE(f.object("Story0").activeSelf());
  f.runSeconds(2);
  EXPECT_FALSE(f.object("Cut0").activeSelf());
  EXPECT_TRUE(f.object("Cut1").activeSelf());
  EXPECT_EQ(cut.currentCutScene, 1);
  // 9.05 + 17.8 = 26.85 s, just before the hand-over; the next 0.2 s reach 27.05 s, just after it.
  f.runSeconds(17.8);
  EXPECT_FALSE(f.component<Camera>("PlayerCamera").enabled());
  f.runSeconds(0.2);
  EXPECT_TRUE(f.component<Camera>("PlayerCamera").enabled()) << "hand-over 27 s after the start of the cutscenes";
  EXPECT_TRUE(f.component<TweenPanel>("TutorialPanel").isOpen());
  EXPECT_FALSE(f.object("Cut2").activeSelf());
}

}  // namespace
}  // namespace aw
