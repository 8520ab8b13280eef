// Tween panels (toggling, real-time mode, duration, the closed action) and one-shot tweens.
#include "platform/tween.h"

#include <gtest/gtest.h>

#include "platform/time.h"
#include "platform/widgets.h"
#include "probe.h"

namespace aw {
namespace {

using test::countEvents;
using test::SceneFixture;

// A closed panel of the given real-time mode: it grows from nothing over 0.5 s, linearly.
std::string panel(const std::string& name, bool realTime) {
  return R"({"name":")" + name + R"(","active":false,"components":[{"type":"TweenPanel","duration":0.5,"realTime":)" +
         (realTime ? "true" : "false") +
         R"(,"opening":{"scale":[0,0,1],"curve":0},"closing":{"scale":[0,0,1],"curve":0}}]})";
}

TEST(TweenPanels, UnderTimeScaleZeroOnlyARealTimePanelAnimates) {
  SceneFixture f(
      {R"({"objects":[{"name":"Canvas","children":[)" + panel("Pause", true) + "," + panel("Title", false) + "]}]}"});
  ASSERT_TRUE(f.load());
  auto& pause = f.component<TweenPanel>("Pause");
  auto& title = f.component<TweenPanel>("Title");
  Time::setTimeScale(0);
  pause.toggle();
  title.toggle();
  // Opening switches a closed panel's object on and starts from the closed pose.
  EXPECT_TRUE(f.object("Pause").activeSelf());
  EXPECT_TRUE(f.object("Title").activeSelf());

  f.engine->runFrames(15);  // a quarter second of real time
  EXPECT_FLOAT_EQ(pause.progress(), 0.5f);
  EXPECT_NEAR(f.object("Pause").transform().localScale().x, 0.5f, 1e-5f);
  EXPECT_EQ(title.progress(), 0.0f);
  EXPECT_EQ(f.object("Title").transform().localScale(), (Vec3{0, 0, 1}));

  f.engine->runFrames(15);
  EXPECT_TRUE(pause.isOpen());
  EXPECT_FALSE(pause.playing());
  EXPECT_EQ(f.object("Pause").transform().localScale(), Vec3::one());
  EXPECT_TRUE(title.playing());

  // The frozen panel picks up where it stood once game time runs again.
  Time::setTimeScale(1);
  f.engine->runFrames(30);
  EXPECT_FALSE(title.playing());
  EXPECT_EQ(f.object("Title").transform().localScale(), Vec3::one());
  EXPECT_EQ(countEvents(f, "panel", R"("opening":true)"), 2);
}

TEST(TweenPanels, AFullyClosedPanelSwitchesOffDestroysItselfOrStays) {
  struct Case {
    int whenClosed;
    bool activeAfter, aliveAfter;
  };
  for (Case c : {Case{0, true, true}, Case{1, false, true}, Case{2, false, false}}) {
    SCOPED_TRACE("whenClosed " + std::to_string(c.whenClosed));
    SceneFixture f({R"({"objects":[{"name":"Menu","components":[{"type":"TweenPanel","startOpen":true,
      "duration":0.25,"whenClosed":)" +
                    std::to_string(c.whenClosed) + R"(,"closing":{"alpha":0}}]}]})"});
    ASSERT_TRUE(f.load());
    Ref<SceneObject> menu(&f.object("Menu"));
    menu->getComponent<TweenPanel>()->toggle();
    f.engine->runFrames(14);  // not yet at its end: nothing happens to the object
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->activeSelf());
    f.engine->runFrame();
    ASSERT_EQ(static_cast<bool>(menu), c.aliveAfter);
    if (menu) {
      EXPECT_EQ(menu->activeSelf(), c.activeAfter);
      EXPECT_EQ(menu->getComponent<TweenPanel>()->alpha(), 0.0f);
    }
  }
}

TEST(TweenPanels, AToggleDuringAnAnimationTurnsItRoundFromWhereItIs) {
  SceneFixture f({R"({"objects":[{"name":"Caption","position":[0,40,0],"components":[{"type":"TweenPanel","duration":1,
    "opening":{"position":[0,-100,0],"curve":0},"closing":{"position":[0,-100,0],"curve":0}}]}]})"});
  ASSERT_TRUE(f.load());
  auto& caption = f.component<TweenPanel>("Caption");
  const Transform& t = f.object("Caption").transform();
  // Starting closed, the panel waits at its closed pose: its open place plus the offset.
  EXPECT_FLOAT_EQ(t.localPosition().y, -60);
  caption.toggle();
  f.engine->runFrames(30);
  EXPECT_NEAR(t.localPosition().y, -10, 1e-3f);

  caption.toggle();  // closes from -10 towards -60, over a whole duration
  EXPECT_FALSE(caption.isOpen());
  f.engine->runFrames(30);
  EXPECT_NEAR(t.localPosition().y, -35, 1e-3f);
  f.engine->runFrames(30);
  EXPECT_NEAR(t.localPosition().y, -60, 1e-3f);
  EXPECT_FALSE(f.object("Caption").activeSelf());

  // A second toggle undid the first: the trace shows both, in order.
  auto events = f.events("panel");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find(R"("object":"Caption","opening":true)"), std::string::npos);
  EXPECT_NE(events[1].find(R"("opening":false)"), std::string::npos);
}

TEST(TweenPanels, EachOpeningFromRestStartsAtItsOwnClosedPose) {
  // Slides in from below, fades out where it stands.
  SceneFixture f({R"({"objects":[{"name":"Popup","components":[{"type":"TweenPanel","duration":0.5,"whenClosed":0,
    "opening":{"position":[0,-300,0],"curve":0},"closing":{"alpha":0,"curve":0}}]}]})"});
  ASSERT_TRUE(f.load());
  auto& popup = f.component<TweenPanel>("Popup");
  const Transform& t = f.object("Popup").transform();
  popup.toggle();
  f.engine->runFrames(30);
  popup.toggle();
  f.engine->runFrames(30);
  EXPECT_EQ(t.localPosition().y, 0.0f);  // the fade left it in place
  EXPECT_EQ(popup.alpha(), 0.0f);
  popup.toggle();  // slides in from below again, fully visible
  EXPECT_EQ(t.localPosition().y, -300.0f);
  EXPECT_EQ(popup.alpha(), 1.0f);
  f.engine->runFrames(15);
  EXPECT_NEAR(t.localPosition().y, -150, 1e-3f);
}

TEST(TweenPanels, AClosedPanelWaitsOffAndAnAnimationLeftOutMirrorsTheOther) {
  SceneFixture f({R"({"objects":[{"name":"LevelTitle","components":[{"type":"TweenPanel","duration":0.5,
    "closing":{"scale":[0,0,1]},"opening":{"curve":0}}]}]})"});
  ASSERT_TRUE(f.load());
  const Transform& t = f.object("LevelTitle").transform();
  EXPECT_FALSE(f.object("LevelTitle").activeSelf());
  EXPECT_EQ(t.localScale(), (Vec3{0, 0, 1}));
  f.component<TweenPanel>("LevelTitle").toggle();
  EXPECT_TRUE(f.object("LevelTitle").activeSelf());
  f.engine->runFrames(15);
  EXPECT_NEAR(t.localScale().x, 0.5f, 1e-5f);  // the opening's own, linear curve
}

TEST(TweenPanels, ActionListsSetTheRealTimeModeAndTheDurationOfTheCurrentAnimation) {
  SceneFixture f({R"({"objects":[
    {"id":"fade","name":"FadePanel","active":false,"components":[{"type":"TweenPanel","duration":3,"opening":{"alpha":0}}]},
    {"name":"Go","components":[{"type":"Button","onClick":[
      {"target":"fade","type":"TweenPanel","op":"SetRealTime","arg":true},
      {"target":"fade","type":"TweenPanel","op":"SetDuration","arg":0.7},
      {"target":"fade","type":"TweenPanel","op":"Toggle"}]}]}]})"});
  ASSERT_TRUE(f.load());
  auto& fade = f.component<TweenPanel>("FadePanel");
  Time::setTimeScale(0);
  f.component<Button>("Go").press();
  EXPECT_TRUE(fade.realTime());
  f.engine->runFrames(41);
  EXPECT_TRUE(fade.playing());
  f.engine->runFrame();  // 42 frames: 0.7 s
  EXPECT_FALSE(fade.playing());
  EXPECT_EQ(fade.alpha(), 1.0f);

  // A new duration stretches the animation under way and keeps how far it has come.
  fade.setDuration(1);
  fade.toggle();
  f.engine->runFrames(30);
  EXPECT_NEAR(fade.progress(), 0.5f, 1e-5f);
  fade.setDuration(2);
  EXPECT_NEAR(fade.progress(), 0.5f, 1e-5f);
  f.engine->runFrames(30);
  EXPECT_NEAR(fade.progress(), 0.75f, 1e-5f);
}

TEST(TweenPanels, BadPanelDataNamesTheFieldAndTheAcceptedValues) {
  struct Case {
    const char* fields;
    const char* error;
  };
  for (Case c : {Case{R"("whenClosed":3)",
                      "whenClosed: PanelClosedAction 3 is out of range: expected Nothing, "
                      "Deactivate or Destroy (or a number from 0 to 2)"},
                 Case{R"("opening":{"curve":"Bouncy"})",
                      "opening.curve: unknown TweenCurve 'Bouncy': expected Linear, "
                      "EaseIn, EaseOut or EaseInOut"},
                 Case{R"("closing":{"size":[1,1,1]})", "closing.size: unknown field"},
                 Case{R"("opening":{"alpha":"clear"})", "opening.alpha: expected float, found string"}}) {
    SCOPED_TRACE(c.fields);
    registerGameTypes();
    auto errors = Content::check(test::makeSource(
        {std::string(
             R"({"objects":[{"name":"Canvas","children":[{"name":"Pause","components":[{"type":"TweenPanel",)") +
         c.fields + "}]}]}]}"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("scenes/scene0.json: Canvas/Pause"), std::string::npos) << errors[0].text();
    EXPECT_NE(errors[0].text().find(c.error), std::string::npos) << errors[0].text();
  }
}

TEST(OneShotTweens, ARotationTweenPlaysOnceEachTimeItIsSwitchedOn) {
  SceneFixture f({R"({"objects":[{"name":"Crate","components":[
    {"type":"TweenRotation","enabled":false,"from":[0,0,0],"to":[0,0,80],"duration":0.5}]}]})"});
  ASSERT_TRUE(f.load());
  auto& fall = f.component<TweenRotation>("Crate");
  const Transform& t = f.object("Crate").transform();
  f.engine->runFrames(10);
  EXPECT_FALSE(fall.playing());  // switched off in scene data: still

  fall.setEnabled(true);
  f.engine->runFrames(15);
  EXPECT_NEAR(t.localEulerAngles().z, 40, 1e-3f);
  f.engine->runFrames(15);
  EXPECT_FALSE(fall.playing());
  EXPECT_NEAR(t.localEulerAngles().z, 80, 1e-3f);

  // Its object going off and on again does not replay it.
  f.object("Crate").setActive(false);
  f.object("Crate").setActive(true);
  EXPECT_FALSE(fall.playing());
  // Switching the tween itself off and on does.
  fall.setEnabled(false);
  fall.setEnabled(true);
  EXPECT_TRUE(fall.playing());
  EXPECT_NEAR(t.localEulerAngles().z, 0, 1e-3f);
}

}  // namespace
}  // namespace aw
