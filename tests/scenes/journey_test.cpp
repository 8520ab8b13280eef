// The whole way through the bundled game from one input timeline: a cold start's splash and
// consent, the main menu, level select, character select, the loading screen with hints, mission
// 1 (paused and resumed with the back key), its end, and back on level select with level 2 open.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frontend/CharacterSelect.h"
#include "frontend/StoredFlags.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

// The values of one field of every line of an event, in order.
std::vector<std::string> field(const test::SceneFixture& f, std::string_view event, const char* name) {
  std::vector<std::string> out;
  for (const std::string& line : f.events(event)) out.push_back(nlohmann::json::parse(line)[name].dump());
  return out;
}

TEST(Journey, FromAColdStartThroughMissionOneBackToLevelSelectWithLevelTwoOpen) {
  test::SceneFixture f{test::bundledContent};
  // The character camera shows character A's box (centre 1 unit up) at this point of the
  // 1600 x 900 front end. The fight is mission 1's playthrough (content/playthroughs/), 48 s on:
  // the mission loads at 47 s and the back key pauses it for a second.
  auto timeline = nlohmann::json::parse(R"([
    {"at":2,"action":"press","button":"ConsentYesButton"},
    {"at":15,"action":"press","button":"PlayButton"},
    {"at":21,"action":"press","button":"Level1"},
    {"at":30,"action":"pointerDown","x":410,"y":398},
    {"at":30.1,"action":"pointerUp","x":410,"y":398},
    {"at":31,"action":"press","button":"StartMissionButton"},
    {"at":50,"action":"back"},
    {"at":51,"action":"back"}])");
  for (auto action : nlohmann::json::parse(test::readSourceFile("content/playthroughs/mission1_win.json"))) {
    action["at"] = action["at"].get<double>() + 48;
    timeline.push_back(action);
  }
  timeline.push_back({{"at", 218.7}, {"action", "press"}, {"button", "NextButton"}});
  f.setInput(timeline.dump());
  ASSERT_TRUE(f.load(0));

  f.runSeconds(1);
  EXPECT_EQ(Time::timeScale(), 0) << "the consent question holds the splash";
  f.runSeconds(13.1);  // answered at 2 s: the main menu comes 12 s later
  EXPECT_TRUE(Scene::find("MainMenuPanel") != nullptr);
  EXPECT_EQ(Store::getInt(StoredKeys::setConsent), 1);
  f.runSeconds(6);  // play at 15 s: level select 5 s later
  EXPECT_TRUE(Scene::find("LevelSelectPanel") != nullptr);
  EXPECT_TRUE(f.component<Button>("Level1").interactable);
  EXPECT_FALSE(f.component<Button>("Level2").interactable);
  f.runSeconds(9.5);  // level 1 at 21 s: the character screen 5 s later, its selector 2 s after
  EXPECT_TRUE(Scene::find("CharacterSelector") != nullptr);
  f.runSeconds(1);  // character A tapped at 30 s
  EXPECT_EQ(CharacterSelect::SelectedCharacterIndex, 0);
  EXPECT_TRUE(Scene::find("GlowA") != nullptr);
  f.runSeconds(5);  // start at 31 s: the loading screen a second later
  EXPECT_TRUE(Scene::find("MenuLoading") != nullptr);
  EXPECT_EQ(Scene::buildIndex(), 0);
  f.runSeconds(11.3);  // the mission loads 16 s after the start button
  EXPECT_EQ(Scene::buildIndex(), 0);
  f.runSeconds(0.2);
  ASSERT_EQ(Scene::buildIndex(), 1);

  f.runSeconds(3.5);  // back at 50 s: the mission's pause panel, not the exit dialog kept from the front end
  EXPECT_TRUE(Scene::find("PausePanel") != nullptr);
  EXPECT_TRUE(Scene::find("ExitPanel") == nullptr);
  EXPECT_EQ(Time::timeScale(), 0);
  f.runSeconds(1);  // back again at 51 s resumes
  EXPECT_TRUE(Scene::find("PausePanel") == nullptr);
  EXPECT_EQ(Time::timeScale(), 1);
  // The seventh thug goes down at 216.3 s; the level completes a second later.
  f.runSeconds(217.8 - Time::realtimeAsDouble());
  EXPECT_TRUE(Scene::find("LevelCompletePanel") != nullptr);
  EXPECT_EQ(Store::getInt(StoredKeys::LevelsUnlocked), 2);
  EXPECT_EQ(f.events("kill").size(), 7u);
  f.runSeconds(230.3 - Time::realtimeAsDouble());  // next at 218.7 s: 1 + 10 s of the mission's loading screen
  ASSERT_EQ(Scene::buildIndex(), 0);
  f.runSeconds(1.2);
  EXPECT_TRUE(Scene::find("LevelSelectPanel") != nullptr);
  EXPECT_TRUE(Scene::find("MainMenuPanel") == nullptr);
  EXPECT_TRUE(f.component<Button>("Level2").interactable) << "level 2 is open";
  EXPECT_FALSE(f.component<Button>("Level3").interactable);
  EXPECT_EQ(Time::timeScale(), 1) << "the front end runs after the frozen end of the mission";
  f.runSeconds(1);  // level select's advert, 2 s after the return

  EXPECT_EQ(field(f, "screen", "name"),
            (std::vector<std::string>{R"("splash")", R"("main_menu")", R"("loading")", R"("level_select")",
                                      R"("loading")", R"("character_select")", R"("loading")", R"("level_select")"}));
  EXPECT_EQ(field(f, "dialog", "name"), (std::vector<std::string>{R"("consent")", R"("consent")", R"("rate_us")"}))
      << "returning with two levels open shows the rate-us popup";
  EXPECT_EQ(field(f, "scene_loaded", "index"), (std::vector<std::string>{"0", "1", "0"}));
  // Level select's interstitial and banner, the loading screen's, the pause panel's, level
  // complete's, and level select's again.
  EXPECT_EQ(field(f, "ad_request", "placement"), (std::vector<std::string>{"1", "8", "2", "3", "4", "1", "8"}));
  EXPECT_FALSE(f.events("ad_show").empty()) << "the bundled networks serve them";
  EXPECT_EQ(f.events("character_selected").size(), 1u);
  EXPECT_EQ(f.diagnostics.str(), "");
}

}  // namespace
}  // namespace aw
