// The `alleyway` command line: run (headless), play (in a window), check, and the default demo run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace aw {

class Engine;

// The options of `run` and `play`, as given on the command line.
struct SessionOptions {
  int scene = 0;
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> content;
  bool trace = false;
  bool keepSettings = true;                    // false: a fresh store that nothing is read from or written to
  std::optional<std::filesystem::path> input;  // play: played along with the window's input
  // run
  std::optional<double> seconds;  // unset: 10 s, or with an input file until 5 s after its last action
  std::optional<double> where;    // trace where the player (and `follow`) stand every this many seconds
  std::vector<std::string> follow;
  // play
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> screenshot;
  std::optional<int> frames;
  bool drawStats = false;  // print each frame's drawn models, triangles and clips
  bool watch = false;      // reload the content folder on disk whenever one of its files changes
};

// The folder of the stored settings (and of the viewer's keys.json): --data-dir, else the user's
// data folder; none when neither is known.
std::optional<std::filesystem::path> dataDirectory(const SessionOptions& options);

// Reads the content and the input timeline, makes the engine (settings in the data directory,
// the trace on `trace` when not null) and loads the scene. Null when it cannot, with the reasons
// on `err` and the exit code in `exitCode`.
std::unique_ptr<Engine> openSession(const SessionOptions& options, std::ostream* trace, std::ostream& err,
                                    int& exitCode);

// Plays a session in a window. Only the viewer's executable links one; without it `play` starts
// that executable, so the headless runner never loads a windowing library.
using Viewer = int (*)(const SessionOptions& options, std::ostream& out, std::ostream& err);

// Exit codes: 0 success, 1 content errors, 2 bad arguments or input (or no display to play on).
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Viewer viewer = nullptr);

}  // namespace aw
