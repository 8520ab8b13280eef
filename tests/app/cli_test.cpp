// The command line: argument and input errors, content checks, and reproducible traces.
#include "app/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace aw {
namespace {

namespace fs = std::filesystem;

// Rolls a die every half second and presses nothing; enough to make a trace depend on the seed.
struct Dice : Behaviour {
  Routine Roll() {
    for (;;) {
      co_await waitSeconds(0.5);
      int n = Random::range(1, 7);
      Log::info("rolled " + std::to_string(n));
      Store::setInt("LastRoll", n);
    }
  }
  void start() override { startRoutine("Roll"); }
  static void reflect(Reflect<Dice>& r) { r.routine("Roll", &Dice::Roll); }
};

struct CountingButton : Behaviour, Pressable {
  void press() override { Log::info("pressed " + object().name()); }
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::global().add<Dice, Behaviour>("Dice");
    TypeRegistry::global().add<CountingButton, Behaviour>("CountingButton");
    dir = fs::temp_directory_path() / ("aw-cli-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    put("content/project.json", R"({"scenes":["only"]})");
    put("content/scenes/only.json",
        R"({"objects":[{"name":"Dice","components":[{"type":"Dice"}]},{"name":"Go","components":[{"type":"CountingButton"}]}]})");
  }
  void TearDown() override { fs::remove_all(dir); }
  void put(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runCommandLine(args, out, err);
  }
  std::vector<std::string> runArgs(const std::string& seed) {
    return {
        "run", "--content",  (dir / "content").string(),       "--seconds", "3",       "--seed",
        seed,  "--data-dir", (dir / ("data" + seed)).string(), "--trace",   "--input", (dir / "input.json").string()};
  }
  fs::path dir;
  std::ostringstream out, err;
};

TEST_F(CommandLine, SameContentSeedAndInputGiveTheSameTraceByteForByte) {
  put("input.json",
      R"([{"at":1.0,"action":"press","button":"Go"},{"at":2,"action":"hold","axis":"Horizontal","value":0.5}])");
  ASSERT_EQ(run(runArgs("7")), 0) << err.str();
  std::string first = out.str();
  fs::remove_all(dir / "data7");
  ASSERT_EQ(run(runArgs("7")), 0) << err.str();
  EXPECT_EQ(out.str(), first);
  EXPECT_NE(first.find("\"text\":\"pressed Go\""), std::string::npos);
  EXPECT_NE(first.find("\"event\":\"setting\""), std::string::npos);
  ASSERT_EQ(run(runArgs("8")), 0) << err.str();
  EXPECT_NE(out.str(), first) << "another seed rolls other numbers";
  // Every line is one JSON object with the frame and both clocks.
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
    ASSERT_NE(line.find("\"real\":"), std::string::npos);
    ASSERT_NE(line.find("\"game\":"), std::string::npos);
  }
}

TEST_F(CommandLine, WithoutSecondsARunLastsTenSecondsOrFivePastTheInputsLastAction) {
  auto lastFrame = [this] {
    std::string text = out.str();
    std::string last = text.substr(text.rfind("{\"frame\":"));
    return std::stoi(last.substr(9));
  };
  std::vector<std::string> args = {
      "run", "--content", (dir / "content").string(), "--data-dir", (dir / "data").string(), "--trace"};
  ASSERT_EQ(run(args), 0) << err.str();
  // The dice roll every half second (30 frames) to the end of the run.
  EXPECT_NEAR(lastFrame(), 600, 30) << "10 s";
  for (auto [at, frames] : {std::pair{"3", 600}, std::pair{"12.5", 1050}}) {
    put("input.json", std::string(R"([{"at":)") + at + R"(,"action":"press","button":"Go"}])");
    args.insert(args.end(), {"--input", (dir / "input.json").string()});
    ASSERT_EQ(run(args), 0) << err.str();
    EXPECT_NEAR(lastFrame(), frames, 30) << "last action at " << at;
    args.resize(args.size() - 2);
  }
}

struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(CommandLine, BadArgumentsAndInputFilesExitWithTwoAndSayWhy) {
  put("bad.json", R"([{"at":1,"action":"jump"}])");
  put("notjson.json", "[{");
  put("late.json", R"([{"at":-1,"action":"back"}])");
  put("axis.json", R"([{"at":1,"action":"hold","axis":"Vertical","value":3}])");
  put("extra.json", R"([{"at":1,"action":"back","button":"x"}])");
  std::string content = (dir / "content").string();
  std::vector<UsageCase> cases = {
      {{"run", "--scene"}, "--scene needs a value"},
      {{"run", "--scene", "-1"}, "--scene must be a build index"},
      {{"run", "--seconds", "abc"}, "--seconds must be a number"},
      {{"run", "--seconds", "0"}, "--seconds must be a number"},
      {{"run", "--seed", "1.5"}, "--seed must be a non-negative integer"},
      {{"run", "--frobnicate"}, "unknown argument \"--frobnicate\""},
      {{"fly"}, "unknown command \"fly\""},
      {{"run", "--content", content, "--scene", "3"}, "--scene 3 does not exist"},
      {{"run", "--content", content, "--input", (dir / "missing.json").string()}, "cannot read input file"},
      {{"run", "--content", content, "--input", (dir / "bad.json").string()}, "action 0: unknown action \"jump\""},
      {{"run", "--content", content, "--input", (dir / "notjson.json").string()}, "not valid JSON"},
      {{"run", "--content", content, "--input", (dir / "late.json").string()}, "action 0: \"at\" must be"},
      {{"run", "--content", content, "--input", (dir / "axis.json").string()}, "\"value\" must lie between -1 and 1"},
      {{"run", "--content", content, "--input", (dir / "extra.json").string()}, "unknown field \"button\""},
      {{"run", "--content", (dir / "nowhere").string()}, "does not exist"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run(c.args), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(CommandLine, CheckListsEveryContentErrorAndExitsWithOne) {
  std::string content = (dir / "content").string();
  EXPECT_EQ(run({"check", content}), 0) << err.str();
  put("content/scenes/only.json",
      R"({"objects":[{"name":"A","components":[{"type":"Dice","sides":6}]},{"name":"B","tag":"Boss"}]})");
  EXPECT_EQ(run({"check", content}), 1);
  EXPECT_NE(err.str().find("scenes/only.json: A: sides: unknown field of Dice"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("scenes/only.json: B: tag: unknown tag 'Boss'"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("2 errors in the content"), std::string::npos);
  // run refuses the same content before playing anything.
  EXPECT_EQ(run({"run", "--content", content, "--data-dir", (dir / "d").string()}), 1);
}

TEST_F(CommandLine, TheBundledContentIsValidAndPlaysWithASummary) {
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);  // keep the user's settings out of it
  EXPECT_EQ(run({"check"}), 0) << err.str();
  EXPECT_EQ(run({}), 0) << err.str();
  EXPECT_NE(out.str().find("Scenes loaded:"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace aw
