// The exit dialog: the back key opens it once, it freezes play through the player's controller
// and gives back the play it found, and one kept dialog answers in every scene.
#include "frontend/exit.h"

#include <gtest/gtest.h>

#include "frontend_fixture.h"
#include "platform/character.h"

namespace aw {
namespace {

using test::FrontEnd;

void pressBack(FrontEnd& f) {
  f.setInput(R"([{"at":0,"action":"back"}])");
  f.runFrame();
}

TEST(Exit, BackTwiceInTheFrontEndOpensOnePanelAndOneInterstitial) {
  FrontEnd f;
  f.loadAnswered();
  f.runFrame();
  pressBack(f);
  EXPECT_TRUE(f.panelOpen("ExitPanel"));
  EXPECT_TRUE(f.component<exit>("ExitDialog").exitcall);
  EXPECT_EQ(Time::timeScale(), 0);
  f.runFrames(3);
  pressBack(f);
  EXPECT_TRUE(f.panelOpen("ExitPanel"));
  EXPECT_EQ(f.adRequests("interstitial", 7), 1u);
  EXPECT_EQ(f.count("dialog", R"("exit","open":true)"), 1u);

  f.setInput(R"([{"at":0,"action":"press","button":"ExitNo"}])");
  f.runFrame();
  EXPECT_FALSE(f.panelOpen("ExitPanel"));
  EXPECT_EQ(Time::timeScale(), 1);
  f.component<exit>("ExitDialog").exitclose();
  EXPECT_FALSE(f.panelOpen("ExitPanel")) << "a second close does not open it again";
  f.setInput(R"([{"at":0,"action":"back"},{"at":0,"action":"press","button":"ExitYes"}])");
  f.runFrame();
  EXPECT_EQ(f.events("quit").size(), 1u);
}

TEST(Exit, ClosingGivesBackTheFrozenPlayItFound) {
  // A pending consent question holds time: closing the exit dialog must not release it.
  FrontEnd f;
  ASSERT_TRUE(f.load(0));
  f.runFrame();
  ASSERT_EQ(Time::timeScale(), 0);
  pressBack(f);
  f.component<exit>("ExitDialog").exitclose();
  f.runFrames(2);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(f.on("ConsentDialog"));
  // A close that never followed an open does nothing.
  exit& dialog = f.component<exit>("ExitDialog");
  dialog.exitclose();
  EXPECT_FALSE(f.panelOpen("ExitPanel"));
  EXPECT_FALSE(dialog.exitcall);
}

TEST(Exit, TheKeptDialogLeavesBackToTheMissionAndFreezesItThroughThePlayersController) {
  FrontEnd f;
  f.loadAnswered();
  f.runFrame();
  Scene::load(1);
  f.runFrames(2);
  ASSERT_TRUE(Scene::find("MissionMarker") != nullptr);
  ASSERT_TRUE(Scene::find("ExitDialog") != nullptr) << "kept across the load with its panel";
  auto& controller = f.component<ThirdPersonController>("Player");
  auto& dialog = f.component<exit>("ExitDialog");
  pressBack(f);
  EXPECT_FALSE(f.panelOpen("ExitPanel")) << "in a mission the back key belongs to its pause panel";
  EXPECT_EQ(controller.timeScale, 1);
  dialog.Exit();
  f.runFrame();
  EXPECT_TRUE(f.panelOpen("ExitPanel"));
  EXPECT_EQ(controller.timeScale, 0);
  EXPECT_EQ(f.component<exit>("ExitDialog").Player.get(), &f.object("Player"));
  f.runFrames(5);
  EXPECT_EQ(Time::timeScale(), 0) << "the controller does not restore play the next frame";
  dialog.exitclose();
  f.runFrame();
  EXPECT_EQ(controller.timeScale, 1);
  EXPECT_EQ(Time::timeScale(), 1);

  // Over a paused mission the dialog gives back the pause.
  Time::setPlayTimeScale(0);
  dialog.Exit();
  dialog.exitclose();
  f.runFrames(2);
  EXPECT_EQ(controller.timeScale, 0);
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST(Exit, ALaterCopyDefersToTheKeptOne) {
  FrontEnd f;
  f.loadAnswered();
  f.runFrame();
  SceneObject* kept = exit::instanc.get();
  Scene::load(0);  // back to the front end: its own dialog comes again
  f.runFrames(2);
  int dialogs = 0;
  Scene::forEachObject([&](SceneObject& o) { dialogs += o.getComponent<exit>() != nullptr; });
  ASSERT_EQ(dialogs, 2);
  EXPECT_EQ(exit::instanc.get(), kept);
  pressBack(f);
  EXPECT_EQ(f.count("dialog", R"("exit","open":true)"), 1u) << "one press, one panel";
  EXPECT_EQ(f.adRequests("interstitial", 7), 1u);
  EXPECT_TRUE(kept->getComponent<exit>()->exitcall);
}

TEST(Exit, ADialogWhosePanelIsGoneFreezesNothingAndALaterCopyStandsIn) {
  // Scene data that keeps the panel outside the dialog's object: it goes with its scene.
  nlohmann::json scene = test::frontEndScene();
  nlohmann::json& dialog = test::sceneObject(scene, "ExitDialog");
  scene["objects"].push_back(dialog["children"][0]);
  dialog.erase("children");
  FrontEnd f(scene);
  f.loadAnswered();
  f.runFrame();
  Scene::load(1);
  f.runFrames(2);
  pressBack(f);
  f.runFrames(2);
  EXPECT_EQ(Time::timeScale(), 1) << "no panel: nothing to close, so nothing freezes";
  EXPECT_EQ(f.adRequests("interstitial", 7), 0u);
  EXPECT_FALSE(f.component<exit>("ExitDialog").exitcall);

  Scene::load(0);  // a scene with its own dialog and panel
  f.runFrames(2);
  pressBack(f);
  EXPECT_EQ(f.count("dialog", R"("exit","open":true)"), 1u);
  EXPECT_TRUE(f.panelOpen("ExitPanel"));
  EXPECT_EQ(Time::timeScale(), 0);
}

}  // namespace
}  // namespace aw
