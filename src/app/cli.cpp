#include "app/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

namespace fs = std::filesystem;

namespace {

constexpr int kOk = 0, kContentError = 1, kUsageError = 2;
// The default run's playthroughs (bundled content) and how long the menus may take.
const std::string kDemoMenus = "playthroughs/frontend_to_mission1.json",
                  kDemoMission = "playthroughs/mission1_win.json";
constexpr double kDemoMenusLimit = 120;

const char* kUsage =
    "usage:\n"
    "  alleyway                      play the menus into mission 1 and through it headless; a summary\n"
    "  alleyway run [--scene N] [--seconds S] [--input FILE] [--seed N] [--data-dir DIR]\n"
    "               [--content DIR] [--trace]\n"
    "  alleyway play [--scene N] [--seed N] [--data-dir DIR] [--content DIR] [--trace]\n"
    "                [--record FILE] [--screenshot FILE] [--frames N]\n"
    "                                open a window and play (see docs/viewer.md)\n"
    "  alleyway check [DIR]          validate content (default: the bundled content)\n"
    "  alleyway check [DIR] --print-scene N\n"
    "                                print scene N as loaded, templates expanded, as a scene file\n";

// The window viewer's executable, installed beside this one.
constexpr const char* kViewerExecutable = "alleyway-play";

template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto res = std::from_chars(s.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

// `play` takes the window's options in place of --seconds and --input.
bool parseSessionOptions(const std::vector<std::string>& args, SessionOptions& o, bool play, std::string& error) {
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
    } else if (a == "--seconds" && !play) {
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
    } else if (a == "--input" && !play) {
      if (!value(v)) return false;
      o.input = v;
    } else if (a == "--record" && play) {
      if (!value(v)) return false;
      if (v.empty()) return error = "--record must name a file", false;
      o.record = v;
    } else if (a == "--screenshot" && play) {
      if (!value(v)) return false;
      if (v.empty()) return error = "--screenshot must name a file", false;
      o.screenshot = v;
    } else if (a == "--frames" && play) {
      if (!value(v)) return false;
      int frames = 0;
      if (!parseNumber(v, frames) || frames < 1 || frames > 5184000)
        return error = "--frames must be a number of frames between 1 and 5184000, not \"" + v + "\"", false;
      o.frames = frames;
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
  std::vector<std::string> missions;  // the scenes loaded after the front end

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
    if (event == "scene_loaded" && line.find("\"index\":0,") == std::string_view::npos)
      missions.push_back(field("name"));
  }
};

}  // namespace

std::unique_ptr<Engine> openSession(const SessionOptions& o, std::ostream* trace, std::ostream& err, int& exitCode) {
  exitCode = kUsageError;
  ContentSource source;
  if (!loadSource(o.content, source, err)) return nullptr;
  std::vector<InputAction> timeline;
  if (o.input) {
    std::ifstream in(*o.input, std::ios::binary);
    if (!in) {
      err << "alleyway: cannot read input file " << o.input->string() << '\n';
      return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    std::string error;
    if (!parseInputTimeline(buf.str(), timeline, error)) {
      err << "alleyway: input file " << o.input->string() << ": " << error << '\n';
      return nullptr;
    }
  }
  registerGameTypes();
  std::shared_ptr<Content> content = loadContent(source, err);
  if (!content) return exitCode = kContentError, nullptr;
  if (o.scene >= content->sceneCount()) {
    err << "alleyway: --scene " << o.scene << " does not exist; the content has scenes 0 to "
        << content->sceneCount() - 1 << '\n';
    return nullptr;
  }

  EngineOptions eo;
  eo.seed = o.seed;
  if (o.keepSettings) {
    std::optional<fs::path> dataDir = o.dataDir ? o.dataDir : defaultDataDir();
    if (dataDir)
      eo.settingsPath = *dataDir / "settings.json";
    else
      err << "alleyway: no data directory (set XDG_DATA_HOME or HOME, or pass --data-dir); settings are not kept\n";
  }
  eo.trace = trace;
  eo.diagnostics = &err;

  auto engine = std::make_unique<Engine>(eo);
  engine->setContent(content);
  engine->input().setTimeline(std::move(timeline));
  if (!engine->loadScene(o.scene)) return exitCode = kContentError, nullptr;
  exitCode = kOk;
  return engine;
}

namespace {

int run(const SessionOptions& o, std::ostream& out, std::ostream& err) {
  int code = kOk;
  std::unique_ptr<Engine> session = openSession(o, o.trace ? &out : nullptr, err, code);
  if (!session) return code;
  Engine& engine = *session;
  // Without --seconds a run lasts 10 s, or, with an input file, until 5 s after its last action.
  std::optional<double> last = engine.input().lastActionTime();
  engine.runSeconds(o.seconds.value_or(last ? std::max(10.0, *last + 5) : 10.0));
  out.flush();
  return kOk;
}

// A playthrough of the bundled content, its times moved on by `offset` seconds.
bool bundledTimeline(const std::string& file, double offset, std::vector<InputAction>& actions, std::ostream& err) {
  const auto& files = ContentSource::embedded().files;
  auto found = files.find(file);
  std::string error = "missing";
  if (found == files.end() || !parseInputTimeline(found->second, actions, error)) {
    err << "alleyway: the bundled " << file << ": " << error << '\n';
    return false;
  }
  for (InputAction& a : actions) a.at += offset;
  return true;
}

// The default run: a player's way from a cold start through the menus into mission 1, then
// through mission 1 by its winning playthrough, on a fresh store (the player's own progress is
// neither read nor changed), and a summary of it.
int demo(std::ostream& out, std::ostream& err) {
  EventCounter counter;
  std::ostream counted(&counter);
  SessionOptions o;
  o.keepSettings = false;
  int code = kOk;
  std::unique_ptr<Engine> session = openSession(o, &counted, err, code);
  if (!session) return code;
  Engine& engine = *session;
  std::vector<InputAction> menus, mission;
  if (!bundledTimeline(kDemoMenus, 0, menus, err)) return kContentError;
  engine.input().setTimeline(std::move(menus));
  while (engine.buildIndex() == 0 && engine.clock().real < kDemoMenusLimit) engine.runFrame();
  if (engine.buildIndex() == 1) {
    // The playthrough counts from the mission's load; half a frame early, so that rounding never
    // moves an action to the next frame.
    double loaded = engine.clock().real;
    if (!bundledTimeline(kDemoMission, loaded - 0.5 / 60, mission, err)) return kContentError;
    // As `run` plays a timeline: until 5 s after its last action, 10 s at least.
    double end = loaded + 10;
    for (const InputAction& a : mission) end = std::max(end, a.at + 5);
    engine.input().setTimeline(std::move(mission));
    engine.runSeconds(end - loaded);
  }
  counted.flush();

  std::string title = "the menus", ending = "still in the menus";
  SceneObject* uiObject = Scene::find("UIController");
  if (const UIController* ui = uiObject ? uiObject->getComponent<UIController>() : nullptr) {
    auto open = [](const Ref<SceneObject>& panel) {
      const TweenPanel* p = panel ? panel->getComponent<TweenPanel>() : nullptr;
      return p && p->isOpen();
    };
    const Text* titleText = ui->levelTitle ? ui->levelTitle->getComponent<Text>() : nullptr;
    title = titleText ? titleText->text() : engine.content()->sceneName(engine.buildIndex());
    ending = open(ui->LevelCompletePanel) ? "mission complete"
             : open(ui->LevelFailedPanel) ? "mission failed"
                                          : "still playing";
  }
  out << "Alleyway, played headless from a cold start: the menus into mission 1, then mission 1 by " << kDemoMission
      << ".\nMissions played: " << counter.missions.size() << " (";
  for (std::size_t i = 0; i < counter.missions.size(); ++i) out << (i ? ", " : "") << counter.missions[i];
  out << ")\nEnemies downed: " << counter.counts["kill"] << '\n';
  SceneObject* gmObject = Scene::find("GameManager");
  if (const GameManager* gm = gmObject ? gmObject->getComponent<GameManager>() : nullptr)
    out << "Cash: " << gm->cashEarned << gm->Currency << '\n';
  out << "How it ended: " << title << ", " << ending << ", after " << engine.clock().real << " s of real time ("
      << engine.clock().frame << " frames).\n";
  return kOk;
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<fs::path> dir;
  std::optional<int> printScene;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--print-scene") {
      int n = -1;
      const std::string v = i + 1 < args.size() ? args[++i] : std::string();
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
        err << "alleyway: --print-scene needs a scene's build index, found \"" << v << "\"\n" << kUsage;
        return kUsageError;
      }
      printScene = n;
    } else if (!dir && !args[i].starts_with("--")) {
      dir = args[i];
    } else {
      err << "alleyway: check takes at most one folder and --print-scene N, found \"" << args[i] << "\"\n" << kUsage;
      return kUsageError;
    }
  }
  ContentSource source;
  if (!loadSource(dir, source, err)) return kUsageError;
  registerGameTypes();
  std::vector<ContentError> errors;
  if (printScene) {
    std::shared_ptr<Content> content = Content::load(source, errors);
    if (errors.empty()) content->printScene(*printScene, out, errors);
  } else {
    errors = Content::check(source);
  }
  for (auto& e : errors) err << e.text() << '\n';
  if (!errors.empty()) {
    err << errors.size() << (errors.size() == 1 ? " error" : " errors") << " in the content\n";
    return kContentError;
  }
  if (!printScene) out << "content is valid (" << source.files.size() << " files)\n";
  return kOk;
}

// Hands `play` to the viewer's executable beside this one; returns only when it cannot start.
int startViewer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  fs::path viewer = self.parent_path() / kViewerExecutable;
  std::vector<std::string> words = {viewer.string()};
  words.insert(words.end(), args.begin() + 1, args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  out.flush();
  err.flush();
  if (!ec) ::execv(viewer.c_str(), argv.data());
  err << "alleyway: cannot start the window viewer " << viewer.string() << ": "
      << (ec ? ec.message() : std::strerror(errno)) << "; play headless with `alleyway run`\n";
  return kUsageError;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Viewer viewer) {
  if (args.empty()) return demo(out, err);
  if (args[0] == "check") return check(args, out, err);
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    out << kUsage;
    return kOk;
  }
  bool play = args[0] == "play";
  if (args[0] != "run" && !play) {
    err << "alleyway: unknown command \"" << args[0] << "\"\n" << kUsage;
    return kUsageError;
  }
  SessionOptions o;
  std::string error;
  if (!parseSessionOptions(args, o, play, error)) {
    err << "alleyway: " << error << '\n' << kUsage;
    return kUsageError;
  }
  if (!play) return run(o, out, err);
  return viewer ? viewer(o, out, err) : startViewer(args, out, err);
}

}  // namespace aw
