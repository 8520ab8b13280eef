#include "app/cli.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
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
#include <utility>

#include "app/content_folder.h"
#include "app/game_types.h"
#include "app/interface_check.h"
#include "engine/content.h"
#include "engine/content_schema.h"
#include "engine/engine.h"
#include "engine/models/model_check.h"
#include "frontend/StoredFlags.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {

namespace fs = std::filesystem;

namespace {

// kOk says that the program did its work, not that a mission was won: the demo returns it after a
// failed mission too.
constexpr int kOk = 0, kContentError = 1, kUsageError = 2;
// The default run's playthroughs (bundled content) and how long the menus may take.
const std::string kDemoMenus = "playthroughs/frontend_to_mission1.json",
                  kDemoMission = "playthroughs/mission1_win.json";
// In seconds of the engine's real clock; it ends the demo's menu loop when no mission gets loaded.
constexpr double kDemoMenusLimit = 120;

// The window viewer's executable, installed beside this one.
constexpr const char* kViewerExecutable = "alleyway-play";

// Accepts `s` only if all of it is a number: "", " 12", "+12" and "12x" fail. `out` may have
// changed even so, as "12x" stores 12 before the rest is found.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto res = std::from_chars(s.data(), end, out);
  return res.ec == std::errc() && res.ptr == end;
}

// An option `name VALUE` holding a decimal number that `valid` accepts, read into `target`.
template <class T, class Target>
void addNumber(CLI::App& command, const std::string& name, const std::string& value, Target& target, bool (*valid)(T),
               const std::string& what, const std::string& help) {
  auto store = [name, &target, valid, what](const std::string& text) {
    T number{};
    if (!parseNumber(text, number) || !valid(number))
      throw CLI::ValidationError(name, "must be " + what + ", not \"" + text + "\"");
    target = number;
  };
  command.add_option_function<std::string>(name, store, help)->type_name(value);
}

// An option `name VALUE` naming a file or folder, read into `target`.
void addPath(CLI::App& command, const std::string& name, const std::string& value, std::optional<fs::path>& target,
             const std::string& what, const std::string& help) {
  auto store = [name, &target, what](const std::string& text) {
    if (text.empty()) throw CLI::ValidationError(name, "must name " + what);
    target = text;
  };
  command.add_option_function<std::string>(name, store, help)->type_name(value);
}

// The options of `check`.
struct CheckOptions {
  std::optional<fs::path> folder;  // unset: the content built in
  bool layout = false;             // also lay out every screen
  std::optional<int> printScene;   // print this scene as loaded instead of checking
};

// The commands and their options: the one definition that `alleyway` and `alleyway-play` parse
// with. An option is a field of SessionOptions (or CheckOptions) and one line here; the manual
// page lists it (docs/command-line.md).
struct Commands {
  CLI::App app{
      "Alleyway, a third-person city action game. Without a command: the menus into mission 1\n"
      "and through it, played headless, and a summary.",
      "alleyway"};
  CLI::App* run = nullptr;
  CLI::App* play = nullptr;
  CLI::App* check = nullptr;
  CLI::App* schema = nullptr;
  CLI::App* help = nullptr;
  SessionOptions session;
  CheckOptions checking;
  std::string schemaFile;
  std::string helpTopic;

  Commands() {
    // Unknown words are collected, not thrown, so that they are named in our own words.
    app.allow_extras();
    // An option given twice takes its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", versionText, "print the version and the content folder on disk, and exit");
    app.require_subcommand(0, 1);
    app.footer("Exit codes: 0 success, 1 content errors, 2 bad arguments or input. See alleyway(6).");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Positionals", "Arguments");

    run = addCommand("run", "play headless, on an input timeline or none");
    addSessionOptions(*run);
    addNumber<double>(
        *run, "--seconds", "S", session.seconds, [](double s) { return s > 0 && s <= 86400; },
        "a number of seconds between 0 and 86400",
        "seconds of real time to play (default 10, or 5 past --input's last action)");
    addPath(*run, "--input", "FILE", session.input, "a file", "an input timeline to play");
    addNumber<double>(
        *run, "--where", "S", session.where, [](double s) { return s >= 0.01 && s <= 3600; },
        "a number of seconds between 0.01 and 3600",
        "with --trace, trace where the player stands every S seconds (for writing playthroughs)");
    run->add_option("--follow", session.follow, "with --where, also trace the object named NAME (repeatable)")
        ->type_name("NAME")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);

    play = addCommand("play", "play in a window (alleyway-play, beside this executable)");
    addSessionOptions(*play);
    addPath(*play, "--input", "FILE", session.input, "a file",
            "an input timeline to play along with the window's input (to watch a playthrough)");
    addPath(*play, "--record", "FILE", session.record, "a file",
            "at the end, write the session's input as an input timeline");
    addPath(*play, "--screenshot", "FILE", session.screenshot, "a file", "at the end, write the last picture as a PNG");
    addNumber<int>(
        *play, "--frames", "N", session.frames, [](int n) { return n >= 1 && n <= 5184000; },
        "a number of frames between 1 and 5184000", "stop after N frames, drawn as fast as they can be");
    play->add_flag("--draw-stats", session.drawStats,
                   "print each frame's drawn models, their triangles and each character's clip on standard error");
    play->add_flag("--watch", session.watch,
                   "reload the content folder on disk (and restart the scene) whenever one of its files changes");

    check = addCommand("check", "validate content, listing every error");
    check->add_option("DIR", checking.folder, "the content folder (default: the content built in)")->type_name("");
    check->add_flag("--layout", checking.layout,
                    "also lay out every screen and report what overlaps, lies under the minimap or does not fit");
    addNumber<int>(
        *check, "--print-scene", "N", checking.printScene, [](int n) { return n >= 0; }, "a build index >= 0",
        "print scene N as loaded, its templates expanded, in the scene file format, instead of checking");

    schema = addCommand("schema", "print the JSON Schema of content files, for editors");
    schema
        ->add_option("FILE", schemaFile,
                     "the kind of file it describes: scene, template, project, assets or animator (default: any)")
        ->type_name("")
        ->check([](const std::string& kind) {
          const auto& kinds = contentFileKinds();
          return std::find(kinds.begin(), kinds.end(), kind) != kinds.end()
                     ? std::string()
                     : "must be scene, template, project, assets or animator, not \"" + kind + "\"";
        });

    help = addCommand("help", "print this help, or a command's");
    help->add_option("COMMAND", helpTopic, "the command to explain")->type_name("");
  }

  CLI::App* addCommand(const std::string& name, const std::string& description) {
    CLI::App* command = app.add_subcommand(name, description);
    command->group("Commands");
    return command;
  }

  // The options that a session in a window and a headless one share.
  void addSessionOptions(CLI::App& command) {
    addNumber<int>(
        command, "--scene", "N", session.scene, [](int n) { return n >= 0; }, "a build index >= 0",
        "the build index of the scene to start in (default 0, the menus)");
    addNumber<std::uint64_t>(
        command, "--seed", "N", session.seed, [](std::uint64_t) { return true; }, "a non-negative integer",
        "the seed of the game's random numbers (default 1)");
    addPath(command, "--data-dir", "DIR", session.dataDir, "a folder",
            "where settings are kept (default $XDG_DATA_HOME/alleyway)");
    addPath(command, "--content", "DIR", session.content, "a folder",
            "play this content folder instead of the content built in");
    command.add_flag("--trace", session.trace, "write every event to standard output, a JSON line each");
  }

  static std::string versionText() {
    std::optional<fs::path> folder = contentFolderOnDisk(std::nullopt);
    return std::string("alleyway ") + ALLEYWAY_VERSION +
           "\ncontent folder on disk: " + (folder ? folder->string() : "none (the content built in only)");
  }
};

// Parses `args` into `commands`. Returns the exit code when the command line ends here (help, the
// version, a bad argument), nothing when the command is to run.
std::optional<int> parse(const std::vector<std::string>& args, Commands& commands, std::ostream& out,
                         std::ostream& err) {
  auto refuse = [&](const std::string& message) {
    err << "alleyway: " << message << '\n';
    return kUsageError;
  };
  try {
    commands.app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
  } catch (const CLI::ArgumentMismatch& e) {
    // The only mismatch an option of one value meets: the command line ended where its value was due.
    if (!args.empty() && args.back().starts_with("-")) return refuse(args.back() + " needs a value");
    return refuse(e.what());
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return commands.app.exit(e, out, err);  // help or version
    return refuse(e.what());
  }
  std::vector<std::string> extra = commands.app.remaining(true);
  if (!extra.empty()) {
    bool command = commands.app.get_subcommands().empty() && !extra[0].starts_with("-");
    return refuse(std::string(command ? "unknown command" : "unknown argument") + " \"" + extra[0] + "\"");
  }
  if (commands.help->parsed()) {
    // The top's own help: app.help() would explain the selected `help` command.
    if (commands.helpTopic.empty())
      return out << commands.app.get_formatter()->make_help(&commands.app, "alleyway", CLI::AppFormatMode::Normal), kOk;
    auto named = [&](const CLI::App* command) { return command->get_name() == commands.helpTopic; };
    std::vector<const CLI::App*> found = std::as_const(commands.app).get_subcommands(named);
    if (!found.empty()) return out << found[0]->help("alleyway"), kOk;
    return refuse("unknown command \"" + commands.helpTopic + "\"");
  }
  return std::nullopt;
}

std::optional<fs::path> defaultDataDir() {
  // A variable that is set but empty counts as unset. HOME=/home/u alone gives
  // /home/u/.local/share/alleyway.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "alleyway";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/alleyway";
  return std::nullopt;
}

// The content to read: the bundled one as it stands, or the folder's files read into `folder`;
// null, with the reason on `err` and the exit code in `code`, when the folder cannot be read: a
// folder that is not there is a bad argument, a link in it that cannot be followed a content error.
const ContentSource* loadSource(const std::optional<fs::path>& dir, ContentSource& folder, std::ostream& err,
                                int& code) {
  code = kOk;
  if (!dir) return &ContentSource::embedded();
  std::string error;
  if (ContentSource::fromDirectory(*dir, folder, error)) return &folder;
  err << "alleyway: " << error << '\n';
  std::error_code ec;
  code = fs::is_directory(*dir, ec) ? kContentError : kUsageError;
  return nullptr;
}

std::shared_ptr<Content> loadContent(const ContentSource& source, std::ostream& err) {
  // The bundled content is read once a process and kept to its end: sessions after the first
  // share it, and exit leaves its parsed files to the operating system (freeing them took a
  // one-frame run a tenth of its time).
  static auto* bundled = new std::shared_ptr<Content>;
  if (&source == &ContentSource::embedded() && *bundled) return *bundled;
  std::vector<ContentError> errors;
  auto content = Content::load(source, errors);
  for (auto& e : errors) err << e.text() << '\n';
  if (!errors.empty()) return nullptr;
  if (&source == &ContentSource::embedded()) *bundled = content;
  return content;
}

// Counts the trace's events for the readable summary.
class EventCounter : public std::stringbuf {
 public:
  std::map<std::string, int> counts;
  std::vector<std::string> missions;  // the scenes loaded after the front end

 protected:
  // Runs when the stream is flushed. Writing alone only gathers text in the buffer, so the counts
  // are up to date only after a flush.
  int sync() override {
    std::string text = str();
    std::size_t start = 0, nl;
    while ((nl = text.find('\n', start)) != std::string::npos) {
      count(std::string_view(text).substr(start, nl - start));
      start = nl + 1;
    }
    // Takes the counted lines out of the buffer; the next flush would count them again.
    str(text.substr(start));
    return 0;
  }

 private:
  void count(std::string_view line) {
    auto field = [&](std::string_view key) -> std::string {
      // The pattern includes the opening quote, so only string values are found: in
      // {"event":"kill","index":1} the field "event" gives kill and "index" gives an empty string.
      std::string k = "\"" + std::string(key) + "\":\"";
      auto p = line.find(k);
      if (p == std::string_view::npos) return {};
      p += k.size();
      return std::string(line.substr(p, line.find('"', p) - p));
    };
    std::string event = field("event");
    ++counts[event];
    // Index 0 is the front end. The match relies on the trace having no space after the colon and
    // a further field after the index.
    if (event == "scene_loaded" && line.find("\"index\":0,") == std::string_view::npos)
      missions.push_back(field("name"));
  }
};

}  // namespace

std::optional<fs::path> dataDirectory(const SessionOptions& o) { return o.dataDir ? o.dataDir : defaultDataDir(); }

std::unique_ptr<Engine> openSession(const SessionOptions& o, std::ostream* trace, std::ostream& err, int& exitCode) {
  ContentSource folder;
  const ContentSource* source = loadSource(o.content, folder, err, exitCode);
  if (!source) return nullptr;
  exitCode = kUsageError;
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
  std::shared_ptr<Content> content = loadContent(*source, err);
  if (!content) return exitCode = kContentError, nullptr;
  if (o.scene >= content->sceneCount()) {
    err << "alleyway: --scene " << o.scene << " does not exist; the content has scenes 0 to "
        << content->sceneCount() - 1 << '\n';
    return nullptr;
  }

  EngineOptions eo;
  eo.seed = o.seed;
  if (o.keepSettings) {
    std::optional<fs::path> dataDir = dataDirectory(o);
    if (dataDir)
      eo.settingsPath = *dataDir / "settings.json";
    else
      err << "alleyway: no data directory (set XDG_DATA_HOME or HOME, or pass --data-dir); settings are not kept\n";
  }
  eo.floatSetting = StoredKeys::isFloat;
  eo.trace = trace;
  eo.diagnostics = &err;

  auto engine = std::make_unique<Engine>(eo);
  engine->setContent(content);
  engine->input().setTimeline(std::move(timeline));
  // Templates are built only when the game copies one: their faults are told now, and played on.
  // The built-in content needs no such look: the suite checks it whole (`alleyway check`), and
  // building every template would cost a run more than its first frame.
  if (source != &ContentSource::embedded())
    for (const ContentError& e : content->templateErrors()) engine->log("error", e.text());
  if (!engine->loadScene(o.scene)) return exitCode = kContentError, nullptr;
  exitCode = kOk;
  return engine;
}

namespace {

// One `where` event per object: the player (the object tagged "Player"), then each followed name.
void traceWhere(Engine& engine, const std::vector<std::string>& follow) {
  auto where = [&](const SceneObject* object, const std::string& name) {
    if (!object) {
      engine.trace().write("where", {{"object", name}, {"found", false}});
      return;
    }
    auto rounded = [](double v) { return std::round(v * 100) / 100 + 0.0; };  // + 0.0: no "-0"
    Vec3 p = object->transform().position();
    engine.trace().write("where", {{"object", object->path()},
                                   {"found", true},
                                   {"active", object->activeInHierarchy()},
                                   {"x", rounded(p.x)},
                                   {"y", rounded(p.y)},
                                   {"z", rounded(p.z)},
                                   {"heading", rounded(object->transform().eulerAngles().y)}});
  };
  where(engine.findWithTag("Player"), "Player");
  for (const std::string& name : follow) where(engine.find(name), name);
}

int run(const SessionOptions& o, std::ostream& out, std::ostream& err) {
  int code = kOk;
  std::unique_ptr<Engine> session = openSession(o, o.trace ? &out : nullptr, err, code);
  if (!session) return code;
  Engine& engine = *session;
  // Without --seconds a run lasts 10 s, or, with an input file, until 5 s after its last action.
  std::optional<double> last = engine.input().lastActionTime();
  double seconds = o.seconds.value_or(last ? std::max(10.0, *last + 5) : 10.0);
  if (o.where && o.trace) {
    // The same frames as without --where, the places traced after the frame each interval ends in.
    auto frameAt = [&](double s) { return static_cast<long long>(s / engine.frameSeconds() + 0.5); };
    long long played = 0, total = frameAt(seconds);
    for (int k = 1; played < total && !engine.quitRequested(); ++k) {
      long long next = std::min(total, std::max(played + 1, frameAt(k * *o.where)));
      engine.runFrames(static_cast<int>(next - played));
      played = next;
      traceWhere(engine, o.follow);
    }
  } else {
    engine.runSeconds(seconds);
  }
  out.flush();
  // Played on as far as it went, but content that logs errors is as faulty as `check` says.
  if (int n = engine.errorsLogged()) {
    err << "alleyway: " << n << (n == 1 ? " error" : " errors") << " logged during the run\n";
    return kContentError;
  }
  return kOk;
}

// A playthrough of the bundled content, its times moved on by `offset` seconds.
bool bundledTimeline(const std::string& file, double offset, std::vector<InputAction>& actions, std::ostream& err) {
  const auto& files = ContentSource::embedded().files;
  auto found = files.find(file);
  // Printed as it is when the file is not bundled, since the parser is not reached then; a failed
  // parse puts its own text here.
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
  // The counter and its stream are declared before the session and so destroyed after it: the
  // engine is given a pointer to the stream.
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
  // The loop above ends once a scene other than 0 is loaded or the time limit is reached. Unless
  // that scene is mission 1, the summary tells where the run stood.
  if (engine.buildIndex() == 1) {
    // The playthrough counts from the mission's load; half a frame early, so that rounding never
    // moves an action to the next frame.
    double loaded = engine.clock().real;
    // With the mission loaded at 30 s, an action at 2 s in the playthrough falls due at about
    // 31.992 s.
    if (!bundledTimeline(kDemoMission, loaded - 0.5 / 60, mission, err)) return kContentError;
    // As `run` plays a timeline: until 5 s after its last action, 10 s at least.
    double end = loaded + 10;
    // `a.at` already contains the load time, so it compares directly with `loaded + 10`;
    // runSeconds takes a duration, hence the subtraction below.
    for (const InputAction& a : mission) end = std::max(end, a.at + 5);
    engine.input().setTimeline(std::move(mission));
    engine.runSeconds(end - loaded);
  }
  // Without this flush, events still in the buffer would be absent from the summary.
  counted.flush();

  std::string title = "the menus", ending = "still in the menus";
  SceneObject* uiObject = Scene::find("UIController");
  // Without a UIController in the scene, the title and ending set above stand.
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

int check(const CheckOptions& o, std::ostream& out, std::ostream& err) {
  ContentSource folder;
  int code = kOk;
  const ContentSource* source = loadSource(o.folder, folder, err, code);
  if (!source) return code;
  registerGameTypes();
  std::vector<ContentError> errors;
  InterfaceFindings findings;
  if (o.printScene) {
    std::shared_ptr<Content> content = Content::load(*source, errors);
    if (errors.empty()) content->printScene(*o.printScene, out, errors);
  } else {
    errors = Content::check(*source, [&](const std::string& file, const std::vector<SceneObject*>& roots, bool scene) {
      inspectInterface(file, roots, scene, o.layout, findings);
    });
    std::vector<ContentError> models = checkModels(*source, contentFolderOnDisk(o.folder));
    errors.insert(errors.end(), models.begin(), models.end());
  }
  for (auto& e : errors) err << e.text() << '\n';
  for (auto& w : findings.warnings) err << "warning: " << w << '\n';
  if (!errors.empty()) {
    err << errors.size() << (errors.size() == 1 ? " error" : " errors") << " in the content\n";
    return kContentError;
  }
  if (o.printScene) return kOk;
  for (auto& f : findings.layout) err << f << '\n';
  if (!findings.layout.empty()) {
    err << findings.layout.size() << (findings.layout.size() == 1 ? " layout finding" : " layout findings") << '\n';
    return kContentError;
  }
  out << "content is valid (" << source->files.size() << " files" << (o.layout ? ", every screen laid out clear" : "")
      << ")\n";
  return kOk;
}

int schema(const std::string& fileKind, std::ostream& out) {
  registerGameTypes();
  out << *contentSchema(fileKind);
  return kOk;
}

// Hands `play` to the viewer's executable beside this one; returns only when it cannot start.
int startViewer(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  fs::path viewer = runningExecutable().parent_path() / kViewerExecutable;
  std::vector<std::string> words = {viewer.string()};
  words.insert(words.end(), args.begin() + 1, args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  out.flush();
  err.flush();
  ::execv(viewer.c_str(), argv.data());
  err << "alleyway: cannot start the window viewer " << viewer.string() << ": " << std::strerror(errno)
      << "; play headless with `alleyway run`\n";
  return kUsageError;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Viewer viewer) {
  Commands commands;
  if (std::optional<int> ended = parse(args, commands, out, err)) return *ended;
  if (commands.check->parsed()) return check(commands.checking, out, err);
  if (commands.run->parsed()) return run(commands.session, out, err);
  if (commands.schema->parsed()) return schema(commands.schemaFile, out);
  if (commands.play->parsed()) return viewer ? viewer(commands.session, out, err) : startViewer(args, out, err);
  return demo(out, err);
}

}  // namespace aw
