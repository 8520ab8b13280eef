// The stored settings file: round trips, crash safety, and corrupt files set aside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/engine.h"
#include "engine/settings_file.h"
#include "platform/store.h"
#include "support/fixture.h"

namespace aw {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, with helpers to plant a file and to list what is left
// there.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    dir = fs::temp_directory_path() / ("aw-settings-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left. The folder is not created
    // here, so a test that writes nothing first also covers its creation by SettingsFile.
    fs::remove_all(dir);
    path = dir / "settings.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& text) {
    fs::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before anything reads it.
    std::ofstream(path) << text;
  }
  std::vector<fs::path> files() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted to be compared.
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path dir, path;
};

// The first SettingsFile ends with its block, so the values checked below must have come from
// disk.
TEST_F(Settings, ValuesSurviveAReopenWithTheirTypes) {
  {
    SettingsFile s(path);
    EXPECT_TRUE(s.set("LevelsUnlocked", 3));
    EXPECT_TRUE(s.set("Volume", 0.25f));
    EXPECT_TRUE(s.set("Graphics", 1));
    EXPECT_TRUE(s.erase("Graphics"));
  }
  SettingsFile s(path);
  ASSERT_NE(s.find("LevelsUnlocked"), nullptr);
  // std::get throws if the stored type differs, so this checks the type along with the value.
  EXPECT_EQ(std::get<int>(*s.find("LevelsUnlocked")), 3);
  EXPECT_EQ(std::get<float>(*s.find("Volume")), 0.25f);
  EXPECT_EQ(s.find("Graphics"), nullptr);
  EXPECT_EQ(files(), std::vector<fs::path>{"settings.json"}) << "no temp file is left behind";
}

// The same storage through the Store functions, with the engine opening the file from its options.
TEST_F(Settings, StoreFacadeReadsDefaultsAndIgnoresValuesOfTheOtherType) {
  EngineOptions o;
  o.settingsPath = path;
  test::SceneFixture f({R"({"objects":[]})"}, {}, o);
  EXPECT_EQ(Store::getInt("LevelsUnlocked"), 0);
  // A default is returned and not stored, which is why hasKey is still false on the next line.
  EXPECT_EQ(Store::getInt("LevelsUnlocked", 1), 1);
  EXPECT_FALSE(Store::hasKey("LevelsUnlocked"));
  Store::setInt("LevelsUnlocked", 2);
  Store::setFloat("Sensitivity", 1.5f);
  EXPECT_TRUE(Store::hasKey("LevelsUnlocked"));
  // The key holds an int, so reading it as a float gives the default and no conversion to 2.0.
  EXPECT_EQ(Store::getFloat("LevelsUnlocked", -1), -1);
  EXPECT_EQ(Store::getFloat("Sensitivity"), 1.5f);
  Store::deleteKey("Sensitivity");
  EXPECT_FALSE(Store::hasKey("Sensitivity"));
  Store::setFloat("Sensitivity", 2);
  Store::setFloat("Sensitivity", std::numeric_limits<float>::quiet_NaN());
  Store::setFloat("Sensitivity", std::numeric_limits<float>::infinity());
  EXPECT_EQ(Store::getFloat("Sensitivity"), 2) << "non-finite values are refused";
  EXPECT_NE(f.diagnostics.str().find("not a finite number"), std::string::npos);
  // Opened while the engine still runs, which shows that a value is on disk as soon as it is set.
  EXPECT_EQ(std::get<float>(*SettingsFile(path).find("Sensitivity")), 2) << "the file stays readable";
  // LevelsUnlocked once and Sensitivity twice; the NaN and the infinity leave no event.
  EXPECT_EQ(f.events("setting").size(), 3u);
  EXPECT_EQ(f.events("setting_deleted").size(), 1u);
}

// A forked child is stopped at the worst moment, with the new file written but not yet renamed,
// and the parent then opens what it left.
TEST_F(Settings, ACrashBetweenTempFileAndRenameLeavesTheOldValuesReadable) {
  {
    SettingsFile s(path);
    s.set("LevelsUnlocked", 4);
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SettingsFile s(path);
    // Set after the fork, so the hook exists only in the child's memory. _exit skips destructors
    // and the fixture's TearDown, which would delete the folder the parent is about to check.
    SettingsFile::beforeRenameForTest = [] { ::_exit(0); };  // dies with the new file complete but not in place
    // The hook should end the process inside this call; coming back from it leads to exit status
    // 1, which the parent reports.
    s.set("LevelsUnlocked", 5);
    ::_exit(1);
  }
  // Waiting also reaps the child. Until then its process id still exists, and its temp file could
  // be taken for that of a running writer.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the crash point was not reached";

  SettingsFile s(path);
  ASSERT_NE(s.find("LevelsUnlocked"), nullptr);
  EXPECT_EQ(std::get<int>(*s.find("LevelsUnlocked")), 4);
  // The dead writer's temp file is gone at the next start, and writes go on.
  EXPECT_EQ(files(), std::vector<fs::path>{"settings.json"});
  EXPECT_TRUE(s.set("LevelsUnlocked", 6));
  EXPECT_EQ(std::get<int>(*SettingsFile(path).find("LevelsUnlocked")), 6);
}

// A temp file's name carries its writer's process id: settings.json.tmp-<pid>-<number>. Opening
// the settings removes those whose writer is gone.
TEST_F(Settings, OnlyTempFilesOfWritersThatNoLongerRunAreRemoved) {
  write(R"({"ints":{"a":1}})");
  std::ofstream(dir / ("settings.json.tmp-" + std::to_string(::getpid()) + "-0")) << "mine, being written";
  std::ofstream(dir / "settings.json.tmp-1-0") << "init's, still running";
  // This id lies far above those a system hands out, so no process can have it.
  std::ofstream(dir / "settings.json.tmp-2147483646-3") << "a killed writer's";
  // Has the same ending but not the settings file's name in front, so it must be left alone.
  std::ofstream(dir / "notes.tmp-99999-1") << "not ours";
  SettingsFile s(path);
  std::vector<fs::path> kept = {"notes.tmp-99999-1", "settings.json",
                                "settings.json.tmp-" + std::to_string(::getpid()) + "-0", "settings.json.tmp-1-0"};
  // This process's id varies from run to run, and with it the place of its temp file in the order.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(files(), kept);
}

// A value the writer could not write back is dropped alone: the next start still has the rest.
TEST_F(Settings, ValuesTheStoreCannotKeepAreDroppedOneByOne) {
  // The bad values are a string, integers above and below the int range (low misses it by one), a
  // float beyond about 3.4e38, and an array. Only ok and g can be kept.
  write(R"({"ints":{"a":"x","big":99999999999,"max":18446744073709551615,"low":-2147483649,"ok":-5},
            "floats":{"f":1e39,"g":0.5,"h":[1]}})");
  std::vector<std::string> warnings;
  {
    SettingsFile s(path, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(s.values().size(), 2u);
    EXPECT_EQ(std::get<int>(*s.find("ok")), -5);
    EXPECT_EQ(std::get<float>(*s.find("g")), 0.5f);
    // This write replaces the file without the dropped values, so the reopening below has nothing
    // to warn about.
    EXPECT_TRUE(s.set("Volume", 0.75f));
  }
  // One for each dropped value. They come in key order within a section, not in file order: a,
  // big, low, max, then f and h, which fixes the indexes below.
  ASSERT_EQ(warnings.size(), 6u);
  EXPECT_NE(warnings[4].find("settings.json: floats \"f\" 1e+39 does not fit a float; that setting is dropped"),
            std::string::npos)
      << warnings[4];
  EXPECT_NE(warnings[1].find("ints \"big\" 99999999999 is outside -2147483648 to 2147483647"), std::string::npos)
      << warnings[1];
  EXPECT_NE(warnings[3].find("ints \"max\" 18446744073709551615 is outside"), std::string::npos) << warnings[3];
  warnings.clear();
  SettingsFile again(path, [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_TRUE(warnings.empty());
  // ok, g and the new Volume.
  EXPECT_EQ(again.values().size(), 3u);
  EXPECT_EQ(files(), std::vector<fs::path>{"settings.json"}) << "nothing was set aside";
}

// One bad section or a key stored twice loses nothing else: the file stays where it is, each
// readable key is kept, and what is dropped is named.
TEST_F(Settings, StoredProgressIsSalvagedKeyByKey) {
  // Three keys stand in both sections, so one of the two values has to be chosen for each.
  write(R"({"ints":{"LevelsUnlocked":5,"CashEarned":7,"Volume":2,"Graphics":0},
            "floats":{"LevelsUnlocked":3.0,"CashEarned":812.5,"Volume":0.5}, "extra": 1})");
  std::vector<std::string> warnings;
  // Tells the file which keys the game reads as floats; it decides which value wins when a key is
  // stored as both.
  auto isFloat = [](std::string_view key) { return key == "CashEarned"; };
  {
    SettingsFile s(
        path, [&](const std::string& w) { warnings.push_back(w); }, isFloat);
    EXPECT_EQ(std::get<int>(*s.find("LevelsUnlocked")), 5) << "an integer key keeps its integer";
    EXPECT_EQ(std::get<float>(*s.find("CashEarned")), 812.5f) << "a float key keeps its float";
    EXPECT_EQ(std::get<int>(*s.find("Volume")), 2) << "a key the game does not know keeps the integer";
    EXPECT_EQ(std::get<int>(*s.find("Graphics")), 0);
    // Writes the file again with each key once, so the next opening is free of warnings.
    EXPECT_TRUE(s.set("Graphics", 1));
  }
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("\"CashEarned\" is in both ints (7) and floats (812.5); its float is kept"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("\"LevelsUnlocked\" is in both ints (5) and floats (3.0); its integer is kept"),
            std::string::npos)
      << warnings[1];
  warnings.clear();
  SettingsFile again(
      path, [&](const std::string& w) { warnings.push_back(w); }, isFloat);
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  EXPECT_EQ(std::get<int>(*again.find("LevelsUnlocked")), 5) << "the first write kept it";
  EXPECT_EQ(std::get<int>(*again.find("Graphics")), 1);

  // A section of the wrong type costs only that section while the other one is readable.
  for (const char* section : {R"("floats":[])", R"("floats":"none")"}) {
    SCOPED_TRACE(section);
    // Starts from an empty folder, so the list of files checked at the end comes from this pass
    // alone.
    fs::remove_all(dir);
    write(std::string(R"({"ints":{"LevelsUnlocked":5},)") + section + "}");
    warnings.clear();
    SettingsFile s(path, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(std::get<int>(*s.find("LevelsUnlocked")), 5);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"floats\" is not an object; its settings are dropped, the others kept"),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(files(), std::vector<fs::path>{"settings.json"}) << "nothing was set aside";
  }
}

// The file can neither be used nor moved away, so writing would destroy it. Values are then held
// in memory and the diagnostics give the cause.
TEST_F(Settings, AFileThatCannotBeSetAsideSaysWhyEveryWriteStaysInMemory) {
  // The aside name of a file whose name is near the longest allowed is too long to rename to.
  path = dir / (std::string(248, 's') + ".json");
  write("{not json");
  EngineOptions o;
  o.settingsPath = path;
  test::SceneFixture f({R"({"objects":[]})"}, {}, o);
  // Nothing reaches the disk, yet the value must be readable for the rest of the run.
  Store::setInt("LevelsUnlocked", 2);
  EXPECT_EQ(Store::getInt("LevelsUnlocked"), 2);
  EXPECT_NE(f.diagnostics.str().find("kept in memory only: settings file " + path.string() +
                                     " is not a JSON object and could not be set aside (File name too long)"),
            std::string::npos)
      << f.diagnostics.str();
}

// These leave nothing to salvage. {"ints":[]} has no readable section beside the bad one, and
// 1e400 overflows even a double, so the text fails as a whole, unlike 1e39, which is only too
// large for a float.
TEST_F(Settings, CorruptFilesAreSetAsideAndNeverOverwritten) {
  for (const char* bad : {"{not json", "[1,2]", R"({"ints":[]})", R"({"floats":{"a":1e400}})"}) {
    SCOPED_TRACE(bad);
    fs::remove_all(dir);
    write(bad);
    std::vector<std::string> warnings;
    SettingsFile s(path, [&](const std::string& w) { warnings.push_back(w); });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("settings.json.corrupt-1"), std::string::npos) << warnings[0];
    EXPECT_EQ(s.find("a"), nullptr);
    // Creates a fresh settings.json in the freed place; the file set aside must not change.
    EXPECT_TRUE(s.set("a", 1));
    std::ifstream aside(dir / "settings.json.corrupt-1");
    std::string kept((std::istreambuf_iterator<char>(aside)), {});
    // Compared byte for byte, so the player's data can still be recovered by hand.
    EXPECT_EQ(kept, bad);
  }
  // A second corrupt file gets the next free name.
  write("garbage");
  // The last pass of the loop left its corrupt-1 in the folder, so this file has to take number 2.
  SettingsFile again(path);
  EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt-2"));
}

TEST_F(Settings, AnUnwritablePlaceKeepsValuesInMemoryAndSaysSo) {
  // With a plain file as its parent, the folder cannot be created whatever rights the user has, so
  // the test also holds when run as root.
  write("");  // a plain file where the settings folder should be
  fs::path blocked = path / "settings.json";
  SettingsFile s(blocked);
  // False means not stored on disk; the value is kept all the same, as the last check shows.
  EXPECT_FALSE(s.set("a", 1));
  EXPECT_NE(s.lastError().find("cannot create"), std::string::npos) << s.lastError();
  EXPECT_EQ(std::get<int>(*s.find("a")), 1);
}

}  // namespace
}  // namespace aw
