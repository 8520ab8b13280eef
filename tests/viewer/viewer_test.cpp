// The viewer in a real window on a virtual display: what it draws, how window input reaches the
// game, and that a recorded session replays headless to the same end.
#include "viewer/viewer.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/cli.h"
#include "app/content_folder.h"
#include "app/interface_check.h"
#include "city/streetLight.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "frontend/CharacterSelect.h"
#include "frontend/MainMenuController.h"
#include "platform/lock_kit.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/vehicle.h"
#include "platform/widgets.h"
#include "player/vHealthItem.h"
#include "support/fixture.h"
#include "vehicles/EnterCar.h"
#include "vehicles/EnterRaft.h"
#include "viewer/key_bindings.h"
#include "viewer/pictures.h"
#include "viewer/temp_dir.h"
#include "viewer/world_dressing.h"

namespace aw {
namespace {

namespace fs = std::filesystem;
using viewer::Pixels;
using viewer::ScreenView;
using viewer::Viewer;
using viewer::Window;

// Mesa unloads its driver when the last window closes, and the sanitizer then cannot tell whose
// memory was left behind. Kept loaded, what Mesa keeps to the end is told apart by library (and
// excused by lsan.supp).
const bool kDriversStayLoaded = [] {
  for (const char* library : {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
  return true;
}();

std::unique_ptr<Window> openWindow() {
  std::string error;
  auto w = Window::open("test", 1280, 720, false, error);
  EXPECT_TRUE(w) << error << " (the viewer's tests need a display: run them under xvfb-run)";
  return w;
}

struct Session {
  std::ostringstream trace, diagnostics;
  std::unique_ptr<Engine> engine;
};

// A mission of the bundled content (the first unless told), with its settings in `data`.
void openMission(Session& s, const fs::path& data, const std::optional<fs::path>& input = {}, int scene = 1) {
  SessionOptions o;
  o.scene = scene;
  o.dataDir = data;
  o.input = input;
  int code = 0;
  s.engine = openSession(o, &s.trace, s.diagnostics, code);
  ASSERT_TRUE(s.engine) << s.diagnostics.str();
}

std::unique_ptr<Viewer> openViewer(Engine& engine, Window& window, std::vector<InputAction> script = {}) {
  std::string error;
  auto v = Viewer::open(engine, window, {false, {}, nullptr, std::move(script), viewer::defaultKeyBindings()}, error);
  EXPECT_TRUE(v) << error;
  return v;
}

Color pixel(const Pixels& p, Vec2 window) {
  int x = static_cast<int>(window.x), y = static_cast<int>(window.y);
  std::size_t i = static_cast<std::size_t>((y * p.width + x) * 3);
  return {p.rgb[i] / 255.0f, p.rgb[i + 1] / 255.0f, p.rgb[i + 2] / 255.0f, 1};
}

bool near(Color a, Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// The centre of an object's rectangle, in window points.
Vec2 centreOf(const SceneObject& o, const ScreenView& view) {
  auto c = o.getComponent<RectTransform>()->screenCorners();
  return view.toWindow((c[0] + c[2]) * 0.5f);
}

void click(Vec2 window, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<int>(window.x);
  e.button.y = static_cast<int>(window.y);
  SDL_PushEvent(&e);
}

void key(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

void motion(Vec2 window) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = static_cast<int>(window.x);
  e.motion.y = static_cast<int>(window.y);
  SDL_PushEvent(&e);
}

void steps(Viewer& v, int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(v.step());
}

SceneObject& named(const std::string& name) {
  SceneObject* found = nullptr;
  Scene::forEachObject([&](SceneObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  if (!found) throw std::runtime_error("no object named " + name);
  return *found;
}

// ------------------------------------------------------------------------------------------
// Without a window

TEST(ScreenViewTest, FitsTheGameScreenIntoAnyWindowAndMapsPointsBothWays) {
  struct Case {
    Vec2 window, origin;
    float scale;
  };
  const Case cases[] = {
      {{1280, 720}, {0, 0}, 1.25f},     // same shape
      {{1280, 1024}, {0, 152}, 1.25f},  // bars above and below
      {{2000, 576}, {488, 0}, 1.0f},    // bars beside
      {{512, 288}, {0, 0}, 0.5f},       // smaller than the game's screen
  };
  for (const Case& c : cases) {
    ScreenView v{{1024, 576}, c.window};
    SCOPED_TRACE(testing::Message() << c.window.x << " x " << c.window.y);
    EXPECT_FLOAT_EQ(v.scale(), c.scale);
    EXPECT_EQ(v.origin(), c.origin);
    // Screen pixels count from the bottom left, window points from the top left.
    EXPECT_EQ(v.toWindow({0, 0}), (Vec2{c.origin.x, c.origin.y + 576 * c.scale}));
    EXPECT_EQ(v.toScreen(v.toWindow({100, 50})), (Vec2{100, 50}));
    EXPECT_EQ(v.guiToWindow({100, 50}), (c.origin + Vec2{100, 50} * c.scale));
    // Points on the bars are held to the screen's edge.
    EXPECT_EQ(v.toScreen({-10, -10}), (Vec2{0, 576}));
  }
}

TEST(InputMapperTest, KeysHoldAxesMouseAndTouchAreThePointerEscapeIsBack) {
  ScreenView view{{1024, 576}, {1280, 720}};
  viewer::InputMapper m;
  auto keyEvent = [](SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  };
  auto mouse = [](bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  auto finger = [](bool down, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
  };
  auto text = [](const std::vector<InputAction>& actions) { return viewer::timelineText(actions); };

  EXPECT_TRUE(m.handle(keyEvent(SDL_SCANCODE_W, true), view));
  EXPECT_TRUE(m.handle(keyEvent(SDL_SCANCODE_LEFT, true), view));
  EXPECT_EQ(text(m.take(0.5)),
            "[\n  {\"at\":0.5,\"action\":\"hold\",\"axis\":\"Horizontal\",\"value\":-1.0},\n"
            "  {\"at\":0.5,\"action\":\"hold\",\"axis\":\"Vertical\",\"value\":1.0}\n]\n");
  // A held key says nothing more; its repeats neither. D against the arrow left cancels out.
  m.handle(keyEvent(SDL_SCANCODE_W, true, true), view);
  EXPECT_TRUE(m.take(0.6).empty());
  m.handle(keyEvent(SDL_SCANCODE_D, true), view);
  m.handle(keyEvent(SDL_SCANCODE_UP, true), view);
  m.handle(keyEvent(SDL_SCANCODE_W, false), view);  // the arrow up still holds Vertical
  EXPECT_EQ(text(m.take(0.7)), "[\n  {\"at\":0.7,\"action\":\"release\",\"axis\":\"Horizontal\"}\n]\n");
  // A key pressed and let go between two frames changes nothing.
  m.handle(keyEvent(SDL_SCANCODE_S, true), view);
  m.handle(keyEvent(SDL_SCANCODE_S, false), view);
  EXPECT_TRUE(m.take(0.8).empty());
  // Keys the game has no use for are left alone; Escape is the back key, once per press; Return
  // and Control are keys, down once and up, besides a pointer change of the same frame.
  EXPECT_FALSE(m.handle(keyEvent(SDL_SCANCODE_Z, true), view));
  m.handle(keyEvent(SDL_SCANCODE_ESCAPE, true), view);
  m.handle(keyEvent(SDL_SCANCODE_ESCAPE, true, true), view);
  EXPECT_EQ(text(m.take(1)), "[\n  {\"at\":1.0,\"action\":\"back\"}\n]\n");
  EXPECT_TRUE(m.handle(keyEvent(SDL_SCANCODE_RETURN, true), view));
  m.handle(keyEvent(SDL_SCANCODE_RETURN, true, true), view);
  m.handle(keyEvent(SDL_SCANCODE_RCTRL, true), view);
  m.handle(keyEvent(SDL_SCANCODE_RETURN, false), view);
  EXPECT_EQ(text(m.take(1.2)),
            "[\n  {\"at\":1.2,\"action\":\"keyDown\",\"key\":\"Return\"},\n"
            "  {\"at\":1.2,\"action\":\"keyDown\",\"key\":\"RightControl\"},\n"
            "  {\"at\":1.2,\"action\":\"keyUp\",\"key\":\"Return\"}\n]\n");
  m.handle(keyEvent(SDL_SCANCODE_RCTRL, false), view);
  EXPECT_EQ(text(m.take(1.3)), "[\n  {\"at\":1.3,\"action\":\"keyUp\",\"key\":\"RightControl\"}\n]\n");

  // The mouse: window points become screen pixels (origin bottom left); a press on the bars
  // beside the screen is not the game's, and SDL's mouse copies of touches are left out.
  ScreenView barred{{1024, 576}, {1280, 576}};
  EXPECT_FALSE(m.handle(mouse(true, 50, 100), barred));
  EXPECT_FALSE(m.handle(mouse(true, 640, 100, SDL_TOUCH_MOUSEID), barred));
  EXPECT_TRUE(m.handle(mouse(true, 640, 100), barred));
  EXPECT_TRUE(m.handle(mouse(false, 1270, 0), barred));  // let go on the bar: held to the edge
  // One change of the pointer a frame, so that the game sees where it went down.
  EXPECT_EQ(text(m.take(1.5)), "[\n  {\"at\":1.5,\"action\":\"pointerDown\",\"x\":512.0,\"y\":476.0}\n]\n");
  EXPECT_EQ(text(m.take(1.6)), "[\n  {\"at\":1.6,\"action\":\"pointerUp\",\"x\":1024.0,\"y\":576.0}\n]\n");
  // Touch: the first finger is the pointer until it lifts; others are ignored.
  EXPECT_TRUE(m.handle(finger(true, 0.5f, 0.5f, 7), view));
  EXPECT_FALSE(m.handle(finger(true, 0.1f, 0.1f, 8), view));
  EXPECT_FALSE(m.handle(finger(false, 0.1f, 0.1f, 8), view));
  EXPECT_FALSE(m.handle(mouse(false, 10, 10), view));
  EXPECT_TRUE(m.handle(finger(false, 0.25f, 0.75f, 7), view));
  EXPECT_EQ(text(m.take(2)), "[\n  {\"at\":2.0,\"action\":\"pointerDown\",\"x\":512.0,\"y\":288.0}\n]\n");
  EXPECT_EQ(text(m.take(2.1)), "[\n  {\"at\":2.1,\"action\":\"pointerUp\",\"x\":256.0,\"y\":144.0}\n]\n");
  // Losing the keyboard lets go of everything held.
  m.handle(mouse(true, 640, 360), view);
  m.take(2.9);
  m.handle(keyEvent(SDL_SCANCODE_ESCAPE, true), view);
  m.releaseAll();
  EXPECT_EQ(text(m.take(3)),
            "[\n  {\"at\":3.0,\"action\":\"release\",\"axis\":\"Vertical\"},\n"
            "  {\"at\":3.0,\"action\":\"back\"},\n"
            "  {\"at\":3.0,\"action\":\"pointerUp\",\"x\":512.0,\"y\":288.0}\n]\n");
  // What it writes is a timeline the runner reads.
  std::vector<InputAction> parsed;
  std::string error;
  EXPECT_TRUE(parseInputTimeline(text(m.take(4)), parsed, error)) << error;
}

TEST(InputMapperTest, BoundKeysPressButtonsDragsMoveThePointerAndTheStickHoldsTheAxes) {
  ScreenView view{{1024, 576}, {1024, 576}};
  viewer::InputMapper m;
  std::set<std::string> shown = {"MeleeAttackButton", "FireButton", "CeaseFireButton"};
  auto pressable = [&](const std::string& name) { return shown.count(name) > 0; };
  auto keyEvent = [](SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
  };
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  };
  auto text = [](const std::vector<InputAction>& actions) { return viewer::timelineText(actions); };

  // J presses the first of its buttons that is shown; L fires while held and ceases on release;
  // a key whose buttons are all hidden presses nothing, nor on its release.
  m.handle(keyEvent(SDL_SCANCODE_J, true), view, pressable);
  m.handle(keyEvent(SDL_SCANCODE_J, false), view, pressable);
  m.handle(keyEvent(SDL_SCANCODE_L, true), view, pressable);
  EXPECT_EQ(text(m.take(1)),
            "[\n  {\"at\":1.0,\"action\":\"press\",\"button\":\"MeleeAttackButton\"},\n"
            "  {\"at\":1.0,\"action\":\"press\",\"button\":\"FireButton\"}\n]\n");
  m.handle(keyEvent(SDL_SCANCODE_L, false), view, pressable);
  EXPECT_EQ(text(m.take(2)), "[\n  {\"at\":2.0,\"action\":\"press\",\"button\":\"CeaseFireButton\"}\n]\n");
  shown.clear();
  m.handle(keyEvent(SDL_SCANCODE_L, true), view, pressable);
  m.handle(keyEvent(SDL_SCANCODE_L, false), view, pressable);
  EXPECT_TRUE(m.take(3).empty());

  // A drag: moves while held reach the game one to a frame, the latest taking the place of one
  // not yet taken; moves of a pointer not held are not the game's.
  EXPECT_FALSE(m.handle(mouse(SDL_MOUSEMOTION, 100, 100), view));
  m.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 100), view);
  m.handle(mouse(SDL_MOUSEMOTION, 120, 100), view);
  m.handle(mouse(SDL_MOUSEMOTION, 140, 110), view);
  EXPECT_EQ(text(m.take(4)), "[\n  {\"at\":4.0,\"action\":\"pointerDown\",\"x\":100.0,\"y\":476.0}\n]\n");
  m.handle(mouse(SDL_MOUSEMOTION, 150, 120), view);
  m.handle(mouse(SDL_MOUSEBUTTONUP, 150, 120), view);
  EXPECT_EQ(text(m.take(5)), "[\n  {\"at\":5.0,\"action\":\"pointerMove\",\"x\":150.0,\"y\":456.0}\n]\n");
  EXPECT_EQ(text(m.take(6)), "[\n  {\"at\":6.0,\"action\":\"pointerUp\",\"x\":150.0,\"y\":456.0}\n]\n");

  // The on-screen stick takes the press: its drag holds the axes, its release lets them go; the
  // game sees no pointer.
  m.setSticks({{{200, 400}, 100}});
  m.handle(mouse(SDL_MOUSEBUTTONDOWN, 200, 400), view);
  m.handle(mouse(SDL_MOUSEMOTION, 250, 300), view);  // right and up, past the rim on y
  EXPECT_EQ(text(m.take(7)),
            "[\n  {\"at\":7.0,\"action\":\"hold\",\"axis\":\"Horizontal\",\"value\":0.45},\n"
            "  {\"at\":7.0,\"action\":\"hold\",\"axis\":\"Vertical\",\"value\":0.9}\n]\n");
  ASSERT_TRUE(m.stick());
  m.handle(mouse(SDL_MOUSEBUTTONUP, 250, 300), view);
  EXPECT_EQ(text(m.take(8)),
            "[\n  {\"at\":8.0,\"action\":\"release\",\"axis\":\"Horizontal\"},\n"
            "  {\"at\":8.0,\"action\":\"release\",\"axis\":\"Vertical\"}\n]\n");
  EXPECT_FALSE(m.stick());
}

TEST(KeyBindingsTest, KeysJsonChangesTheDefaultsAndABadFileNamesItsLine) {
  viewer::KeyBindings keys = viewer::defaultKeyBindings();
  std::string error;
  ASSERT_TRUE(viewer::readKeyBindings(R"({
  "F": ["AttackButton"],
  "J": null,
  "Left Shift": {"down": ["FireButton"], "up": ["CeaseFireButton"]}
})",
                                      keys, error))
      << error;
  EXPECT_EQ(keys[SDL_SCANCODE_F].down, std::vector<std::string>{"AttackButton"});
  EXPECT_EQ(keys.count(SDL_SCANCODE_J), 0u);
  EXPECT_EQ(keys[SDL_SCANCODE_LSHIFT].up, std::vector<std::string>{"CeaseFireButton"});
  EXPECT_EQ(keys[SDL_SCANCODE_K].down, std::vector<std::string>{"SpecialAttackButton"}) << "the others stay";

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{\n  \"J\": [\"A\"],\n  \"Jx\": [\"B\"]\n}", "line 3: unknown key \"Jx\""},
      {"{\n  \"J\": [\"A\"]\n  \"K\": []\n}", "line 3: not valid JSON"},
      {"{\n\n  \"K\": \"SpecialAttackButton\"\n}", "line 3: \"K\" must be a list of button names"},
      {"{\"Escape\": [\"PauseButton\"]}", "line 1: \"Escape\" is the viewer's own key"},
      {"[]", "line 1: expected an object of keys"},
  };
  for (const Case& c : cases) {
    viewer::KeyBindings kept = viewer::defaultKeyBindings();
    error.clear();
    EXPECT_FALSE(viewer::readKeyBindings(c.text, kept, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(kept.size(), viewer::defaultKeyBindings().size()) << "nothing of a bad file applies";
  }
}

TEST(PlayTest, WithoutADisplayExitsWithTwoAndPointsToTheHeadlessRunner) {
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::ostringstream out, err;
  int code = runCommandLine({"play", "--frames", "1"}, out, err, &viewer::play);
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(code, 2);
  EXPECT_NE(err.str().find("no display"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("alleyway run"), std::string::npos) << err.str();

  // The same through the headless executable, which hands `play` to the viewer's.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " ALLEYWAY_EXECUTABLE " play --frames 1 2>&1; echo \"exit $?\"";
  std::string said;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) said += buf;
    ::pclose(p);
  }
  EXPECT_NE(said.find("no display"), std::string::npos) << said;
  EXPECT_NE(said.find("exit 2"), std::string::npos) << said;
}

TEST(PlayTest, PlaysATimelineInTheWindowAndRecordsItWithABadKeysFileNamed) {
  TempDir dir;
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/keys.json") << "{\n  \"Jx\": [\"AttackButton\"]\n}\n";
  std::ofstream(dir / "timeline.json") << R"([{"at":0.2,"action":"hold","axis":"Vertical","value":1},
    {"at":0.5,"action":"press","button":"PauseButton"}])";
  std::ostringstream out, err;
  int code = runCommandLine({"play", "--scene", "1", "--frames", "60", "--trace", "--data-dir", (dir / "data").string(),
                             "--input", (dir / "timeline.json").string(), "--record", (dir / "rec.json").string()},
                            out, err, &viewer::play);
  EXPECT_EQ(code, 0) << err.str();
  EXPECT_NE(err.str().find("keys.json: line 2: unknown key \"Jx\""), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("the default keys apply"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find(R"("event":"click","object":"Canvas/InGameUI/Controls/PauseButton")"), std::string::npos);
  std::ifstream in(dir / "rec.json");
  std::stringstream recorded;
  recorded << in.rdbuf();
  std::vector<InputAction> actions;
  std::string error;
  ASSERT_TRUE(parseInputTimeline(recorded.str(), actions, error)) << error;
  ASSERT_EQ(actions.size(), 2u) << "the timeline's actions, at their own times";
  EXPECT_EQ(actions[0].at, 0.2);
  EXPECT_EQ(actions[1].name, "PauseButton");
}

TEST(PlayTest, TheHeadlessRunnerLinksNoWindowingLibrary) {
  std::string libraries;
  if (FILE* p = ::popen("ldd " ALLEYWAY_EXECUTABLE, "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) libraries += buf;
    ::pclose(p);
  }
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* windowing : {"libSDL2", "libGL", "libOpenGL", "libX11", "libwayland"})
    EXPECT_EQ(libraries.find(windowing), std::string::npos) << windowing << " in\n" << libraries;
}

// ------------------------------------------------------------------------------------------
// In a window

TEST(ViewerTest, DrawsTheFirstMissionThroughItsCameraWithTheInterfaceOnTop) {
  TempDir dir;
  Session s;
  openMission(s, dir / "data");
  auto window = openWindow();
  ASSERT_TRUE(window);
  auto v = openViewer(*s.engine, *window);
  ASSERT_TRUE(v);
  // Past the title and the fade: the player's camera is on.
  steps(*v, 560);
  Pixels p = v->picture();
  ScreenView view = v->view();
  const RenderedFrame& frame = s.engine->system<RenderSystem>().lastFrame();
  ASSERT_EQ(frame.cameras.size(), 2u) << "the player's camera, then the minimap's into its picture";
  EXPECT_EQ(frame.cameras[0].camera, "PlayerCamera");

  // The sky between the buildings holds the camera's clear colour.
  Color sky = viewer::clearColor(frame.cameras[0].environment);
  EXPECT_TRUE(near(pixel(p, view.toWindow({512, 476})), sky));
  // A building is drawn where the camera sees it, lit: its facade (its colours are its own,
  // docs/world-looks.md) stands against the sky.
  Vec3 building = Camera::main()->worldToScreenPoint({-20, 6, 20});
  Color facade = pixel(p, view.toWindow({building.x, building.y}));
  EXPECT_FALSE(near(facade, sky));
  EXPECT_GT(facade.r + facade.g + facade.b, 0.3f);
  // The cash text's rectangle holds text: pixels of the text's colour (white).
  const SceneObject& cash = named("CashText");
  ASSERT_EQ(cash.getComponent<Text>()->text(), "500$");
  auto corners = cash.getComponent<RectTransform>()->screenCorners();
  Vec2 lo = view.toWindow(corners[1]), hi = view.toWindow(corners[3]);
  int inked = 0;
  for (float y = lo.y; y < hi.y; ++y)
    for (float x = lo.x; x < hi.x; ++x) inked += near(pixel(p, {x, y}), Color{}, 0.1f);
  EXPECT_GT(inked, 100) << "text pixels in the cash text's rectangle";
  EXPECT_FALSE(near(pixel(p, view.toWindow({100, 300})), Color{}, 0.1f)) << "no white where nothing is written";
}

TEST(ViewerTest, ASyntheticClickOnAButtonFiresItsActionList) {
  TempDir dir;
  Session s;
  openMission(s, dir / "data");
  auto window = openWindow();
  ASSERT_TRUE(window);
  auto v = openViewer(*s.engine, *window);
  ASSERT_TRUE(v);
  steps(*v, 30);
  Vec2 pause = centreOf(named("PauseButton"), v->view());
  click(pause, true);
  click(pause, false);
  steps(*v, 2);
  std::string trace = s.trace.str();
  EXPECT_NE(trace.find(R"("event":"click","object":"Canvas/InGameUI/Controls/PauseButton")"), std::string::npos);
  // Its action list: UIController.PauseGame opens the pause panel and stops the game's time.
  EXPECT_NE(trace.find(R"("event":"panel","object":"Canvas/PausePanel","opening":true)"), std::string::npos);
  EXPECT_EQ(Time::timeScale(), 0);
  // A press on one button and a release on another clicks neither.
  steps(*v, 30);  // the pause panel has opened
  std::size_t clicks = s.trace.str().size();
  click(centreOf(named("ResumeButton"), v->view()), true);
  click(centreOf(named("PauseRestartButton"), v->view()), false);
  steps(*v, 2);
  EXPECT_EQ(s.trace.str().find("\"event\":\"click\"", clicks), std::string::npos) << s.trace.str().substr(clicks);
}

TEST(ViewerTest, ARecordedSessionReplaysHeadlessToTheSameTrace) {
  TempDir dir;
  Session played;
  openMission(played, dir / "played");
  constexpr int kFrames = 200;
  {
    auto window = openWindow();
    ASSERT_TRUE(window);
    auto v = openViewer(*played.engine, *window);
    ASSERT_TRUE(v);
    // Walk forward, then right, click the pause button, resume with its panel's button, and
    // press the back key; each at its own frame.
    steps(*v, 10);
    key(SDL_SCANCODE_W, true);
    steps(*v, 40);
    key(SDL_SCANCODE_D, true);
    key(SDL_SCANCODE_W, false);
    steps(*v, 30);
    key(SDL_SCANCODE_D, false);
    Vec2 pause = centreOf(named("PauseButton"), v->view());
    click(pause, true);
    click(pause, false);
    steps(*v, 40);
    Vec2 resume = centreOf(named("ResumeButton"), v->view());
    click(resume, true);
    steps(*v, 3);
    click(resume, false);
    steps(*v, 20);
    key(SDL_SCANCODE_ESCAPE, true);
    key(SDL_SCANCODE_ESCAPE, false);
    steps(*v, kFrames - 143);
    std::ofstream(dir / "session.json") << viewer::timelineText(v->recorded());
  }
  Vec3 walked = named("Player").transform().position();
  EXPECT_GT(walked.z, 0.1f) << "the player walked forward";
  EXPECT_GT(walked.x, 0.1f) << "and to the right";
  std::string trace = played.trace.str();
  EXPECT_NE(trace.find(R"("object":"Canvas/PausePanel","opening":false)"), std::string::npos) << "resumed";
  played.engine.reset();  // one game at a time: the game keeps some of its objects process-wide

  Session replayed;
  openMission(replayed, dir / "replayed", dir / "session.json");
  replayed.engine->runFrames(kFrames);
  EXPECT_EQ(replayed.trace.str(), trace);
  EXPECT_EQ(named("Player").transform().position(), walked);
}

TEST(ViewerTest, BoundKeysAndTheBackKeyPressTheirButtonsInAMission) {
  TempDir dir;
  Session s;
  openMission(s, dir / "data");
  auto window = openWindow();
  ASSERT_TRUE(window);
  auto v = openViewer(*s.engine, *window);
  ASSERT_TRUE(v);
  steps(*v, 30);
  key(SDL_SCANCODE_P, true);
  key(SDL_SCANCODE_P, false);
  steps(*v, 30);
  EXPECT_NE(s.trace.str().find(R"("event":"click","object":"Canvas/InGameUI/Controls/PauseButton")"),
            std::string::npos);
  EXPECT_EQ(Time::timeScale(), 0);
  key(SDL_SCANCODE_P, true);  // the pause button is hidden now: P resumes
  key(SDL_SCANCODE_P, false);
  steps(*v, 30);
  EXPECT_NE(s.trace.str().find(R"("event":"click","object":"Canvas/PausePanel/ResumeButton")"), std::string::npos);
  EXPECT_EQ(Time::timeScale(), 1);
  key(SDL_SCANCODE_ESCAPE, true);
  key(SDL_SCANCODE_ESCAPE, false);
  steps(*v, 2);
  EXPECT_TRUE(Scene::find("PausePanel") != nullptr) << "Escape pauses the mission";
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST(ViewerTest, AGamepadMovesThePlayerAndPressesAControl) {
  TempDir dir;
  Session s;
  openMission(s, dir / "data");
  auto window = openWindow();
  ASSERT_TRUE(window);
  auto v = openViewer(*s.engine, *window);
  ASSERT_TRUE(v);
  steps(*v, 10);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_TRUE(stick) << SDL_GetError();
  steps(*v, 2);  // plugged in while playing
  Vec3 start = named("Player").transform().position();
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed forward
  steps(*v, 60);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
  steps(*v, 2);
  EXPECT_GT(named("Player").transform().position().z, start.z + 0.5f) << "the left stick moved the player";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  steps(*v, 2);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0);
  steps(*v, 2);
  EXPECT_NE(s.trace.str().find(R"("event":"click","object":"Canvas/InGameUI/Controls/PauseButton")"), std::string::npos)
      << "Start pauses";
  // Unplugged while held: the stick lets go.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  steps(*v, 2);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  steps(*v, 2);
  EXPECT_EQ(v->recorded().back().kind, InputAction::Kind::Release);
}

TEST(ViewerTest, ADragInTheWindowMovesACrateAndItsRecordingReplaysHeadless) {
  TempDir dir;
  // Mission 2's playthrough up to the crate it drags, played along with the window; the window drags it.
  std::vector<InputAction> script;
  std::string error;
  ASSERT_TRUE(parseInputTimeline(ContentSource::embedded().files.at("playthroughs/mission2_win.json"), script, error))
      << error;
  std::erase_if(script, [](const InputAction& a) { return a.at > 23.5; });
  Session played;
  openMission(played, dir / "played", {}, 2);
  auto crates = [] {
    return std::pair(named("D_Crate1").transform().position(), named("D_Crate2").transform().position());
  };
  std::pair<Vec3, Vec3> before, after;
  {
    auto window = openWindow();
    ASSERT_TRUE(window);
    auto v = openViewer(*played.engine, *window, script);
    ASSERT_TRUE(v);
    while (played.engine->clock().real < 24) ASSERT_TRUE(v->step());
    before = crates();
    ScreenView view = v->view();
    click(view.toWindow({754, 244}), true);
    steps(*v, 2);
    for (int i = 1; i <= 6; ++i) {
      motion(view.toWindow(Vec2{754, 244} + Vec2{-242, 44} * (static_cast<float>(i) / 6)));
      steps(*v, 3);
    }
    steps(*v, 70);
    click(view.toWindow({512, 288}), false);
    steps(*v, 20);
    after = crates();
    std::ofstream(dir / "session.json") << viewer::timelineText(v->recorded());
  }
  float moved = std::max(Vec3::distance(before.first, after.first), Vec3::distance(before.second, after.second));
  EXPECT_GT(moved, 0.5f) << "a crate followed the drag";
  std::string trace = played.trace.str();
  std::int64_t frames = played.engine->clock().frame;
  played.engine.reset();

  Session replayed;
  openMission(replayed, dir / "replayed", dir / "session.json", 2);
  replayed.engine->runFrames(static_cast<int>(frames));
  EXPECT_EQ(replayed.trace.str(), trace);
  EXPECT_EQ(crates(), after);
}

TEST(ViewerTest, TheLayoutChecksGlyphWidthIsTheAverageOfTheViewersFont) {
  auto window = openWindow();
  ASSERT_TRUE(window);
  std::string printable;
  for (char c = ' '; c <= '~'; ++c) printable += c;
  window->beginFrame();  // builds the font atlas
  float size = 40;
  float average = window->textFont()->CalcTextSizeA(size, FLT_MAX, 0, printable.c_str()).x /
                  static_cast<float>(printable.size()) / size;
  window->renderImGui();
  EXPECT_NEAR(average, kAverageGlyphWidth, 0.01f);
}

// A behaviour that draws in the GUI pass: a label and a picture.
struct GuiPainter : Behaviour {
  const Picture* picture = nullptr;
  void onGUI() override {
    Gui::label({20, 20, 300, 40}, "GUI LABEL");
    Gui::drawTexture({700, 400, 100, 100}, picture);
  }
  static void reflect(Reflect<GuiPainter>& r) { r.field("picture", &GuiPainter::picture); }
};

// Gives its camera a red fog of its own, as a per-camera fog behaviour does.
struct RedFog : Behaviour {
  void onPreRender() override {
    RenderSettings::setFog(true);
    RenderSettings::setFogColor({1, 0, 0, 1});
  }
  void onPostRender() override { RenderSettings::setFog(false); }
};

TEST(ViewerTest, DrawsImagesByTheirFillTogglesFadedPanelsAndTheGuiPassOnTop) {
  TypeRegistry::global().add<GuiPainter, Behaviour>("GuiPainter");
  TypeRegistry::global().add<RedFog, Behaviour>("RedFog");
  // A camera looking at nothing but the sky; widgets at known rectangles (screen 1024 x 576).
  test::SceneFixture f({R"({"objects":[
    {"name":"Cam","components":[{"type":"Camera"}]},
    {"name":"Mini","components":[{"type":"Camera","depth":-1,"targetTexture":"minimap"},{"type":"RedFog"}]},
    {"name":"Map","components":[
      {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[800,100],"sizeDelta":[100,100]},
      {"type":"Image","sprite":"minimap"}]},
    {"name":"Painter","components":[{"type":"GuiPainter","picture":"coin"}]},
    {"name":"Half","components":[
      {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[100,100],"sizeDelta":[200,100]},
      {"type":"Image","color":[1,0,0,1],"fillAmount":0.5}]},
    {"name":"Faded","components":[
      {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[400,100],"sizeDelta":[100,100]},
      {"type":"TweenPanel","startOpen":true,"duration":1,"whenClosed":0,"closing":{"alpha":0,"curve":0}}],
     "children":[{"name":"Inner","components":[{"type":"Image","color":[0,0,1,1]}]}]},
    {"name":"Check","components":[
      {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[600,100],"sizeDelta":[100,100]},
      {"type":"Toggle","isOn":true}]}
  ]})"},
                       {{"assets.json", R"({"images":[{"name":"coin"},{"name":"minimap"}]})"}});
  ASSERT_TRUE(f.load());
  auto window = openWindow();
  ASSERT_TRUE(window);
  auto v = openViewer(*f.engine, *window);
  ASSERT_TRUE(v);
  steps(*v, 2);
  f.component<TweenPanel>("Faded").toggle();  // closes: fades out over one second
  steps(*v, 30);
  Pixels p = v->picture();
  ScreenView view = v->view();
  Color sky = viewer::clearColor(RenderEnvironment{});

  // The image is filled from its left edge by its fill amount.
  EXPECT_TRUE(near(pixel(p, view.toWindow({150, 150})), {1, 0, 0, 1}));
  EXPECT_TRUE(near(pixel(p, view.toWindow({250, 150})), sky));
  // The panel's fade is multiplied into the widgets beneath it.
  float alpha = f.component<TweenPanel>("Faded").alpha();
  ASSERT_GT(alpha, 0.2f);
  ASSERT_LT(alpha, 0.8f);
  Color blended = pixel(p, view.toWindow({450, 150}));
  EXPECT_NEAR(blended.b, alpha + sky.b * (1 - alpha), 0.03f);
  EXPECT_NEAR(blended.r, sky.r * (1 - alpha), 0.03f);
  // A toggle that is on shows its filled check box; the box's edge is drawn either way.
  EXPECT_TRUE(near(pixel(p, view.toWindow({650, 150})), Color{}, 0.05f));
  EXPECT_TRUE(near(pixel(p, view.toWindow({690, 150})), sky));
  // A camera with a target picture renders into it, with its own fog (so its clear colour):
  // the image of that picture shows it; the screen's camera kept the scene's settings.
  EXPECT_TRUE(near(pixel(p, view.toWindow({850, 150})), {1, 0, 0, 1}));
  // The GUI pass's picture (its stand-in colour) and label, at top-left-origin rectangles.
  EXPECT_TRUE(near(pixel(p, view.guiToWindow({750, 450})), viewer::pictureTint("coin")));
  int inked = 0;
  for (float y = 20; y < 40; ++y)
    for (float x = 20; x < 200; ++x) inked += near(pixel(p, view.guiToWindow({x, y})), Color{}, 0.1f);
  EXPECT_GT(inked, 30);
}

TEST(ViewerTest, TheSunCastsShadowsAndLightsFacesByTheirSlope) {
  // A white floor and a plate above it, a camera looking straight down, the sun 60 degrees high
  // shining towards +z: the plate's shadow falls 5 / tan 60 = 2.9 units beyond it.
  test::SceneFixture f({R"({"objects":[
    {"name":"Cam","position":[0,20,0],"rotation":[90,0,0],"components":[{"type":"Camera"}]},
    {"name":"Sun","rotation":[60,0,0],"components":[{"type":"Light","intensity":0.5,"shadows":1}]},
    {"name":"Floor","components":[
      {"type":"BoxCollider","center":[0,-0.5,0],"size":[40,1,40]},{"type":"MeshRenderer","material":"white"}]},
    {"name":"Plate","position":[0,5,0],"components":[
      {"type":"BoxCollider","size":[2,0.2,2]},{"type":"MeshRenderer","material":"white"}]}
  ]})"},
                       {{"assets.json", R"({"materials":[{"name":"white"}]})"}});
  ASSERT_TRUE(f.load());
  auto window = openWindow();
  ASSERT_TRUE(window);
  auto v = openViewer(*f.engine, *window);
  ASSERT_TRUE(v);
  steps(*v, 2);
  Pixels p = v->picture();
  ScreenView view = v->view();
  const Camera& camera = f.component<Camera>("Cam");
  auto at = [&](Vec3 world) {
    Vec3 s = camera.worldToScreenPoint(world);
    return pixel(p, view.toWindow({s.x, s.y}));
  };
  // The floor takes the ambient 0.2 and sin 60 of the sun's 0.5; in the shadow only the ambient.
  Color lit = at({0, 0, -4}), shadowed = at({0, 0, 2.9f});
  EXPECT_NEAR(lit.r, 0.2f + 0.5f * std::sin(60 * math::kDegToRad), 0.03f);
  EXPECT_NEAR(shadowed.r, 0.2f, 0.03f);
  EXPECT_TRUE(near(at({0, 0, 6}), lit)) << "past the shadow the floor is lit again";
}

// The models the viewer dresses the city with (docs/world-looks.md).
const std::set<std::string> kCityLooks = {"building",   "street",      "water", "street_lamp",   "lamp_bulb",
                                          "crate",      "barrel",      "safe",  "stall",         "car",
                                          "wheel",      "van",         "raft",  "marker_player", "marker_enemy",
                                          "marker_car", "marker_goal", "pier",  "car_lights",    "van_lights"};

const viewer::DrawnModel* drawnModel(const Viewer& v, const std::string& object) {
  for (const viewer::DrawnModel& d : v.scene().drawnModels())
    if (d.object && d.object->name() == object) return &d;
  return nullptr;
}

// The first mission in a window, past its title and its fade: the player's camera is on.
struct MissionInWindow {
  TempDir dir;
  Session s;
  std::unique_ptr<Window> window;
  std::unique_ptr<Viewer> v;

  void open() {
    openMission(s, dir / "data");
    window = openWindow();
    ASSERT_TRUE(window);
    v = openViewer(*s.engine, *window);
    ASSERT_TRUE(v);
    steps(*v, 560);
  }
};

TEST(ViewerTest, CharactersAreDrawnFromTheirModelsAndPlayTheirStatesClips) {
  MissionInWindow m;
  ASSERT_NO_FATAL_FAILURE(m.open());
  Viewer* v = m.v.get();
  // Every drawn model is the one its renderer names; the roles wear their looks. The city's
  // looks are drawn for renderers that name none (their own test below).
  for (const viewer::DrawnModel& d : v->scene().drawnModels()) {
    ASSERT_TRUE(d.object);
    const Renderer* r = d.object->getComponent<Renderer>();
    if ((r && r->model.empty()) || kCityLooks.count(d.model)) continue;
    if (r) {
      EXPECT_EQ(d.model, r->model) << d.object->name();
      EXPECT_GT(d.triangles, 100u) << d.model;
    } else {  // a weapon in a hand, by the table's names
      const std::map<std::string, std::string> held = {
          {"Bat", "bat"}, {"Pistol", "pistol"}, {"ThrowingKnives", "knife"}};
      ASSERT_TRUE(held.count(d.object->name())) << d.object->name();
      EXPECT_EQ(d.model, held.at(d.object->name()));
      const SceneObject* holder = d.object->parent();
      while (holder && !holder->getComponent<Animator>()) holder = holder->parent();
      EXPECT_TRUE(holder) << d.object->name() << " is held by a character";
    }
  }
  const viewer::DrawnModel* player = drawnModel(*v, "Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->model, "player");
  EXPECT_EQ(player->clip, "idle");
  ASSERT_TRUE(drawnModel(*v, "Thug1"));
  EXPECT_EQ(drawnModel(*v, "Thug1")->model, "thug");

  key(SDL_SCANCODE_W, true);
  steps(*v, 30);
  player = drawnModel(*v, "Player");
  ASSERT_TRUE(player);
  EXPECT_TRUE(player->clip == "walk" || player->clip == "run") << player->clip;
  key(SDL_SCANCODE_W, false);
  steps(*v, 30);

  Animator* animator = named("Player").getComponent<Animator>();
  animator->setInteger("MeleeAttackID", 1);
  animator->setTrigger("MyMeleeTrigger");
  steps(*v, 12);
  player = drawnModel(*v, "Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->clip.rfind("punch_", 0), 0u) << player->clip;

  // With the bat in hand the same attack swings it, and the bat is drawn.
  steps(*v, 60);
  SceneObject* playersBat = nullptr;
  Scene::forEachObject([&](SceneObject& o) {
    if (o.name() == "Bat" && o.parent() && o.parent()->parent() == &named("Player")) playersBat = &o;
  });
  ASSERT_TRUE(playersBat);
  playersBat->setActive(true);
  animator->setInteger("MeleeAttackID", 1);
  animator->setTrigger("MyMeleeTrigger");
  steps(*v, 12);
  player = drawnModel(*v, "Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->clip, "bat_swing");
  const viewer::DrawnModel* bat = nullptr;
  for (const viewer::DrawnModel& d : v->scene().drawnModels())
    if (d.object == playersBat) bat = &d;
  ASSERT_TRUE(bat) << "the player's bat is drawn in his hand";
  EXPECT_EQ(bat->model, "bat");
}

TEST(ViewerTest, EffectObjectsBurstIntoParticlesThatFadeInsteadOfStandingAsShapes) {
  MissionInWindow m;
  ASSERT_NO_FATAL_FAILURE(m.open());
  Viewer* v = m.v.get();
  ASSERT_EQ(v->scene().particles(), 0u);
  for (const char* kind : {"BloodBurst", "HitSpark", "Explosion", "SmokeCloud"}) {
    const Template* effect = Scene::findTemplate(kind);
    ASSERT_TRUE(effect) << kind;
    SceneObject* o = Scene::instantiate(*effect, Vec3{0, 1.5f, 4}, Quat{});
    steps(*v, 2);
    EXPECT_GT(v->scene().particles(), 0u) << kind;
    // The object itself is not drawn: a ray through it meets nothing of it.
    for (const auto& [hit, distance] : v->scene().pick(Ray{Vec3{0, 1.5f, 0}, Vec3::forward()}))
      EXPECT_NE(hit.get(), o) << kind;
    steps(*v, 420);  // seven seconds: every burst has faded, though its object stays
    EXPECT_EQ(v->scene().particles(), 0u) << kind;
  }
}

// A mission of the bundled content, in a viewer of its own, a few frames in.
struct MissionView {
  TempDir dir;
  Session session;
  std::unique_ptr<Window> window;
  std::unique_ptr<Viewer> viewer;
};

bool openMissionView(MissionView& m, int scene, int frames) {
  SessionOptions o;
  o.scene = scene;
  o.dataDir = m.dir / "data";
  int code = 0;
  m.session.engine = openSession(o, &m.session.trace, m.session.diagnostics, code);
  if (!m.session.engine) return false;
  m.window = openWindow();
  if (!m.window) return false;
  m.viewer = openViewer(*m.session.engine, *m.window);
  if (!m.viewer) return false;
  for (int i = 0; i < frames; ++i)
    if (!m.viewer->step()) return false;
  return true;
}

std::vector<const viewer::DrawnModel*> drawnFor(const Viewer& v, const SceneObject& o) {
  std::vector<const viewer::DrawnModel*> found;
  for (const viewer::DrawnModel& d : v.scene().drawnModels())
    if (d.object == &o) found.push_back(&d);
  return found;
}

bool drewModel(const Viewer& v, const SceneObject& o, const std::string& model) {
  for (const viewer::DrawnModel* d : drawnFor(v, o))
    if (d->model == model) return true;
  return false;
}

// The bundled content with the small scene of tests/viewer/player_looks.json as its first mission:
// the player wearing the four looks of PlayerLooks through the GameManager's list, beside a car
// without a body of its own (nothing hides its driver).
struct LooksScene {
  TempDir dir;
  fs::path content = dir / "content";
  Session s;
  std::unique_ptr<Window> window;
  std::unique_ptr<Viewer> v;

  LooksScene() {
    std::optional<fs::path> source = contentFolderOnDisk(std::nullopt);
    EXPECT_TRUE(source) << "the tests' executable finds the source tree's content";
    if (source) fs::copy(*source, content, fs::copy_options::recursive);
    fs::copy_file(fs::path(ALLEYWAY_SOURCE_DIR) / "tests/viewer/player_looks.json", content / "scenes/mission1.json",
                  fs::copy_options::overwrite_existing);
  }
  ~LooksScene() {
    MainMenuController::isCS = false;
    CharacterSelect::SelectedCharacterIndex = 0;
  }
  // A session of the scene started from character select with fighter `chosen`, or without it.
  void open(std::optional<int> chosen) {
    v.reset();
    s.engine.reset();
    MainMenuController::isCS = chosen.has_value();
    CharacterSelect::SelectedCharacterIndex = chosen.value_or(0);
    SessionOptions o;
    o.scene = 1;
    o.dataDir = dir / "data";
    o.content = content;
    int code = 0;
    s.engine = openSession(o, &s.trace, s.diagnostics, code);
    ASSERT_TRUE(s.engine) << s.diagnostics.str();
    if (!window) window = openWindow();
    ASSERT_TRUE(window);
    v = openViewer(*s.engine, *window);
    ASSERT_TRUE(v);
    steps(*v, 10);
  }
};

TEST(ViewerTest, ThePlayerWearsTheFighterChosenOnCharacterSelectPosedByHisOwnClips) {
  LooksScene scene;
  struct Case {
    std::optional<int> chosen;
    const char* model;
  };
  for (const Case& c : std::initializer_list<Case>{{std::nullopt, "player"},
                                                   {0, "fighter_rico"},
                                                   {1, "fighter_dana"},
                                                   {2, "fighter_viktor"},
                                                   {3, "fighter_mei"}}) {
    SCOPED_TRACE(c.model);
    ASSERT_NO_FATAL_FAILURE(scene.open(c.chosen));
    const viewer::DrawnModel* player = drawnModel(*scene.v, "Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->model, c.model);
    EXPECT_EQ(player->clip, "idle");
    for (const viewer::DrawnModel& d : scene.v->scene().drawnModels())
      EXPECT_NE(d.object->parent(), &named("Looks")) << d.model << ": a worn body is drawn only as its character";
  }
}

TEST(ViewerTest, ThePlayerDrivingSitsInTheCarsSeatInHisLooks) {
  LooksScene scene;
  ASSERT_NO_FATAL_FAILURE(scene.open(1));
  SceneObject& car = named("Car");
  SceneObject& door = named("Door");
  named("Player").transform().setParent(&door.transform());
  door.getComponent<EnterCar>()->DriveMode(car, true);
  steps(*scene.v, 3);
  ASSERT_FALSE(named("Player").activeSelf());
  const viewer::DrawnModel* driver = drawnModel(*scene.v, "Player");
  ASSERT_TRUE(driver) << "the player is drawn while he drives";
  EXPECT_EQ(driver->model, "fighter_dana");
  EXPECT_EQ(driver->clip, "drive");
  Vec3 seat = car.transform().inverseTransformPoint(driver->position);
  EXPECT_LT(seat.x, 0) << "on the driver's side, the door's";
  EXPECT_LT(std::fabs(seat.z), 0.5f) << "in the cabin";
}

// The raft's rower stands for the player aboard: he paddles in the player's looks.
TEST(ViewerTest, ThePlayerOnTheRaftIsItsRowerInHisLooks) {
  MissionView m;
  ASSERT_TRUE(openMissionView(m, 7, 10));
  named("Boarding").getComponent<EnterRaft>()->EnterExitRaft(true);
  steps(*m.viewer, 90);
  const viewer::DrawnModel* rower = drawnModel(*m.viewer, "Rider");
  ASSERT_TRUE(rower);
  EXPECT_EQ(rower->model, "player");
  EXPECT_EQ(rower->clip, "sit");
  EXPECT_FALSE(drawnModel(*m.viewer, "Player")) << "not also standing on the raft";
  key(SDL_SCANCODE_W, true);
  steps(*m.viewer, 30);
  key(SDL_SCANCODE_W, false);
  ASSERT_TRUE(drawnModel(*m.viewer, "Rider"));
  EXPECT_EQ(drawnModel(*m.viewer, "Rider")->clip, "paddle");
}

// With his back to a wall the camera is pulled in to his head: he fades out of its way rather
// than fill the picture with the inside of his head. Seen from further, he is drawn whole.
TEST(ViewerTest, ThePlayerFadesOutOfACameraPulledInToHisHead) {
  MissionInWindow m;
  ASSERT_NO_FATAL_FAILURE(m.open());
  SceneObject& player = named("Player");
  const Transform& camera = named("PlayerCamera").transform();
  // The share of the picture that changes when he is not drawn.
  auto share = [&] {
    Pixels with = m.v->picture();
    player.setActive(false);
    Pixels without = m.v->picture();
    player.setActive(true);
    std::size_t changed = 0;
    for (std::size_t i = 0; i + 2 < with.rgb.size(); i += 3)
      changed += std::abs(with.rgb[i] - without.rgb[i]) + std::abs(with.rgb[i + 1] - without.rgb[i + 1]) +
                     std::abs(with.rgb[i + 2] - without.rgb[i + 2]) >
                 24;
    return static_cast<float>(changed) / static_cast<float>(with.rgb.size() / 3);
  };
  EXPECT_GT(share(), 0.0005f) << "seen from behind he is drawn";
  // Against a wall, facing away from it; the camera swings round behind him.
  Vec3 at = player.transform().position();
  SceneObject& wall = Scene::create("Wall");
  wall.transform().setPosition(at + Vec3{0, 2, 1.5f});
  wall.addComponent<BoxCollider>().setSize({8, 4, 2});
  player.transform().setRotation(Quat::euler(0, 180, 0));
  steps(*m.v, 150);
  Vec3 head = player.transform().position() + Vec3{0, 1.5f, 0};
  ASSERT_LT((camera.position() - head).length(), 0.8f) << "the wall pulls the camera in to his head";
  EXPECT_LT(share(), 0.02f) << "he is out of the camera's way (drawn, he takes half the picture)";
}

TEST(WorldLooksTest, EveryMissionsWorldIsDrawnFromModels) {
  for (int scene = 1; scene <= 8; ++scene) {
    SCOPED_TRACE("mission " + std::to_string(scene));
    MissionView m;
    ASSERT_TRUE(openMissionView(m, scene, 3)) << m.session.diagnostics.str();
    int buildings = 0, streets = 0;
    Scene::forEachObject([&](SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      // The safes, the shops' stalls and the piers have no renderer, but looks.
      const char* bare = o.getComponent<LockContainer>()                                 ? "safe"
                         : o.getComponent<vHealthItem>()                                 ? "stall"
                         : o.name().rfind("Pier", 0) == 0 && !o.getComponent<Renderer>() ? "pier"
                                                                                         : nullptr;
      if (bare) {
        EXPECT_TRUE(drewModel(*m.viewer, o, bare)) << o.name();
      }
      const auto* r = o.getComponent<MeshRenderer>();
      if (!r || !r->enabled()) return;
      // No renderer is left to its bare collider shapes.
      EXPECT_FALSE(drawnFor(*m.viewer, o).empty()) << o.name() << " is drawn as its colliders";
      buildings += drewModel(*m.viewer, o, "building");
      streets += drewModel(*m.viewer, o, "street");
      if (const auto* car = o.getComponent<VehicleController>()) {
        EXPECT_TRUE(drewModel(*m.viewer, o, "car")) << o.name();
        for (const CarWheel& w : car->wheels) EXPECT_TRUE(drewModel(*m.viewer, *w.object, "wheel")) << o.name();
      }
    });
    if (scene != 2) {
      EXPECT_GT(buildings, 0) << "only the second mission's yard has none";
    }
    EXPECT_GT(streets, 0);
  }
}

TEST(WorldLooksTest, ADrivenCarsWheelsRollAndSteerAsTheVehicleKitTurnsThem) {
  MissionView m;
  ASSERT_TRUE(openMissionView(m, 6, 3)) << m.session.diagnostics.str();
  SceneObject& car = named("GetawayCar");
  car.getComponent<Rigidbody>()->setKinematic(false);
  auto* controller = car.getComponent<VehicleController>();
  controller->setEnabled(true);
  controller->setThrottleInput(1);
  controller->setSteerInput(1);
  steps(*m.viewer, 60);
  ASSERT_GT(controller->forwardSpeed(), 1.0f);
  EXPECT_FALSE(drewModel(*m.viewer, car, "car_lights")) << "by day the car's lights do not glow";
  for (const CarWheel& w : controller->wheels) {
    auto drawn = drawnFor(*m.viewer, *w.object);
    ASSERT_EQ(drawn.size(), 1u) << w.object->name();
    const Transform& t = w.object->transform();
    // Drawn where the kit has put the wheel, turned as it has turned it.
    EXPECT_LT(Vec3::distance(drawn[0]->position, t.position()), 1e-4f);
    EXPECT_GT(std::fabs(Quat::dot(drawn[0]->rotation, t.rotation())), 0.9999f);
    // Rolled off the car's own axes, and a front wheel steered right.
    Quat local = car.transform().rotation().inverse() * t.rotation();
    EXPECT_LT(std::fabs(Quat::dot(local, Quat::identity())), 0.999f) << w.object->name();
    if (w.front) {
      EXPECT_GT(Vec3::dot(local * Vec3::right(), Vec3::back()), 0.05f) << w.object->name();
    }
  }
}

TEST(WorldLooksTest, AtNightLitStreetLampsGlowFromTheirHoodsAndHeadlightsShine) {
  MissionView m;
  ASSERT_TRUE(openMissionView(m, 8, 3)) << m.session.diagnostics.str();
  ASSERT_TRUE(viewer::WorldDressing::night());
  // A lamp the player is not near: it is out.
  SceneObject* lampObject = nullptr;
  Scene::forEachObject([&](SceneObject& o) {
    if (!lampObject && o.getComponent<streetLight>() && !o.getComponent<Light>()->enabled()) lampObject = &o;
  });
  ASSERT_TRUE(lampObject);
  SceneObject& lamp = *lampObject;
  SceneObject* postObject = &lamp.transform().children().front()->object();
  EXPECT_FALSE(drewModel(*m.viewer, *postObject, "lamp_bulb")) << "a lamp out is not lit";
  lamp.getComponent<Light>()->setEnabled(true);
  steps(*m.viewer, 1);
  EXPECT_TRUE(drewModel(*m.viewer, *postObject, "street_lamp"));
  EXPECT_TRUE(drewModel(*m.viewer, *postObject, "lamp_bulb"));
  EXPECT_GT(viewer::WorldDressing::lightPosition(lamp).y, 3.5f) << "the light hangs at the hood";
  // A van of the traffic lights the street ahead of it.
  EXPECT_TRUE(m.viewer->scene().dressing().addedLights().empty());
  SceneObject* van = nullptr;
  Scene::forEachObject([&](SceneObject& o) {
    if (!van && o.compareTag("Delivery")) van = &o;
  });
  ASSERT_TRUE(van);
  van->setActive(true);
  steps(*m.viewer, 1);
  ASSERT_EQ(m.viewer->scene().dressing().addedLights().size(), 1u);
  std::size_t glowing = 0;
  for (const viewer::DrawnModel& d : m.viewer->scene().drawnModels()) glowing += d.model == "van_lights";
  EXPECT_EQ(glowing, 1u) << "the van's head and tail lights glow";
  const viewer::WorldDressing::AddedLight& beam = m.viewer->scene().dressing().addedLights().front();
  EXPECT_GT(Vec3::dot(beam.position - van->transform().position(), van->transform().forward()), 2.0f);
  EXPECT_GT(Vec3::dot(beam.direction, van->transform().forward()), 0.9f);
}

TEST(WorldLooksTest, TheMinimapShowsTheCityAndMarkersByKindWithThePlayersArrowTurningWithHim) {
  MissionView m;
  ASSERT_TRUE(openMissionView(m, 6, 3)) << m.session.diagnostics.str();
  std::map<std::string, std::string> markers;  // the marker's holder → its model
  for (const viewer::DrawnModel& d : m.viewer->scene().drawnModels())
    if (d.model.rfind("marker_", 0) == 0 && d.object)
      markers[d.object->parent() ? d.object->parent()->name() : d.object->name()] = d.model;
  EXPECT_EQ(markers["Thug1"], "marker_enemy");
  EXPECT_EQ(markers["GetawayCar"], "marker_car");
  EXPECT_EQ(markers["GarageDropOff"], "marker_goal");
  EXPECT_EQ(markers["Player"], "marker_player");
  SceneObject& player = named("Player");
  player.transform().setRotation(Quat::euler(0, 90, 0));
  steps(*m.viewer, 1);
  for (const viewer::DrawnModel* d : drawnFor(*m.viewer, player))
    if (d->model == "marker_player") {
      EXPECT_NEAR(Vec3::dot(d->rotation * Vec3::forward(), player.transform().forward()), 1.0f, 1e-3f);
    }
}

// The box round an object's collider shapes (only the solid ones with `solidOnly`).
viewer::Box3 boundsOf(const SceneObject& o, bool solidOnly) {
  std::vector<viewer::Shape> shapes;
  viewer::addColliderShapes(o, {}, solidOnly, shapes);
  viewer::Box3 b{Vec3::one() * 1e30f, Vec3::one() * -1e30f};
  for (const viewer::Shape& s : shapes) {
    viewer::Box3 box = viewer::worldBounds(s).value();
    b.lower = {std::min(b.lower.x, box.lower.x), std::min(b.lower.y, box.lower.y), std::min(b.lower.z, box.lower.z)};
    b.upper = {std::max(b.upper.x, box.upper.x), std::max(b.upper.y, box.upper.y), std::max(b.upper.z, box.upper.z)};
  }
  return b;
}

TEST(WorldLooksTest, APierIsDeckedOnTopOfItsSolidBoxOrAcrossTheFootOfItsVolume) {
  MissionView m;
  ASSERT_TRUE(openMissionView(m, 5, 3)) << m.session.diagnostics.str();
  // The deck the player walks: planks on its top.
  SceneObject& varga = named("PierVarga");
  viewer::Box3 deck = boundsOf(varga, true);
  auto drawn = drawnFor(*m.viewer, varga);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->model, "pier");
  EXPECT_NEAR(drawn[0]->position.y, deck.upper.y - 0.1f, 1e-3f) << "the planks' top is the deck's";
  // A trigger's volume without a renderer, marked as a pier by a renderer naming the model:
  // planks across its foot.
  SceneObject* volume = nullptr;
  Scene::forEachObject([&](SceneObject& o) {
    auto colliders = o.getComponents<Collider>();
    if (!volume && o.activeInHierarchy() && !o.getComponent<Renderer>() && !colliders.empty() &&
        std::all_of(colliders.begin(), colliders.end(), [](const Collider* c) { return c->isTrigger(); }) &&
        o.name().rfind("Pier", 0) != 0)
      volume = &o;
  });
  ASSERT_TRUE(volume);
  EXPECT_FALSE(drewModel(*m.viewer, *volume, "pier"));
  volume->addComponent<MeshRenderer>().model = "pier";
  steps(*m.viewer, 1);
  drawn = drawnFor(*m.viewer, *volume);
  ASSERT_FALSE(drawn.empty()) << volume->name();
  EXPECT_EQ(drawn[0]->model, "pier");
  EXPECT_NEAR(drawn[0]->position.y, boundsOf(*volume, false).lower.y, 1e-3f) << "the deck lies at the volume's foot";
}

TEST(WorldLooksTest, BenchesAndBinsStandAgainstWallsAndOutOfTheGamesTriggers) {
  int placed = 0;
  for (int scene = 1; scene <= 8; ++scene) {
    SCOPED_TRACE("mission " + std::to_string(scene));
    MissionView m;
    ASSERT_TRUE(openMissionView(m, scene, 3)) << m.session.diagnostics.str();
    std::vector<viewer::Box3> walls, triggers;
    Scene::forEachObject([&](SceneObject& o) {
      if (!o.activeInHierarchy()) return;
      const auto* r = o.getComponent<MeshRenderer>();
      bool building = r && r->drawnMaterial() && r->drawnMaterial()->name == "brick";
      auto colliders = o.getComponents<Collider>();
      bool trigger = !colliders.empty() &&
                     std::all_of(colliders.begin(), colliders.end(), [](const Collider* c) { return c->isTrigger(); });
      if (!building && !trigger) return;
      std::vector<viewer::Shape> boxes;
      viewer::addColliderShapes(o, {}, building, boxes);
      // Axis-aligned boxes are enough here: the city's are.
      for (const viewer::Shape& b : boxes)
        (building ? walls : triggers).push_back({b.position - b.size * 0.5f, b.position + b.size * 0.5f});
    });
    auto furniture = m.viewer->scene().dressing().streetFurniture();
    placed += static_cast<int>(furniture.size());
    for (const viewer::StreetFurniture& f : furniture) {
      SCOPED_TRACE(f.model + " at " + std::to_string(f.position.x) + ", " + std::to_string(f.position.z));
      auto away = [&](const viewer::Box3& b) {
        return Vec2{std::max({b.lower.x - f.position.x, 0.0f, f.position.x - b.upper.x}),
                    std::max({b.lower.z - f.position.z, 0.0f, f.position.z - b.upper.z})}
            .length();
      };
      float nearestWall = 1e9f;
      for (const viewer::Box3& w : walls) nearestWall = std::min(nearestWall, away(w));
      EXPECT_LT(nearestWall, 0.5f) << "it stands against a wall";
      EXPECT_GT(nearestWall, 0.1f) << "in front of it";
      for (const viewer::Box3& t : triggers)
        if (f.position.y < t.upper.y && f.position.y > t.lower.y - 2) {
          EXPECT_GT(away(t), 0.5f) << "clear of a trigger";
        }
    }
    // The same every time.
    m.viewer.reset();
    m.window.reset();
    MissionView again;
    ASSERT_TRUE(openMissionView(again, scene, 3));
    auto second = again.viewer->scene().dressing().streetFurniture();
    ASSERT_EQ(second.size(), furniture.size());
    for (std::size_t i = 0; i < furniture.size(); ++i) {
      EXPECT_EQ(second[i].model, furniture[i].model);
      EXPECT_LT(Vec3::distance(second[i].position, furniture[i].position), 1e-5f);
    }
  }
  EXPECT_GT(placed, 10) << "the city has its benches and bins";
}

TEST(WorldLooksTest, TheMinimapReadsTheSameByDayAndByNight) {
  // A building under the minimap's camera, by a bright sun and by a dim moon in fog: the map
  // shows its footprint in the same colour under both.
  struct Light {
    const char* name;
    float intensity;
    const char* settings;
  };
  const Light kLights[] = {
      {"day", 1.0f, R"({"type":"SceneRenderSettings"})"},
      {"night", 0.2f, R"({"type":"SceneRenderSettings","fog":true,"fogDensity":0.05,"ambientLight":[0.18,0.2,0.3,1]})"},
  };
  for (const Light& light : kLights) {
    SCOPED_TRACE(light.name);
    test::SceneFixture f({std::string(R"({"objects":[
      {"name":"Cam","components":[{"type":"Camera","cullingMask":["Default"]}]},
      {"name":"Mini","position":[0,60,0],"rotation":[90,0,0],"components":[{"type":"Camera","cullingMask":["Radar"],
        "orthographic":true,"orthographicSize":10,"depth":-1,"targetTexture":"minimap"}]},
      {"name":"Map","components":[
        {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[800,100],"sizeDelta":[100,100]},
        {"type":"Image","sprite":"minimap"}]},
      {"name":"Moon","rotation":[50,-30,0],"components":[{"type":"Light","shadows":"Hard","intensity":)") +
                          std::to_string(light.intensity) + R"(}]},
      {"name":"Settings","components":[)" +
                          light.settings + R"(]},
      {"name":"Block","components":[
        {"type":"BoxCollider","center":[0,6,0],"size":[40,12,40]},{"type":"MeshRenderer","material":"brick"}]}
    ]})"},
                         {{"assets.json", R"({"images":[{"name":"minimap"}],"materials":[{"name":"brick"}]})"}});
    ASSERT_TRUE(f.load());
    auto window = openWindow();
    ASSERT_TRUE(window);
    auto v = openViewer(*f.engine, *window);
    ASSERT_TRUE(v);
    steps(*v, 2);
    Color seen = pixel(v->picture(), v->view().toWindow({850, 150}));
    EXPECT_TRUE(near(seen, {0.78f, 0.74f, 0.66f, 1}, 0.04f)) << seen.r << " " << seen.g << " " << seen.b;
  }
}

// ------------------------------------------------------------------------------------------
// Reloading content while playing

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// Replaces the one occurrence of `from` in the file.
void edit(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = readText(file);
  std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from << " twice in " << file;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text.replace(at, from.size(), to);
}

void pressF5() {
  key(SDL_SCANCODE_F5, true);
  key(SDL_SCANCODE_F5, false);
}

// The reload notice's colours.
const Color kReloadedGreen{0.6f, 1, 0.6f}, kErrorRed{1, 0.55f, 0.45f};

// The menus, played from a copy of the content folder on disk in `dir`.
struct ReloadSession {
  fs::path content, menus;
  std::ostringstream trace, errors;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Window> window;
  std::unique_ptr<viewer::ContentReloader> reloader;
  std::unique_ptr<Viewer> viewer;

  ReloadSession(const TempDir& dir, bool watch) : content(dir / "content"), menus(content / "scenes/frontend.json") {
    std::optional<fs::path> source = contentFolderOnDisk(std::nullopt);
    EXPECT_TRUE(source) << "the tests' executable finds the source tree's content";
    if (!source) return;
    fs::copy(*source, content, fs::copy_options::recursive);
    SessionOptions o;
    o.dataDir = dir / "data";
    o.content = content;
    int code = 0;
    engine = openSession(o, &trace, errors, code);
    EXPECT_TRUE(engine) << errors.str();
    window = openWindow();
    if (!engine || !window) return;
    reloader = std::make_unique<viewer::ContentReloader>(contentFolderOnDisk(o.content), watch, errors);
    std::string error;
    viewer::ViewerOptions vo;
    vo.realTime = false;
    vo.reloader = reloader.get();
    viewer = Viewer::open(*engine, *window, std::move(vo), error);
    EXPECT_TRUE(viewer) << error;
  }
  bool ready() const { return viewer != nullptr; }
  // Pixels of the notice's colour where it is drawn, at the bottom left of the window.
  int noticePixels(Color colour) {
    Pixels p = viewer->picture();
    int n = 0;
    for (float y = 520; y < 712; ++y)
      for (float x = 8; x < 640; ++x) n += near(pixel(p, {x, y}), colour, 0.05f);
    return n;
  }
  std::string label() { return named("PlayButtonLabel").getComponent<Text>()->text(); }
};

TEST(ReloadTest, F5PlaysAnEditedTextAndKeepsTheSceneWhenAnEditHasErrors) {
  TempDir dir;
  ReloadSession s(dir, false);
  ASSERT_TRUE(s.ready());
  steps(*s.viewer, 3);
  ASSERT_EQ(s.label(), "Play");

  edit(s.menus, R"("text": "Play")", R"("text": "Play again")");
  pressF5();
  steps(*s.viewer, 2);
  EXPECT_EQ(s.label(), "Play again");
  EXPECT_FALSE(s.reloader->noticeIsError()) << s.reloader->notice();
  EXPECT_NE(s.reloader->notice().find("frontend restarted"), std::string::npos) << s.reloader->notice();
  EXPECT_GT(s.noticePixels(kReloadedGreen), 100) << "the notice on screen";
  EXPECT_EQ(s.noticePixels(kErrorRed), 0);
  std::string trace = s.trace.str();
  EXPECT_NE(trace.find(R"("event":"scene_loaded")"), trace.rfind(R"("event":"scene_loaded")"))
      << "the scene is loaded again";

  // A broken edit: the scene played goes on, untouched, and the error is said on both channels.
  Ref<SceneObject> label = &named("PlayButtonLabel");
  edit(s.menus, R"("text": "Play again")", R"("text": 5)");
  pressF5();
  steps(*s.viewer, 2);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->getComponent<Text>()->text(), "Play again");
  EXPECT_TRUE(s.reloader->noticeIsError());
  for (const std::string& said : {s.reloader->notice(), s.errors.str()}) {
    EXPECT_NE(said.find("not reloaded, the scene played goes on: 1 error"), std::string::npos) << said;
    EXPECT_NE(said.find("scenes/frontend.json: "), std::string::npos) << said;
    EXPECT_NE(said.find("text: expected string, found int"), std::string::npos) << said;
  }
  EXPECT_GT(s.noticePixels(kErrorRed), 200) << "the error notice on screen";
  EXPECT_EQ(s.noticePixels(kReloadedGreen), 0);
}

TEST(ReloadTest, WatchingReloadsWhenAFileOfTheFolderChanges) {
  TempDir dir;
  ReloadSession s(dir, true);
  ASSERT_TRUE(s.ready());
  steps(*s.viewer, 3);
  edit(s.menus, R"("text": "Play")", R"("text": "Watched")");
  SDL_Delay(static_cast<Uint32>(viewer::ContentReloader::kPollSeconds * 1000) + 50);
  steps(*s.viewer, 2);
  EXPECT_EQ(s.label(), "Watched") << s.errors.str();
}

TEST(ReloadTest, TheContentBuiltInCannotReloadAndSaysSo) {
  TempDir dir;
  Session s;
  openMission(s, dir / "data");
  std::ostringstream errors;
  viewer::ContentReloader reloader(std::nullopt, false, errors);
  reloader.reload(*s.engine);
  EXPECT_TRUE(reloader.noticeIsError());
  EXPECT_NE(reloader.notice().find("no content folder on disk"), std::string::npos) << reloader.notice();
  EXPECT_NE(errors.str().find("no content folder on disk"), std::string::npos);
}

}  // namespace
}  // namespace aw
