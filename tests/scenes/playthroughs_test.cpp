// Every input timeline of content/playthroughs/ played headless from its mission's first frame,
// as `alleyway run --scene N --input F --trace` plays it. `missionN_win*.json` must end on the
// level-complete panel with the next level unlocked, `missionN_fail*.json` on the level-failed
// panel with the stored progress untouched, `missionN_shortcut*.json` (a tempting way round the
// mission) anywhere but the level-complete panel, its progress untouched; none may log an error, and a rerun gives the
// same trace byte for byte. Files not named after a mission are the default run's, played from the front end; every
// line of every file's trace is a JSON object whose keys are unique.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "frontend/StoredFlags.h"
#include "mission/UIController.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "support/fixture.h"
#include "support/scene_json.h"

namespace aw {
namespace {

namespace fs = std::filesystem;

struct Playthrough {
  enum class Ends { Win, Fail, NotWin };
  std::string file;  // under content/playthroughs/
  int scene = 0;
  Ends ends = Ends::NotWin;
};
void PrintTo(const Playthrough& p, std::ostream* os) { *os << p.file; }

// Every shipped timeline; those not named after a mission play from the front end (scene 0).
std::vector<Playthrough> shipped() {
  std::vector<Playthrough> out;
  const std::regex name(R"(mission(\d+)_(win|fail|shortcut)(_\w+)?\.json)");
  for (const auto& entry : fs::directory_iterator(fs::path(ALLEYWAY_SOURCE_DIR) / "content/playthroughs")) {
    std::string file = entry.path().filename().string();
    if (!file.starts_with("mission")) {
      out.push_back({file, 0});
      continue;
    }
    std::smatch m;
    // A mission's file the table cannot read fails below rather than being skipped.
    if (!std::regex_match(file, m, name)) {
      out.push_back({file, -1});
      continue;
    }
    using Ends = Playthrough::Ends;
    out.push_back({file, std::stoi(m[1]), m[2] == "win" ? Ends::Win : m[2] == "fail" ? Ends::Fail : Ends::NotWin});
  }
  std::sort(out.begin(), out.end(), [](const Playthrough& a, const Playthrough& b) { return a.file < b.file; });
  return out;
}

// The missions' timelines (the others play more than a mission: the default run's way through
// the menus).
std::vector<Playthrough> playthroughs() {
  std::vector<Playthrough> out = shipped();
  std::erase_if(out, [](const Playthrough& p) { return !p.file.starts_with("mission"); });
  return out;
}

// How long `alleyway run` plays a timeline: until 5 s after its last action, 10 s at least.
double runLength(const std::string& timeline) {
  double last = 0;
  for (const auto& action : nlohmann::json::parse(timeline)) last = std::max(last, action["at"].get<double>());
  return std::max(10.0, last + 5);
}

struct Outcome {
  std::string trace;
  bool completeOpen = false, failedOpen = false;
  std::string failReason;  // what the failed panel says
  int levelsUnlocked = 0;
  std::vector<std::string> errors;
};

// Plays the timeline on the mission with levels up to the mission's own unlocked, as when the
// player has just reached it; the front end's on a fresh store.
Outcome play(const Playthrough& p) {
  test::SceneFixture f{test::bundledContent};
  std::string timeline = test::readSourceFile("content/playthroughs/" + p.file);
  if (p.scene > 0) Store::setInt(StoredKeys::LevelsUnlocked, p.scene);
  Outcome o;
  if (!f.load(p.scene)) return o;
  f.setInput(timeline);
  f.runSeconds(runLength(timeline));
  o.trace = f.trace.str();
  for (const std::string& line : f.events("log"))
    if (line.find(R"("level":"error")") != std::string::npos) o.errors.push_back(line);
  if (p.scene == 0) return o;
  auto& ui = f.component<UIController>("UIController");
  o.completeOpen = ui.LevelCompletePanel->getComponent<TweenPanel>()->isOpen();
  o.failedOpen = ui.LevelFailedPanel->getComponent<TweenPanel>()->isOpen();
  if (ui.failReason_UI) o.failReason = ui.failReason_UI->text();
  o.levelsUnlocked = Store::getInt(StoredKeys::LevelsUnlocked);
  return o;
}

class Playthroughs : public ::testing::TestWithParam<Playthrough> {};

TEST_P(Playthroughs, EndsAsItsNameSaysWithoutErrorsAndTheSameOnARerun) {
  const Playthrough& p = GetParam();
  ASSERT_GE(p.scene, 1) << p.file << ": name it missionN_win.json, missionN_fail.json or missionN_shortcut.json";
  Outcome first = play(p);
  ASSERT_FALSE(first.trace.empty()) << "the mission did not load";
  EXPECT_EQ(first.errors, std::vector<std::string>{});
  switch (p.ends) {
    case Playthrough::Ends::Win:
      EXPECT_TRUE(first.completeOpen) << "the level-complete panel did not open";
      EXPECT_FALSE(first.failedOpen);
      // The last level has none after it to unlock.
      EXPECT_EQ(first.levelsUnlocked, p.scene <= 7 ? p.scene + 1 : p.scene);
      break;
    case Playthrough::Ends::Fail:
      EXPECT_TRUE(first.failedOpen) << "the level-failed panel did not open";
      EXPECT_NE(first.failReason, "") << "the failed panel does not say why";
      EXPECT_FALSE(first.completeOpen);
      EXPECT_EQ(first.levelsUnlocked, p.scene);
      break;
    case Playthrough::Ends::NotWin:
      EXPECT_FALSE(first.completeOpen) << "the shortcut won the mission";
      EXPECT_EQ(first.levelsUnlocked, p.scene);
      break;
  }
  EXPECT_TRUE(play(p).trace == first.trace) << "a rerun gave another trace";
}

// One line of a trace: a JSON object (discarded when the line is not JSON), and its keys that
// an object repeats, each after a space.
struct TraceLine {
  nlohmann::json value;
  std::string repeatedKeys;
};
TraceLine readLine(const std::string& line) {
  using Event = nlohmann::json::parse_event_t;
  TraceLine out;
  std::vector<std::set<std::string>> open;  // the keys of each object being read
  out.value = nlohmann::json::parse(
      line,
      [&](int, Event event, nlohmann::json& parsed) {
        if (event == Event::object_start) open.emplace_back();
        if (event == Event::object_end) open.pop_back();
        if (event == Event::key && !open.back().insert(parsed.get<std::string>()).second)
          out.repeatedKeys += " " + parsed.get<std::string>();
        return true;
      },
      false);
  return out;
}

class ShippedTraces : public ::testing::TestWithParam<Playthrough> {};

// Standard JSON readers keep only the last of two equal keys: each field must have its own.
TEST_P(ShippedTraces, EveryLineIsAJsonObjectWithUniqueKeys) {
  std::istringstream trace(play(GetParam()).trace);
  int lines = 0;
  for (std::string line; std::getline(trace, line); ++lines) {
    TraceLine read = readLine(line);
    EXPECT_TRUE(read.value.is_object()) << line;
    EXPECT_EQ(read.repeatedKeys, "") << line;
  }
  EXPECT_GT(lines, 0);
}

// Every mission of the project can be played to both of its ends.
TEST(Playthroughs, EveryMissionHasAWinAndAFail) {
  int scenes = static_cast<int>(nlohmann::json::parse(test::readSourceFile("content/project.json"))["scenes"].size());
  std::vector<Playthrough> all = playthroughs();
  for (int n = 1; n < scenes; ++n)
    for (bool win : {true, false})
      EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                              [&](const Playthrough& p) {
                                return p.scene == n &&
                                       p.ends == (win ? Playthrough::Ends::Win : Playthrough::Ends::Fail);
                              }))
          << "mission" << n << (win ? "_win" : "_fail") << ".json is missing";
}

// The game seconds from a win's first action (the player's first control) to the level-complete
// panel's opening, and whether its trace shows a real fight: a fighter's vision noticing the
// player, a fighter's blow landing on him and one of his melee blows landing.
struct WinRead {
  double seconds = 0;
  bool seen = false, struck = false, struckBack = false;
  bool fight() const { return seen && struck && struckBack; }
};
WinRead readWin(const std::string& timeline, const std::string& trace) {
  double firstAction = 1e9;
  for (const auto& action : nlohmann::json::parse(timeline))
    firstAction = std::min(firstAction, action["at"].get<double>());
  WinRead out;
  double start = -1;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    if (start < 0 && e["real"].get<double>() >= firstAction) start = e["game"].get<double>();
    const std::string event = e["event"].get<std::string>();
    if (event == "detected" && (e["vision"] == "FrontVision" || e["vision"] == "RearVision")) out.seen = true;
    if (event == "hit" && e.contains("by")) out.struck = true;
    if (event == "melee_hit") out.struckBack = true;
    if (event == "panel" && e["opening"] == true && e["object"].get<std::string>().ends_with("LevelCompletePanel") &&
        out.seconds == 0 && start >= 0)
      out.seconds = e["game"].get<double>() - start;
  }
  return out;
}

// Each mission is a few minutes' play for a player who knows it, the campaign twenty, and most
// missions are won through a fight in which the fighters see the player and strike back.
TEST(Campaign, EveryWinLastsTwoMinutesTheEightTwentyAndSixOfThemFight) {
  double total = 0;
  int fights = 0;
  std::string withoutFight;
  for (const Playthrough& p : playthroughs()) {
    if (p.ends != Playthrough::Ends::Win || p.file != "mission" + std::to_string(p.scene) + "_win.json") continue;
    WinRead win = readWin(test::readSourceFile("content/playthroughs/" + p.file), play(p).trace);
    EXPECT_GE(win.seconds, 120) << p.file << ": the level-complete panel opened " << win.seconds
                                << " game seconds after the first action";
    total += win.seconds;
    if (win.fight())
      ++fights;
    else
      withoutFight += " " + p.file;
  }
  EXPECT_GE(total, 20 * 60) << "the eight wins together";
  EXPECT_GE(fights, 6) << "wins without detected (front or rear vision), hit by a fighter and melee_hit:"
                       << withoutFight;
}

std::string testName(const ::testing::TestParamInfo<Playthrough>& info) {
  std::string name = fs::path(info.param.file).stem().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Content, Playthroughs, ::testing::ValuesIn(playthroughs()), testName);
INSTANTIATE_TEST_SUITE_P(Content, ShippedTraces, ::testing::ValuesIn(shipped()), testName);

}  // namespace
}  // namespace aw
