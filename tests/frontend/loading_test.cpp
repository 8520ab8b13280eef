// The front end's first seconds: the cold start's splash and disclaimer handing over to the main
// menu, and the return from a mission straight onto level select.
#include <gtest/gtest.h>

#include "frontend_fixture.h"
#include "platform/rendering.h"

namespace aw {
namespace {

using test::FrontEnd;

// The fade's toggles so far, as "c" (closing) and "o" (opening).
std::string fades(const FrontEnd& f) {
  // Adds one letter per fade event in log order, so a test can compare the whole history: "coc"
  // means the fade lifted, came back and lifted again. Events of other panels are skipped.
  std::string s;
  for (const std::string& line : f.events("panel"))
    if (line.find("\"object\":\"Fade\"") != std::string::npos)
      s += line.find("\"opening\":true") != std::string::npos ? 'o' : 'c';
  return s;
}

// The running total after the first frame is 5.9, 6.1, 11.9 and then 12.05 s. The checks sit just
// before and just after the hand-overs at 6 and 12 s, so a changed delay in the splash breaks one
// of them.
TEST(Loading, AColdStartShowsTheSplashThenHandsOverToTheMainMenuAtTwelveSeconds) {
  FrontEnd f;
  f.loadAnswered();
  f.runFrame();
  EXPECT_EQ(Screen::width(), 1600);
  EXPECT_EQ(Screen::height(), 900);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(fades(f), "c") << "the fade lifts off the splash";
  f.runSeconds(5.9);
  EXPECT_TRUE(f.on("Disclaimer"));
  // By 5.9 s the fade has come back, so the disclaimer is swapped out while the screen is covered.
  EXPECT_EQ(fades(f), "co");
  f.runSeconds(0.2);
  EXPECT_FALSE(f.on("Disclaimer")) << "the disclaimer leaves at 6 s";
  EXPECT_TRUE(f.on("Splash"));
  EXPECT_EQ(fades(f), "coc");
  f.runSeconds(5.8);
  EXPECT_EQ(fades(f), "coco");
  EXPECT_FALSE(f.on("Mainmenu"));
  f.runSeconds(0.15);
  EXPECT_TRUE(f.on("Mainmenu"));
  EXPECT_TRUE(f.on("MainMenuPanel"));
  EXPECT_FALSE(f.on("Splash")) << "the splash switches itself off";
  EXPECT_EQ(fades(f), "cococ") << "the menu's start lifts the fade";
  EXPECT_EQ(f.count("routine", R"("object":"Mainmenu","type":"MainMenuController","name":"Consoli_MainMenu")"), 1u);
  EXPECT_FALSE(f.panelOpen("MenuTitle"));
  f.runSeconds(0.5);
  EXPECT_TRUE(f.panelOpen("MenuTitle")) << "the items animate in";
  auto screens = f.events("screen");
  // This check is fatal because the next lines index into the list.
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("splash"), std::string::npos);
  EXPECT_NE(screens[1].find("main_menu"), std::string::npos);
}

TEST(Loading, BackFromAMissionTheFrontEndOpensOnLevelSelectAndAsksForTheAdvertTwoSecondsLater) {
  FrontEnd f;
  Store::setInt(StoredKeys::LevelsUnlocked, 3);
  // The flag is static and read while the front end starts, so it has to be set before
  // loadAnswered loads the scene.
  MainMenuController::DirectLS = true;
  f.loadAnswered();
  f.runFrame();
  EXPECT_TRUE(f.on("Mainmenu"));
  EXPECT_TRUE(f.on("LevelSelectPanel"));
  EXPECT_FALSE(f.on("MainMenuPanel"));
  EXPECT_FALSE(f.on("LevelSelectHint")) << "the first level-select item is switched off";
  EXPECT_TRUE(f.on("Splash")) << "the splash object stays, its pictures hidden";
  EXPECT_FALSE(f.component<Image>("Splash").enabled());
  EXPECT_FALSE(f.on("Disclaimer"));
  EXPECT_FALSE(f.on("ChildImage"));
  EXPECT_TRUE(f.interactable("Level3"));
  EXPECT_EQ(fades(f), "co") << "toggled twice in the first frame: the fade stays down";
  f.runSeconds(1.05);
  EXPECT_EQ(fades(f), "coc");
  f.runSeconds(0.85);
  // This is 1.05 + 0.85 = 1.9 s in; the next 0.2 s crosses the 2 s mark.
  EXPECT_EQ(f.adRequests("interstitial", 1), 0u);
  f.runSeconds(0.2);
  EXPECT_EQ(f.adRequests("interstitial", 1), 1u) << "2 s after the front end started";
  EXPECT_EQ(f.adRequests("banner", 8), 1u);
  EXPECT_EQ(f.count("screen", "splash"), 0u);
}

TEST(Loading, TheReturnPathSkipsAMissingSecondPictureAndAnEmptyItemList) {
  nlohmann::json scene = test::frontEndScene();
  test::setFields(scene, "Splash", "loading", R"({"ChildImage":null})");
  // With LSItems empty there is no first item to switch off, so LevelSelectHint stays on, unlike
  // in the test above.
  test::setFields(scene, "Mainmenu", "MainMenuController", R"({"LSItems":[]})");
  FrontEnd f(scene);
  MainMenuController::DirectLS = true;
  f.loadAnswered();
  f.runSeconds(2.1);
  EXPECT_TRUE(f.on("LevelSelectPanel"));
  EXPECT_TRUE(f.on("LevelSelectHint"));
  EXPECT_TRUE(f.on("ChildImage")) << "an unset picture is not looked for";
  EXPECT_EQ(f.adRequests("interstitial", 1), 1u);
}

TEST(Loading, AMenuObjectWithoutTheMenuIsReportedAndTheSplashStillEnds) {
  nlohmann::json scene = test::frontEndScene();
  // The id "consent" belongs to an object without a menu component, so the reference leads
  // somewhere but the menu is not found on it.
  test::setFields(scene, "Splash", "loading", R"({"Mainmenu":"consent"})");
  FrontEnd f(scene);
  f.loadAnswered();
  f.runSeconds(12.1);
  EXPECT_NE(f.diagnostics.str().find("Splash: Mainmenu carries no MainMenuController"), std::string::npos)
      << f.diagnostics.str();
  EXPECT_FALSE(f.on("Splash"));
  // The expected report has to be cleared here, because FrontEnd's destructor fails the test if
  // any diagnostics are left.
  f.diagnostics.str("");
}

}  // namespace
}  // namespace aw
