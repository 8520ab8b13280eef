// The command line: argument and input errors, content checks, and reproducible traces.
#include "app/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/content_folder.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/time.h"

namespace aw {
namespace {

namespace fs = std::filesystem;

// Rolls a die every half second and presses nothing; enough to make a trace depend on the seed.
struct Dice : Behaviour {
  // Both effects of a roll show in the trace: the log line carries the number, and the stored
  // value gives the test something to write as a setting. A change of seed therefore shows as
  // different text, not only as different timing.
  Routine Roll() {
    // The loop has no exit, so the dice roll for as long as the scene plays. The wait inside is
    // its only suspension point; without it the routine would not hand control back and the frame
    // would not end.
    for (;;) {
      // Waiting comes before the roll, so the first roll falls at about 0.5 s, not in the first
      // frame. The run-length test below leans on this rhythm: the last trace line lies within one
      // wait of the end of the run.
      co_await waitSeconds(0.5);
      int n = Random::range(1, 7);
      Log::info("rolled " + std::to_string(n));
      Store::setInt("LastRoll", n);
    }
  }
  // The routine is started by its name, so this string and the one registered in reflect() have to
  // stay the same.
  void start() override { startRoutine("Roll"); }
  static void reflect(Reflect<Dice>& r) { r.routine("Roll", &Dice::Roll); }
};

// Logs an error a second into play, as content that goes wrong only while it plays does.
struct LateFault : Behaviour {
  // The test for equality makes the error appear once. With >= it would be logged in each later
  // frame too, and the test that expects "1 error logged during the run" would fail.
  void update() override {
    if (Time::frameCount() == 60) Log::error("LateFault on " + object().path() + ": broke");
  }
};

// Holds no count of its own: a press leaves a log line with the object's name, and the tests look
// for that line in the trace. An input file reaches it by naming the object, as in "button":"Go".
struct CountingButton : Behaviour, Pressable {
  void press() override { Log::info("pressed " + object().name()); }
};

// Gives each test a small content folder of its own on disk and drives the program through
// runCommandLine(), as a user would, but within the test process. Tests replace files with put(),
// call run(), then read the exit code and the text left in out and err. Exit codes expected here
// are 0 for success, 1 for errors in the content or the run, and 2 for a bad command line or input
// file.
class CommandLine : public ::testing::Test {
 protected:
  // One test calls this again for each of its cases to get back to a clean folder, so everything
  // in it, the type registration included, has to bear being repeated in one process.
  void SetUp() override {
    TypeRegistry::global().add<Dice, Behaviour>("Dice");
    TypeRegistry::global().add<CountingButton, Behaviour>("CountingButton");
    TypeRegistry::global().add<LateFault, Behaviour>("LateFault");
    // The process id keeps test programs running side by side apart, and the test's name keeps
    // tests within one process apart.
    dir = fs::temp_directory_path() / ("aw-cli-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, and makes a second call of
    // SetUp() a full reset.
    fs::remove_all(dir);
    // The smallest project that plays: one scene, with the dice as a source of random events and a
    // button as a target for input. Scene index 0 is thus the only one that exists, which is why
    // "--scene 3" is refused below.
    put("content/project.json", R"({"scenes":["only"]})");
    put("content/scenes/only.json",
        R"({"objects":[{"name":"Dice","components":[{"type":"Dice"}]},{"name":"Go","components":[{"type":"CountingButton"}]}]})");
  }
  void TearDown() override { fs::remove_all(dir); }
  // The path is relative to the test's folder, not to content/, so input files can lie beside the
  // content. An existing file is replaced. The stream is a temporary that closes at the end of its
  // statement, so the text is on disk before the next run reads it.
  void put(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  // Both buffers are emptied first, so out and err hold the last command only. A test that
  // compares two runs has to copy the first text before starting the second.
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return runCommandLine(args, out, err);
  }
  // Each seed gets its own data folder, so what seed 7 stored is not there for seed 8. Two runs
  // with the same seed do share one, and a test that compares them has to delete it in between.
  // The input file is named here but not written: the test puts it first.
  std::vector<std::string> runArgs(const std::string& seed) {
    return {
        "run", "--content",  (dir / "content").string(),       "--seconds", "3",       "--seed",
        seed,  "--data-dir", (dir / ("data" + seed)).string(), "--trace",   "--input", (dir / "input.json").string()};
  }
  fs::path dir;
  std::ostringstream out, err;
};

// Two runs from the same starting state have to give identical text, and a run with another seed
// has to differ. The second half matters as much as the first, since a trace that ignored the seed
// would pass the comparison.
TEST_F(CommandLine, SameContentSeedAndInputGiveTheSameTraceByteForByte) {
  put("input.json",
      R"([{"at":1.0,"action":"press","button":"Go"},{"at":2,"action":"hold","axis":"Horizontal","value":0.5}])");
  ASSERT_EQ(run(runArgs("7")), 0) << err.str();
  std::string first = out.str();
  // The first run stored its last roll in this folder. Left there, it would give the second run
  // another starting state, and the comparison would no longer be between equals.
  fs::remove_all(dir / "data7");
  ASSERT_EQ(run(runArgs("7")), 0) << err.str();
  EXPECT_EQ(out.str(), first);
  // Two empty traces would be equal as well. This line and the next make sure that the press from
  // the input file and the stored setting really were traced.
  EXPECT_NE(first.find("\"text\":\"pressed Go\""), std::string::npos);
  EXPECT_NE(first.find("\"event\":\"setting\""), std::string::npos);
  ASSERT_EQ(run(runArgs("8")), 0) << err.str();
  EXPECT_NE(out.str(), first) << "another seed rolls other numbers";
  // Every line is one JSON object with the frame and both clocks.
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can only match at the start of the line, so this asks
    // whether the line begins with the frame field.
    ASSERT_EQ(line.rfind("{\"frame\":", 0), 0u) << line;
    ASSERT_NE(line.find("\"real\":"), std::string::npos);
    ASSERT_NE(line.find("\"game\":"), std::string::npos);
  }
}

// Plays the same seed and input twice, the second time with places traced, then splits that trace
// in two. The lines that are not places have to equal the plain trace exactly, which shows that
// looking at objects does not disturb the play.
TEST_F(CommandLine, WhereTracesPlacesBetweenTheSameFrames) {
  put("input.json", R"([{"at":1.0,"action":"press","button":"Go"}])");
  ASSERT_EQ(run(runArgs("7")), 0) << err.str();
  std::string plain = out.str();
  fs::remove_all(dir / "data7");
  std::vector<std::string> args = runArgs("7");
  // "--follow" may be repeated. "Nobody" names an object the scene does not have, so that case has
  // to give a line with found false, not an error or a gap.
  args.insert(args.end(), {"--where", "0.7", "--follow", "Dice", "--follow", "Nobody"});
  ASSERT_EQ(run(args), 0) << err.str();
  std::istringstream lines(out.str());
  std::string others;
  int dice = 0, nobody = 0, player = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"event\":\"where\"") == std::string::npos) {
      // getline() drops the line end, so it is put back; otherwise the rebuilt text could not
      // equal the plain trace byte for byte.
      others += line + "\n";
      continue;
    }
    // Each comparison gives 0 or 1, so the sums count matching lines. The dice object has no
    // position in the scene file, hence x is 0.
    dice += line.find("\"object\":\"Dice\",\"found\":true,\"active\":true,\"x\":0,") != std::string::npos;
    nobody += line.find("\"object\":\"Nobody\",\"found\":false}") != std::string::npos;
    player += line.find("\"object\":\"Player\",\"found\":false}") != std::string::npos;
  }
  EXPECT_EQ(others, plain) << "the places are traced between the frames a plain run plays";
  // 3 s in steps of 0.7 s: 0.7, 1.4, 2.1, 2.8 and the end.
  EXPECT_EQ(dice, 5);
  // An object that is missing is reported at each of the five moments. The Player line below was
  // not asked for with "--follow"; the trace adds it by itself.
  EXPECT_EQ(nobody, 5);
  EXPECT_EQ(player, 5) << "no object tagged Player in this scene";
}

TEST_F(CommandLine, ARunLastsItsSecondsElseTenOrFivePastTheInputsLastAction) {
  // Reads the frame number from the last trace line. The prefix {"frame": is 9 characters long,
  // and stoi() stops at the first character after the digits. An empty trace would make substr()
  // throw, which fails the test.
  auto lastFrame = [this] {
    std::string text = out.str();
    std::string last = text.substr(text.rfind("{\"frame\":"));
    return std::stoi(last.substr(9));
  };
  std::vector<std::string> args = {
      "run", "--content", (dir / "content").string(), "--data-dir", (dir / "data").string(), "--trace"};
  // Neither "--seconds" nor "--input" is given here, so this is the default length: 10 s at 60
  // frames a second is frame 600.
  ASSERT_EQ(run(args), 0) << err.str();
  // The dice roll every half second (30 frames) to the end of the run.
  EXPECT_NEAR(lastFrame(), 600, 30) << "10 s";
  // An action at 3 s plus 5 s would end at 8 s, less than the default, so the run stays at 10 s or
  // 600 frames. An action at 12.5 s plus 5 s gives 17.5 s, which is 1050 frames.
  for (auto [at, frames] : {std::pair{"3", 600}, std::pair{"12.5", 1050}}) {
    put("input.json", std::string(R"([{"at":)") + at + R"(,"action":"press","button":"Go"}])");
    args.insert(args.end(), {"--input", (dir / "input.json").string()});
    ASSERT_EQ(run(args), 0) << err.str();
    EXPECT_NEAR(lastFrame(), frames, 30) << "last action at " << at;
    // Takes the input option and its value off again, so the next turn and the run after the loop
    // start from the plain arguments.
    args.resize(args.size() - 2);
  }
  // --seconds given twice, the second time after "=": the last value counts.
  args.insert(args.end(), {"--seconds", "9", "--seconds=2"});
  // Had the first value counted, the last frame would lie near 540. The second gives 2 s, or 120
  // frames.
  ASSERT_EQ(run(args), 0) << err.str();
  EXPECT_NEAR(lastFrame(), 120, 30) << "2 s";
}

// One refused command line and a piece of the message it has to give. The piece is searched for
// within the error text, so it need not be the whole line.
struct UsageCase {
  std::vector<std::string> args;
  const char* message;
};

// The files written first are each wrong in one way, so that each reaches a different check of the
// input reader. They are written once and shared by the table of cases, since a refused command
// does not change them.
TEST_F(CommandLine, BadArgumentsAndInputFilesExitWithTwoAndSayWhy) {
  put("bad.json", R"([{"at":1,"action":"jump"}])");
  put("notjson.json", "[{");
  put("late.json", R"([{"at":-1,"action":"back"}])");
  put("axis.json", R"([{"at":1,"action":"hold","axis":"Vertical","value":3}])");
  put("extra.json", R"([{"at":1,"action":"back","button":"x"}])");
  put("move.json", R"([{"at":1,"action":"pointerMove","x":3}])");
  // 1e39 is a valid double, so the file parses and the action's own range check has to refuse it.
  // The 1e400 in the next file is too large even for a double and already fails as JSON.
  put("pointer.json", R"([{"at":1,"action":"pointerDown","x":1e39,"y":5}])");
  put("huge.json", R"([{"at":1e400,"action":"back"}])");
  std::string content = (dir / "content").string();
  // Several cases show how arguments are paired: an option takes the next argument as its value
  // even if that looks like an option itself, so "--scene --trace" complains about the value
  // "--trace", not about a missing one.
  std::vector<UsageCase> cases = {
      {{"run", "--scene"}, "--scene needs a value"},
      {{"run", "--scene", "-1"}, "--scene: must be a build index >= 0, not \"-1\""},
      {{"run", "--seconds", "abc"}, "--seconds: must be a number of seconds"},
      {{"run", "--seconds", "0"}, "--seconds: must be a number of seconds between 0 and 86400, not \"0\""},
      {{"run", "--seed", "1.5"}, "--seed: must be a non-negative integer"},
      {{"run", "--frobnicate"}, "unknown argument \"--frobnicate\""},
      {{"fly"}, "unknown command \"fly\""},
      {{"run", "--content", content, "--scene", "3"}, "--scene 3 does not exist"},
      {{"run", "--content", content, "--input", (dir / "missing.json").string()}, "cannot read input file"},
      {{"run", "--content", content, "--input", (dir / "bad.json").string()}, "action 0: unknown action \"jump\""},
      {{"run", "--content", content, "--input", (dir / "notjson.json").string()}, "not valid JSON"},
      {{"run", "--content", content, "--input", (dir / "late.json").string()}, "action 0: \"at\" must be"},
      {{"run", "--content", content, "--input", (dir / "axis.json").string()}, "\"value\" must lie between -1 and 1"},
      {{"run", "--content", content, "--input", (dir / "extra.json").string()}, "unknown field \"button\""},
      {{"run", "--content", content, "--input", (dir / "move.json").string()}, "\"x\" and \"y\" must be numbers"},
      {{"run", "--content", content, "--input", (dir / "pointer.json").string()},
       "action 0: \"x\" and \"y\" must be numbers of screen pixels from -100000 to 100000"},
      {{"run", "--content", content, "--input", (dir / "huge.json").string()}, "not valid JSON"},
      {{"run", "--content", (dir / "nowhere").string()}, "does not exist"},
      // play takes the window's options, not the runner's.
      {{"play", "--seconds", "3"}, "unknown argument \"--seconds\""},
      {{"run", "--record", "r.json"}, "unknown argument \"--record\""},
      {{"play", "--frames", "0"}, "--frames: must be a number of frames"},
      {{"play", "--record", ""}, "--record: must name a file"},
      {{"play", "--screenshot"}, "--screenshot needs a value"},
      {{"run", "--seed", "0x10"}, "--seed: must be a non-negative integer, not \"0x10\""},
      {{"run", "--scene", "--trace"}, "--scene: must be a build index >= 0, not \"--trace\""},
      {{"run", "--scene", "1", "--scene", "-1", "--trace"}, "--scene: must be a build index >= 0, not \"-1\""},
      {{"check", "a", "b"}, "unknown argument \"b\""},
      {{"help", "fly"}, "unknown command \"fly\""},
      {{"schema", "scenes"}, "FILE: must be scene, template, project, assets or animator, not \"scenes\""},
      {{"run", "--watch"}, "unknown argument \"--watch\""},
      {{"--trace"}, "unknown argument \"--trace\""},
  };
  for (auto& c : cases) {
    // Many cases share their first arguments, so the last one is used to name the case in a
    // failure.
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(run(c.args), 2);
    std::string said = err.str();
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    // One line end means one message: a bad command line must not bring the whole help or a series
    // of follow-up errors with it.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line:\n" << said;
    // Errors go to the error stream alone, so a program reading the trace from the output does not
    // meet them.
    EXPECT_EQ(out.str(), "");
  }
}

// Checks for each command both what its help has to show and, where options could be mixed up,
// what it must leave out. "--record" belongs to play and "--seconds" to run.
TEST_F(CommandLine, EveryCommandExplainsItsOptions) {
  struct Case {
    std::vector<std::string> args;
    std::vector<const char*> listed, notListed;
  };
  // The line end and two spaces before a command's name match its entry in the command list, not
  // the same word inside a sentence or the usage line.
  const Case cases[] = {
      {{"--help"}, {"Usage: alleyway [OPTIONS] [COMMAND]", "--version", "\n  run ", "\n  play ", "\n  check "}, {}},
      {{"help"}, {"Usage: alleyway [OPTIONS] [COMMAND]", "\n  run "}, {}},
      {{"run", "--help"}, {"Usage: alleyway run", "--scene N", "--seconds S", "--input FILE", "--trace"}, {"--record"}},
      {{"play", "-h"},
       {"Usage: alleyway play", "--scene N", "--input FILE", "--record FILE", "--frames N"},
       {"--seconds"}},
      {{"check", "--help"}, {"Usage: alleyway check [OPTIONS] [DIR]", "--layout"}, {"--scene"}},
      {{"help", "run"}, {"Usage: alleyway run", "--seconds S"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    EXPECT_EQ(run(c.args), 0);
    EXPECT_EQ(err.str(), "");
    for (const char* text : c.listed)
      EXPECT_NE(out.str().find(text), std::string::npos) << text << " in\n" << out.str();
    for (const char* text : c.notListed) EXPECT_EQ(out.str().find(text), std::string::npos) << text;
  }
  // A command's help and `help COMMAND` say the same.
  run({"play", "--help"});
  std::string playHelp = out.str();
  run({"help", "play"});
  EXPECT_EQ(out.str(), playHelp);
}

TEST_F(CommandLine, VersionNamesTheReleaseAndTheContentFolderOnDisk) {
  EXPECT_EQ(run({"--version"}), 0);
  // The expression has to match the whole output and its dot does not cross a line end, so this
  // also proves that there are exactly two lines.
  EXPECT_TRUE(
      std::regex_match(out.str(), std::regex("alleyway [0-9]+\\.[0-9]+\\.[0-9]+\ncontent folder on disk: .*\n")))
      << out.str();
  // This test runs inside the build folder: the folder on disk is the source tree's.
  EXPECT_NE(out.str().find(std::string(": ") + ALLEYWAY_SOURCE_DIR + "/content\n"), std::string::npos) << out.str();
}

TEST_F(CommandLine, TheContentFolderOnDiskIsTheGivenOneTheInstalledOneOrTheSourceTrees) {
  // Only the installed layout is created. The folder "mine" is not, so the first expectation also
  // shows that a given folder is returned without a test for its existence.
  fs::create_directories(dir / "usr/share/alleyway/content");
  EXPECT_EQ(contentFolderOnDisk(dir / "mine", dir / "usr/bin/alleyway"), dir / "mine");
  // The installed folder is found from the program's own place: from usr/bin up one level, then
  // share/alleyway/content. The same step from opt/bin leads to a folder that was not made, so the
  // next call finds nothing.
  EXPECT_EQ(contentFolderOnDisk(std::nullopt, dir / "usr/bin/alleyway"), dir / "usr/share/alleyway/content");
  EXPECT_EQ(contentFolderOnDisk(std::nullopt, dir / "opt/bin/alleyway"), std::nullopt) << "nothing installed there";
  EXPECT_EQ(contentFolderOnDisk(std::nullopt), fs::path(ALLEYWAY_SOURCE_DIR) / "content") << "run from the build";
}

// Every command and option that the help lists has its entry in the manual page.
TEST_F(CommandLine, TheManualPageCoversEveryOptionOfTheHelp) {
  // Words are taken out of the help texts and looked up in the page, so a new option is covered
  // without a change here. The page is cleaned first: \fB\-\-seed\fR in the source becomes --seed,
  // the form in which the help writes it.
  std::ifstream in(fs::path(ALLEYWAY_SOURCE_DIR) / "packaging/alleyway.6");
  ASSERT_TRUE(in);
  std::stringstream roff;
  roff << in.rdbuf();
  // The page as it reads: roff's escaped hyphens and font changes taken out.
  std::string page = std::regex_replace(roff.str(), std::regex(R"(\\f[BIRP]|\\(?=-))"), "");
  std::vector<std::string> words;
  // The options pattern wants a space, a comma or the start before the hyphens, so a hyphen inside
  // a word does not count as an option. The commands pattern wants the two-space indent of the
  // command list. In both, group 1 holds the bare word.
  const std::regex option(R"((?:^|[ ,])(--?[a-z][a-z-]*))"), command(R"(\n  ([a-z]+) )");
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                        {"run", "--help"},
                                        {"play", "--help"},
                                        {"check", "--help"},
                                        {"help", "--help"}}) {
    ASSERT_EQ(run(args), 0);
    std::string help = out.str();
    // The same help text is searched with both patterns. Words that several commands share are
    // collected more than once, which only repeats their lookup.
    for (auto pattern : {&option, &command})
      for (std::sregex_iterator m(help.begin(), help.end(), *pattern), end; m != end; ++m) words.push_back((*m)[1]);
  }
  // If the layout of the help changed and the patterns read nothing, the loop below would have
  // nothing to check and would pass. These known words guard against that.
  for (const char* known : {"run", "-h", "--version", "--seconds", "--frames"})
    ASSERT_NE(std::find(words.begin(), words.end(), known), words.end()) << known << " read from the help";
  for (const std::string& word : words) {
    // The word must not touch another letter or hyphen, so "--seed" is not satisfied by a longer
    // option that starts the same way, nor "run" by "runs". The words hold only letters and
    // hyphens, so they need no escaping in the expression.
    std::regex entry("(^|[^a-z-])" + word + "([^a-z-]|$)");
    EXPECT_TRUE(std::regex_search(page, entry)) << word << " is not in the manual page";
  }
}

TEST_F(CommandLine, CheckListsEveryContentErrorAndExitsWithOne) {
  std::string content = (dir / "content").string();
  // The untouched folder has to pass first; only then do the errors below belong to the scene that
  // replaces it.
  EXPECT_EQ(run({"check", content}), 0) << err.str();
  // Two independent faults on two objects: a field the type does not register and a tag that does
  // not exist. Both have to be reported in one go, so the check must not stop at the first.
  put("content/scenes/only.json",
      R"({"objects":[{"name":"A","components":[{"type":"Dice","sides":6}]},{"name":"B","tag":"Boss"}]})");
  EXPECT_EQ(run({"check", content}), 1);
  EXPECT_NE(err.str().find("scenes/only.json: A: sides: unknown field of Dice"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("scenes/only.json: B: tag: unknown tag 'Boss'"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("2 errors in the content"), std::string::npos);
  // run refuses the same content before playing anything.
  EXPECT_EQ(run({"run", "--content", content, "--data-dir", (dir / "d").string()}), 1);
}

// A HUD laid out badly in every way the layout check knows, and a button that shows nothing.
TEST_F(CommandLine, CheckWarnsOfButtonsThatShowNothingAndLayoutNamesBothObjectsOfEachFinding) {
  // The scene below has one fault per finding. Measured from their centres, Fire spans x -130 to
  // -30 and y 40 to 140 from the bottom right corner, Throw x -200 to -100 and y 70 to 170, so
  // they share 30 by 70 px. Edge spans x -110 to 50 and so starts left of the screen. In the menu,
  // Resume spans y 10 to 70 and Quit -30 to 30, sharing 20 px.
  put("content/project.json", R"({"scenes":["hud"]})");
  put("content/assets.json", R"({"images":[{"name":"map"}]})");
  put("content/scenes/hud.json", R"({"objects":[
    {"name":"Map","components":[{"type":"GUIManager","MiniMapTexture":"map"}]},
    {"name":"Canvas","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
     "children":[
      {"name":"Fire","components":[
        {"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],"anchoredPosition":[-80,90],"sizeDelta":[100,100]},
        {"type":"Button"},{"type":"Icon","shape":"Gun","kind":"Attack"}]},
      {"name":"Throw","components":[
        {"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],"anchoredPosition":[-150,120],"sizeDelta":[100,100]},
        {"type":"Button"},{"type":"Text","text":"Throw","fontSize":20}]},
      {"name":"Pause","components":[
        {"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"anchoredPosition":[-100,-80],"sizeDelta":[60,60]},
        {"type":"Button"},{"type":"Icon","shape":"Pause"}]},
      {"name":"Blank","components":[
        {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"anchoredPosition":[300,60],"sizeDelta":[60,60]},
        {"type":"Button"}]},
      {"name":"Title","components":[
        {"type":"RectTransform","anchoredPosition":[0,100],"sizeDelta":[200,40]},
        {"type":"Text","text":"A title far too long for its box"}]},
      {"name":"Edge","components":[
        {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"anchoredPosition":[-30,200],"sizeDelta":[160,40]},
        {"type":"Text","text":"Cash","fontSize":30}]},
      {"name":"Menu","components":[{"type":"RectTransform","sizeDelta":[400,300]},{"type":"TweenPanel"}],
       "children":[
        {"name":"Resume","components":[{"type":"RectTransform","anchoredPosition":[0,40],"sizeDelta":[240,60]},
          {"type":"Button"},{"type":"Text","text":"Resume","fontSize":30}]},
        {"name":"Quit","components":[{"type":"RectTransform","anchoredPosition":[0,0],"sizeDelta":[240,60]},
          {"type":"Button"},{"type":"Text","text":"Quit","fontSize":30}]}]}]}]})");
  std::string content = (dir / "content").string();
  // A warning is printed but leaves the exit code at 0. The layout findings do not show here
  // either; they need "--layout".
  EXPECT_EQ(run({"check", content}), 0) << "warnings alone pass";
  EXPECT_NE(err.str().find("warning: scenes/hud.json: Canvas/Blank: a pressable button with neither a label"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().find("Canvas/Fire: a pressable"), std::string::npos) << "an icon says what it does";
  EXPECT_EQ(err.str().find("Canvas/Throw: a pressable"), std::string::npos) << "so does a label";

  // With "--layout" the same content fails, since findings count as errors. The menu panel is
  // closed at the start, so its overlap is reported under the panel being open, not under the
  // first screen.
  EXPECT_EQ(run({"check", content, "--layout"}), 1);
  // The count at the end matters: it fails the test if the layout check reports anything beyond
  // the five faults, such as the full-screen canvas overlapping its own children.
  const char* findings[] = {
      R"(scenes/hud.json: the screen as it starts: "Canvas/Fire" overlaps "Canvas/Throw")",
      R"(scenes/hud.json: the screen as it starts: "Canvas/Pause" lies under the minimap)",
      R"(scenes/hud.json: the screen as it starts: "Canvas/Title": its text needs 4 lines (160 px) at 40 px, more than its rectangle's 40 px)",
      R"(scenes/hud.json: the screen as it starts: "Canvas/Edge": its text leaves the screen)",
      R"(scenes/hud.json: panel Canvas/Menu open: "Canvas/Menu/Resume" overlaps "Canvas/Menu/Quit")",
      "5 layout findings",
  };
  for (const char* f : findings) EXPECT_NE(err.str().find(f), std::string::npos) << f << " in\n" << err.str();
  // Laid out clear, the same screens pass.
  put("content/scenes/hud.json", R"({"objects":[
    {"name":"Canvas","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
     "children":[{"name":"Fire","components":[
        {"type":"RectTransform","anchorMin":[1,0],"anchorMax":[1,0],"anchoredPosition":[-80,90],"sizeDelta":[100,100]},
        {"type":"Button"},{"type":"Icon","shape":"Gun","kind":"Attack"}]}]}]})");
  EXPECT_EQ(run({"check", content, "--layout"}), 0) << err.str();
  // An option that check does not know is a usage error with code 2, even though the content
  // itself is in order.
  EXPECT_EQ(run({"check", content, "--layout", "--tidy"}), 2);
}

// Texts painted on what hides them, screens switched off at the start, and a closed panel whose
// contents are built as it starts (a shop's tabs), laid out as a player sees them.
TEST_F(CommandLine, LayoutJudgesTextsAgainstWhatLiesBeneathOnEveryScreenAPlayerCanOpen) {
  put("content/project.json", R"({"scenes":["menu"]})");
  put("content/assets.json", R"({"images":[{"name":"splash"}]})");
  // The title's rectangle is 10 px high but its font is 20 px, so one line does not fit. The fault
  // sits in the template and shows only once the shop has built its tabs from it.
  put("content/templates/Tab.json", R"({"name":"Tab","components":[
    {"type":"RectTransform","anchorMin":[0,0.5],"anchorMax":[0,0.5],"pivot":[0,0.5],"sizeDelta":[100,30]},
    {"type":"Button"},{"type":"ShopUI_TabButton","TabTitle":"title"}],
    "children":[{"id":"title","name":"Title","components":[{"type":"RectTransform","sizeDelta":[100,10]},{"type":"Text","fontSize":20}]}]})");
  // The shop names two tabs, Melee and Guns, and each becomes an instance of the template above,
  // so one fault there counts twice. The list "OtherList" starts inactive and has to be judged on
  // a screen of its own.
  auto shop = [] {
    return std::string(
        R"({"name":"Shop","components":[{"type":"RectTransform","sizeDelta":[400,100]},{"type":"TweenPanel"},
      {"type":"ShopUI_Root","TabsView":"tabs","TabInfo":[{"TabName":"Melee"},{"TabName":"Guns"}]}],
      "children":[{"id":"tabs","name":"Tabs","components":[{"type":"ShopUI_TabsView","TabsContent":"strip"}],
        "children":[{"id":"strip","name":"Strip","components":[{"type":"ShopUI_TabsContent","TabButtonTemplate":"Tab"}]}]},
       {"name":"OtherList","active":false,"components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,-40]}],
        "children":[{"name":"Note","components":[{"type":"RectTransform","sizeDelta":[100,20]},{"type":"Text","text":"A note far too long for it"}]}]}]})");
  };
  // The ink colours two texts at once: the message on a white dialog and the label on a nearly
  // black button. White suits only the button and dark grey only the dialog, so each ink gives
  // exactly one contrast finding.
  auto scene = [&](const char* ink) {
    return std::string(R"({"objects":[
    {"name":"Canvas","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
     "children":[
      {"name":"Dialog","components":[{"type":"RectTransform","anchoredPosition":[0,200],"sizeDelta":[600,100]},{"type":"Image"}],
       "children":[{"name":"Message","components":[{"type":"Text","text":"Adverts?","color":)") +
           ink + R"(}]}]},
      {"name":"Splash","components":[{"type":"RectTransform","anchoredPosition":[0,-200],"sizeDelta":[600,100]},
        {"type":"Image","sprite":"splash"},{"type":"Text","text":"Fiction","color":[0.05,0.05,0.05]}]},
      {"name":"OverTheScene","components":[{"type":"RectTransform","anchoredPosition":[300,0],"sizeDelta":[200,60]},
        {"type":"Text","text":"Cash","color":[0,0,0]}]},
      {"name":"Menu","active":false,"components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}],
       "children":[{"name":"Button","components":[{"type":"RectTransform","sizeDelta":[300,80]},
         {"type":"Image","color":[0.1,0.1,0.1]},{"type":"Button"}],
         "children":[{"name":"Label","components":[{"type":"Text","text":"Play","color":)" +
           ink + R"(}]}]}]},)" + shop() + "]}]}";
  };
  put("content/scenes/menu.json", scene("[1,1,1]"));
  std::string content = (dir / "content").string();
  EXPECT_EQ(run({"check", content, "--layout"}), 1);
  // The four findings are the white message on white, the note too long for its box, and the title
  // of both tabs. The total also shows that the dark texts over the splash image and over the open
  // scene are not reported.
  const char* findings[] = {
      R"(scenes/menu.json: the screen as it starts: "Canvas/Dialog/Message": its text (#FFFFFF) has a contrast of 1.0:1 against "Canvas/Dialog" (#FFFFFF) beneath it, less than 3:1)",
      R"(scenes/menu.json: panel Canvas/Shop open: "Canvas/Shop/Tabs/Strip/Tab/Title": its text needs 1 line (20 px) at 20 px, more than its rectangle's 10 px)",
      R"(scenes/menu.json: screen Canvas/Shop/OtherList shown: "Canvas/Shop/OtherList/Note": its text needs 7 lines (280 px) at 40 px, more than its rectangle's 20 px)",
      "4 layout findings",  // the title of each of the two tabs built
  };
  for (const char* f : findings) EXPECT_NE(err.str().find(f), std::string::npos) << f << " in\n" << err.str();
  // A dark ink: the menu's button (near black on black) is now a finding, the dialog not; the
  // shop's tabs stand side by side, their titles filling them.
  put("content/templates/Tab.json", R"({"name":"Tab","components":[
    {"type":"RectTransform","anchorMin":[0,0.5],"anchorMax":[0,0.5],"pivot":[0,0.5],"sizeDelta":[100,30]},
    {"type":"Button"},{"type":"ShopUI_TabButton","TabTitle":"title"}],
    "children":[{"id":"title","name":"Title","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},{"type":"Text","fontSize":20}]}]})");
  put("content/scenes/menu.json", scene("[0.2,0.2,0.2]"));
  EXPECT_EQ(run({"check", content, "--layout"}), 1);
  // 0.2 becomes #333333 and 0.1 becomes #1A1A1A. Their relative luminances are about 0.033 and
  // 0.010; with 0.05 added to each, 0.083 / 0.060 gives the 1.4:1 of the message. The titles now
  // fill their 30 px tabs, so a 20 px line fits and both earlier findings are gone.
  const char* dark[] = {
      R"(scenes/menu.json: screen Canvas/Menu shown: "Canvas/Menu/Button/Label": its text (#333333) has a contrast of 1.4:1 against "Canvas/Menu/Button" (#1A1A1A) beneath it, less than 3:1)",
      "2 layout findings",  // and the shop's other list, as before
  };
  for (const char* f : dark) EXPECT_NE(err.str().find(f), std::string::npos) << f << " in\n" << err.str();
  EXPECT_EQ(err.str().find("Canvas/Dialog/Message"), std::string::npos) << "dark on white reads";
  EXPECT_EQ(err.str().find("overlaps"), std::string::npos) << "the shop's tabs stand side by side";
}

// Errors found as a scene starts (its objects' awake and enable, the physics and navigation
// setup) and numbers past what a field holds fail check and run alike, naming the file.
TEST_F(CommandLine, CheckAndRunAgreeOnWhatIsAnError) {
  std::string content = (dir / "content").string();
  auto scene = [](const std::string& objects) { return R"({"objects":[)" + objects + "]}"; };
  std::string ground = R"({"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40]}]})";
  // Builds a list nested 20,000 levels deep around a 0 and uses it where a layer name belongs.
  // Reading and reporting it has to end in the usual one-line type error, whatever the depth.
  std::string nested = "0";
  for (int i = 0; i < 20000; ++i) nested = "[" + nested + "]";
  struct Case {
    std::string file, text, error;
  };
  // The cases fail at different stages: numbers too large for a double stop the parser, so those
  // messages name only the file, while wrong types and ranges name the object and field as well.
  // The navigation case brings a ground box along, so the scene has a surface besides the faulty
  // settings.
  const Case cases[] = {
      {"scenes/only.json", scene(ground + R"(,{"name":"Nav","components":[{"type":"NavMeshSettings","cellSize":0}]})"),
       "scenes/only.json: navigation mesh of Nav: NavMeshSettings: cellSize, cellHeight and agentHeight must be"},
      {"scenes/only.json", scene(R"({"name":"Crate","components":[{"type":"Rigidbody","mass":-1}]})"),
       "scenes/only.json: Crate: mass: must be from 0.01 to 100000, found -1"},
      {"scenes/only.json", scene(R"({"name":"Wall","components":[{"type":"BoxCollider","size":[1,-2,1]}]})"),
       "scenes/only.json: Wall: BoxCollider.size: every number must be from 0 to 100000"},
      {"scenes/only.json", scene(R"({"name":"Pole","components":[{"type":"CapsuleCollider","radius":-1}]})"),
       "scenes/only.json: Pole: CapsuleCollider.radius: must be from 0 to 100000"},
      {"scenes/only.json", scene(R"({"name":"Far","position":[1e400,0,0]})"),
       "scenes/only.json: invalid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {"project.json", R"({"scenes":["only"],"physics":{"gravity":[0,-1e400,0]}})",
       "project.json: invalid JSON: [json.exception.out_of_range.406] number overflow"},
      {"scenes/only.json", scene(R"({"name":"Deep","layer":)" + nested + "}"),
       "scenes/only.json: Deep: layer: expected a layer name, found list"},
      {"scenes/only.json", scene(R"({"name":"A"},{"components":[]})"),
       "scenes/only.json: objects[1]: name: every object needs a non-empty \"name\" string"},
      {"project.json", R"({"scenes":[]})", "project.json: scenes: expected a list of scene names"},
      // Perception fills the player's sight list; scene data prefilling it would aim at enemies never seen.
      {"scenes/only.json", scene(R"({"name":"Hero","components":[{"type":"PlayerScript","enemiesInSight":[]}]})"),
       "scenes/only.json: Hero: enemiesInSight: is run-time state, filled by the player's activity "
       "bubble"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Puts the whole folder back, as some cases replace project.json and others the scene. Without
    // this the broken project of one case would still be there in the next and could hide the
    // error that case is about.
    SetUp();
    put("content/" + c.file, c.text);
    EXPECT_EQ(run({"check", content}), 1);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("content is valid"), std::string::npos);
    // The run has to refuse the content with the same code and the same message as the check
    // above, so neither command lets through what the other rejects.
    EXPECT_EQ(run({"run", "--content", content, "--data-dir", (dir / "d").string()}), 1);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
  }
}

// A run in which an error was logged plays on to its end, then exits with 1 as `check` would.
TEST_F(CommandLine, ARunThatLoggedAnErrorPlaysOnAndExitsWithOne) {
  // Both objects are needed: one breaks at frame 60, the other goes on rolling and so shows
  // whether play continued.
  put("content/scenes/only.json",
      R"({"objects":[{"name":"Dice","components":[{"type":"Dice"}]},{"name":"Fault","components":[{"type":"LateFault"}]}]})");
  std::vector<std::string> args = {
      "run", "--content", (dir / "content").string(), "--data-dir", (dir / "d").string(), "--seconds", "3", "--trace"};
  EXPECT_EQ(run(args), 1);
  EXPECT_NE(err.str().find("error: LateFault on Fault: broke"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("alleyway: 1 error logged during the run"), std::string::npos) << err.str();
  // The position of the error in the trace is kept and compared with that of the last roll. The
  // error falls at about 1 s of a 3 s run, so rolls have to follow it.
  std::size_t fault = out.str().find("broke");
  ASSERT_NE(fault, std::string::npos);
  EXPECT_GT(out.str().rfind("rolled"), fault) << "played on after it";
}

// Links in the content folder are followed while they stay inside it; one that leaves it,
// dangles or loops is a content error that stops the run before anything is read.
TEST_F(CommandLine, ContentFolderLinksStayInsideTheFolder) {
  std::string content = (dir / "content").string();
  // The scene's real file lies in another folder of the content, and the one the project names
  // becomes a link to it. The old file has to be removed first, as a link cannot be created over
  // an existing name. The link's target is relative to the folder the link is in, not to the
  // working directory.
  put("content/levels/only.json", R"({"objects":[{"name":"Linked","components":[{"type":"Dice"}]}]})");
  fs::remove(dir / "content/scenes/only.json");
  fs::create_symlink("../levels/only.json", dir / "content/scenes/only.json");
  fs::create_directory_symlink("levels", dir / "content/more");
  EXPECT_EQ(run({"check", content}), 0) << err.str();
  // The four files are project.json, levels/only.json, the linked scenes/only.json and
  // more/only.json, reached through the folder link. A linked file thus counts under each path
  // that leads to it.
  EXPECT_NE(out.str().find("content is valid (4 files)"), std::string::npos) << out.str();

  struct Case {
    const char* link;
    const char* target;
    const char* error;
  };
  // This file exists, so the link to it below is refused for leaving the folder and not for
  // leading nowhere.
  put("outside.json", "{}");
  // From content/levels the target ".." is the content folder itself, so following that link would
  // come round to it again without end. It stays inside the folder and thus needs a check of its
  // own, besides the one for links that lead out.
  const Case cases[] = {
      {"content/templates", "../", "content link templates leads outside the content folder"},
      {"content/stray.json", "../outside.json", "content link stray.json leads outside the content folder"},
      {"content/levels/again", "..", "content link levels/again loops back to"},
      {"content/gone.json", "nothing.json", "content link gone.json cannot be followed: No such file or directory"},
      {"content/self.json", "self.json",
       "content link self.json cannot be followed: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    fs::create_symlink(c.target, dir / c.link);
    EXPECT_EQ(run({"check", content}), 1);
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    EXPECT_EQ(run({"run", "--content", content, "--data-dir", (dir / "d").string()}), 1);
    // Removes the link itself, not what it points to. Each case then starts from valid content
    // with a single bad link, and its error cannot come from the one before.
    fs::remove(dir / c.link);
  }
}

TEST_F(CommandLine, TheBundledContentIsValidAndPlaysWithASummary) {
  ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);  // the user's settings stay out of it
  // With no folder given, the check covers the content that ships with the program. Warnings do
  // not change the exit code, so they are looked for separately.
  EXPECT_EQ(run({"check"}), 0) << err.str();
  EXPECT_EQ(err.str().find("warning"), std::string::npos) << "every button shows what it does\n" << err.str();
  // Through the menus into mission 1 and through it by its winning playthrough.
  EXPECT_EQ(run({}), 0) << err.str();
  std::string summary = out.str();
  // These lines are results of the play itself, so a change to mission 1, its enemies or its
  // rewards may call for new values here.
  for (const char* line : {"Missions played: 1 (mission1)\n", "Enemies downed: 7\n", "Cash: 230$\n",
                           "How it ended: Mission 1: Back Alley Business, mission complete"})
    EXPECT_NE(summary.find(line), std::string::npos) << line << " in\n" << summary;
  EXPECT_EQ(err.str(), "");
  EXPECT_FALSE(fs::exists(dir / "xdg")) << "played on a fresh store, nothing written";
  EXPECT_EQ(run({}), 0);
  // The first run wrote nothing to the user's data folder, so the second starts from the same
  // state and has to end with the same summary, down to the last character.
  EXPECT_EQ(out.str(), summary) << "the same again";
}

}  // namespace
}  // namespace aw
