#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace aw {

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0, kContentError = 1, kUsageError = 2;
constexpr double kDemoFrontEndSeconds = 5, kDemoMissionSeconds = 30;
// Without --seconds a run lasts 10 s, or, with an input file, until this long after its last action.
constexpr double kDefaultRunSeconds = 10, kAfterLastActionSeconds = 5;

const char* kUsage =
    "usage:\n"
    "  alleyway                      play the bundled content headless and print a summary\n"
    "  alleyway run [--scene N] [--seconds S] [--input FILE] [--seed N] [--data-dir DIR]\n"
    "               [--content DIR] [--trace]\n"
    "  alleyway check [DIR]          validate content (default: the bundled content)\n";

struct RunOptions {
  int scene = 0;
  std::optional<double> seconds;  // the default: kDefaultRunSeconds, or past the input's last action
  std::uint64_t seed = 1;
  std::optional<fs::path> dataDir;
  std::optional<fs::path> content;
  std::optional<fs::path> input;
  bool trace = false;
};

template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto res = std::from_chars(s.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

bool parseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--trace") {
      o.trace = true;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (!parseNumber(v, o.scene) || o.scene < 0)
        return error = "--scene must be a build index >= 0, not \"" + v + "\"", false;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      double seconds = 0;
      if (!parseNumber(v, seconds) || !(seconds > 0) || seconds > 86400)
        return error = "--seconds must be a number of seconds between 0 and 86400, not \"" + v + "\"", false;
      o.seconds = seconds;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!parseNumber(v, o.seed)) return error = "--seed must be a non-negative integer, not \"" + v + "\"", false;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      if (v.empty()) return error = "--data-dir must not be empty", false;
      o.dataDir = v;
    } else if (a == "--content") {
      if (!value(v)) return false;
      o.content = v;
    } else if (a == "--input") {
      if (!value(v)) return false;
      o.input = v;
    } else {
      error = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  return true;
}

std::optional<fs::path> defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "alleyway";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/alleyway";
  return std::nullopt;
}

bool loadSource(const std::optional<fs::path>& dir, ContentSource& source, std::ostream& err) {
  if (!dir) {
    source = ContentSource::embedded();
    return true;
  }
  std::string error;
  if (ContentSource::fromDirectory(*dir, source, error)) return true;
  err << "alleyway: " << error << '\n';
  return false;
}

std::shared_ptr<Content> loadContent(const ContentSource& source, std::ostream& err) {
  std::vector<ContentError> errors;
  auto content = Content::load(source, errors);
  for (auto& e : errors) err << e.text() << '\n';
  return errors.empty() ? content : nullptr;
}

// Counts the trace's events for the readable summary.
class EventCounter : public std::stringbuf {
 public:
  std::map<std::string, int> counts;
  std::vector<std::string> scenes;

 protected:
  int sync() override {
    std::string text = str();
    std::size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos) {
      count(std::string_view(text).substr(start, nl - start));
      start = nl + 1;
    }
    str(text.substr(start));
    return 0;
  }

 private:
  void count(std::string_view line) {
    auto field = [&](std::string_view key) -> std::string {
      std::string k = "\"" + std::string(key) + "\":\"";
      auto p = line.find(k);
      if (p == std::string_view::npos) return {};
      p += k.size();
      return std::string(line.substr(p, line.find('"', p) - p));
    };
    std::string event = field("event");
    ++counts[event];
    if (event == "scene_loaded") scenes.push_back(field("name"));
  }
};

int run(const RunOptions& o, std::ostream& out, std::ostream& err, bool summary) {
  ContentSource source;
  if (!loadSource(o.content, source, err)) return kUsageError;
  std::vector<InputAction> timeline;
  if (o.input) {
    std::ifstream in(*o.input, std::ios::binary);
    if (!in) {
      err << "alleyway: cannot read input file " << o.input->string() << '\n';
      return kUsageError;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string error;
    if (!parseInputTimeline(buf.str(), timeline, error)) {
      err << "alleyway: input file " << o.input->string() << ": " << error << '\n';
      return kUsageError;
    }
  }
  registerGameTypes();
  std::shared_ptr<Content> content = loadContent(source, err);
  if (!content) return kContentError;
  if (o.scene >= content->sceneCount()) {
    err << "alleyway: --scene " << o.scene << " does not exist; the content has scenes 0 to "
        << content->sceneCount() - 1 << '\n';
    return kUsageError;
  }

  EngineOptions eo;
  eo.seed = o.seed;
  std::optional<fs::path> dataDir = o.dataDir ? o.dataDir : defaultDataDir();
  if (dataDir)
    eo.settingsPath = *dataDir / "settings.json";
  else
    err << "alleyway: no data directory (set XDG_DATA_HOME or HOME, or pass --data-dir); settings are not kept\n";
  EventCounter counter;
  std::ostream counted(&counter);
  eo.trace = o.trace ? &out : (summary ? &counted : nullptr);
  eo.diagnostics = &err;

  Engine engine(eo);
  engine.setContent(content);
  double seconds =
      o.seconds.value_or(timeline.empty() ? kDefaultRunSeconds
                                          : std::max(kDefaultRunSeconds, timeline.back().at + kAfterLastActionSeconds));
  engine.input().setTimeline(std::move(timeline));
  if (!engine.loadScene(o.scene)) return kContentError;
  engine.runSeconds(seconds);
  out.flush();
  if (!summary) return kOk;
  // The demo goes on from the front end into the first mission.
  if (content->sceneCount() > 1 && engine.loadScene(1)) engine.runSeconds(kDemoMissionSeconds);

  counted.flush();
  out << "Alleyway: played " << engine.clock().real << " s of real time headless (" << engine.clock().frame
      << " frames, " << engine.clock().game << " s of game time).\n";
  out << "Scenes loaded:";
  for (auto& s : counter.scenes) out << ' ' << s;
  out << "\nNow in scene " << engine.buildIndex() << " (" << content->sceneName(engine.buildIndex()) << ") with "
      << engine.objects().size() << " objects.\nEvents:";
  for (auto& [event, n] : counter.counts) out << "\n  " << event << ": " << n;
  out << '\n';
  return kOk;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() > 2) {
    err << "alleyway: check takes at most one folder\n" << kUsage;
    return kUsageError;
  }
  std::optional<fs::path> dir;
  if (args.size() == 2) dir = args[1];
  ContentSource source;
  if (!loadSource(dir, source, err)) return kUsageError;
  registerGameTypes();
  std::vector<ContentError> errors = Content::check(source);
  for (auto& e : errors) err << e.text() << '\n';
  if (!errors.empty()) {
    err << errors.size() << (errors.size() == 1 ? " error" : " errors") << " in the content\n";
    return kContentError;
  }
  out << "content is valid (" << source.files.size() << " files)\n";
  return kOk;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    RunOptions o;
    o.seconds = kDemoFrontEndSeconds;
    return run(o, out, err, true);
  }
  if (args[0] == "check") return check(args, out, err);
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    out << kUsage;
    return kOk;
  }
  if (args[0] != "run") {
    err << "alleyway: unknown command \"" << args[0] << "\"\n" << kUsage;
    return kUsageError;
  }
  RunOptions o;
  std::string error;
  if (!parseRunOptions(args, o, error)) {
    err << "alleyway: " << error << '\n' << kUsage;
    return kUsageError;
  }
  return run(o, out, err, false);
}

}  // namespace aw
