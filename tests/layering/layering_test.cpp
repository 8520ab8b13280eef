// The layering check on canned listings of `ninja -t deps`: which includes it reports, and how.
#include "layering/layering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aw::layering {
namespace {

const Layers kLayers{{"/w/src", "/w/build/game_include/"}, {"ads", "frontend", "mission", "player"}, "std.o"};

// What the object that includes every standard header reached.
const std::string kStandard = R"(std.o: #deps 4, deps mtime 1 (VALID)
    /w/tools/layering/standard_headers.cpp
    /usr/include/stdc-predef.h
    /usr/include/c++/12/vector
    /usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h

)";

// Builds one object's entry in ninja's form. The source is itself the first dependency, hence the
// size plus one: a source with two headers gives "#deps 3". The blank line at the end closes the
// entry, so results can be joined.
std::string entry(const std::string& source, const std::vector<std::string>& headers,
                  const std::string& state = "VALID") {
  std::string out = "obj/" + source + ".o: #deps " + std::to_string(headers.size() + 1) + ", deps mtime 7 (" + state +
                    ")\n    " + source + "\n";
  for (const auto& h : headers) out += "    " + h + "\n";
  return out + "\n";
}

TEST(Layering, AnIncludeAgainstTheLayersIsReportedWithFileAndHeader) {
  // The "Entering directory" line belongs to no object and has to be passed over without a
  // finding.
  std::string listing = kStandard + R"(ninja: Entering directory `/w/build'
CMakeFiles/aw_game.dir/src/mission/GameManager.cpp.o: #deps 6, deps mtime 1798 (VALID)
    /w/src/mission/GameManager.cpp
    /usr/include/stdc-predef.h
    /w/build/game_include/mission/GameManager.h
    /w/build/game_include/platform/scene.h
    /w/build/game_include/player/vHealthItem.h
    /usr/include/c++/12/vector

)";
  Result result = check(listing, kLayers);
  // The listing holds two objects, but std.o only supplies the standard headers and is not
  // counted.
  EXPECT_EQ(result.checked, 1);
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].text(),
            "src/mission/GameManager.cpp includes player/vHealthItem.h: against the layers (player is above mission)");
}

TEST(Layering, WhatAReportedHeaderBringsFromItsOwnFolderIsCountedNotListed) {
  Result result =
      check(kStandard + entry("/w/src/mission/Save.cpp",
                              {"/usr/include/nlohmann/json.hpp", "/usr/include/nlohmann/detail/value_t.hpp",
                               "/usr/include/c++/12/vector", "/usr/include/nlohmann/adl_serializer.hpp",
                               "/w/build/game_include/player/vHealthItem.h",
                               "/w/build/game_include/mission/../engine/engine.h", "/w/src/engine/clock.h"}),
            kLayers);
  // Six of the seven headers are refused, vector being standard. They fold into three findings by
  // top folder: three under nlohmann, one in player, two in engine. Headers of one folder need not
  // be adjacent: vector stands between the nlohmann ones.
  ASSERT_EQ(result.findings.size(), 3u);
  EXPECT_EQ(result.findings[0].text(),
            "src/mission/Save.cpp includes /usr/include/nlohmann/json.hpp: not a standard library header (third-party "
            "headers stay in the engine) (and 2 more under /usr/include/nlohmann/)");
  EXPECT_EQ(result.findings[1].header, "player/vHealthItem.h");
  EXPECT_EQ(result.findings[1].more, 0);
  // The "mission/.." step is resolved before the folder is judged, and the root is cut off, so
  // this header and clock.h from the other root count as one engine folder.
  EXPECT_EQ(result.findings[2].header, "engine/engine.h");
  EXPECT_EQ(result.findings[2].more, 1);
}

struct Include {
  const char* source;
  const char* header;
  const char* reason;  // a part of the reason; empty: allowed
};

TEST(Layering, GameFoldersSeeThePlatformLowerFoldersAndTheStandardLibraryTheEngineNoGame) {
  // Standard headers are known by being in std.o's list, not by their path: c++/12/execution is
  // refused because kStandard does not name it, while stddef.h is named and passes. The rows with
  // ".." show that a path through an allowed folder does not hide the engine.
  const Include cases[] = {
      {"/w/src/player/Car.cpp", "/w/build/game_include/mission/GameManager.h", ""},
      {"/w/src/player/Car.cpp", "/w/src/player/Car.h", ""},
      {"/w/src/player/Car.cpp", "/w/build/game_include/platform/physics.h", ""},
      {"/w/src/player/Car.cpp", "/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", ""},
      {"/w/src/ads/Ads.cpp", "/w/build/game_include/frontend/Menu.h", "against the layers (frontend is above ads)"},
      {"/w/src/player/Car.cpp", "/w/src/engine/engine.h", "an engine header"},
      {"/w/src/player/Car.cpp", "/w/src/player/../engine/rng.h", "an engine header"},
      {"/w/src/player/Car.cpp", "/w/build/game_include/mission/../engine/rng.h", "an engine header"},
      {"/w/src/player/Car.cpp", "/usr/include/nlohmann/json.hpp", "not a standard library header"},
      {"/w/src/player/Car.cpp", "/usr/include/bullet/btBulletDynamicsCommon.h", "not a standard library header"},
      {"/w/src/player/Car.cpp", "/usr/include/c++/12/execution", "not a standard library header"},
      {"/w/src/player/Car.cpp", "/w/src/app/cli.h", "not a platform or game header"},
      {"/w/src/engine/content.cpp", "/usr/include/nlohmann/json.hpp", ""},
      {"/w/src/engine/content.cpp", "/w/src/platform/scene.h", ""},
      {"/w/src/engine/content.cpp", "/w/src/mission/GameManager.h", "the engine includes only engine/ and platform/"},
  };
  for (const auto& c : cases) {
    // Each row gets a listing of its own with a single header, so a row can give at most one
    // include finding and rows cannot affect each other.
    Result result = check(kStandard + entry(c.source, {c.header}), kLayers);
    EXPECT_EQ(result.checked, 1) << c.source;
    if (!*c.reason) {
      // The message is evaluated only when the expectation fails, and then findings has a first
      // element to print.
      EXPECT_TRUE(result.findings.empty()) << c.source << " " << c.header << ": " << result.findings[0].text();
      continue;
    }
    // An ASSERT, because the next line indexes the vector; a failure here also ends the loop for
    // the remaining rows.
    ASSERT_EQ(result.findings.size(), 1u) << c.source << " " << c.header;
    EXPECT_NE(result.findings[0].reason.find(c.reason), std::string::npos) << result.findings[0].text();
  }
}

TEST(Layering, OnlyGameAndEngineObjectsAreChecked) {
  Result result = check(kStandard + entry("/w/src/app/cli.cpp", {"/w/src/engine/engine.h"}) +
                            entry("/w/tests/mission/ui_test.cpp", {"/usr/include/gtest/gtest.h"}) +
                            entry("/w/build/generated/embedded_content.cpp", {}),
                        kLayers);
  // The folder directly under src/ decides: app is not a game folder, and tests/mission does not
  // count as mission because it lies outside src/.
  EXPECT_EQ(result.checked, 0);
  EXPECT_TRUE(result.findings.empty());
}

TEST(Layering, ObjectsWithoutCurrentDependenciesFailTheCheck) {
  Result stale = check(kStandard + entry("/w/src/mission/Stale.cpp", {"/w/src/engine/engine.h"}, "STALE") +
                           "obj/missing.o: deps not found\n",
                       kLayers);
  // One finding per object. The engine header in the stale entry is not reported, since an
  // outdated list says nothing reliable about the present source.
  ASSERT_EQ(stale.findings.size(), 2u);
  EXPECT_EQ(stale.findings[0].text(),
            "src/mission/Stale.cpp: changed since its dependencies were recorded: build it first");
  // Without recorded dependencies there is no source path to show, so the object's own name stands
  // in the report.
  EXPECT_EQ(stale.findings[1].text(), "obj/missing.o: no recorded dependencies: build it first");

  // This listing leaves out kStandard on purpose. The missing std.o gives one finding in place of
  // a false one for vector.
  Result unknown = check(entry("/w/src/mission/Plain.cpp", {"/usr/include/c++/12/vector"}), kLayers);
  ASSERT_EQ(unknown.findings.size(), 1u) << "without the standard library nothing outside src/ can be judged";
  EXPECT_EQ(unknown.findings[0].text(), "std.o: the standard library's headers are unknown: build it first");
}

}  // namespace
}  // namespace aw::layering
