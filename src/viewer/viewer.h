// The viewer: plays an engine's session in a window. Every pass of its loop takes the window's
// events as input actions for the next frame, runs the engine frames that are due (fixed 1/60 s
// frames, as headless) and draws the last frame's picture: the scene through its cameras, the
// widgets over it, the GUI pass on top, the debug overlay (F1) over everything.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/content_folder.h"
#include "engine/input_state.h"
#include "viewer/content_reload.h"
#include "viewer/input_mapper.h"
#include "viewer/interface_drawer.h"
#include "viewer/overlay.h"
#include "viewer/scene_renderer.h"
#include "viewer/window.h"

namespace aw::viewer {

class SoundDirector;

struct ViewerOptions {
  // Frames keep to the clock (catching up a few when late); otherwise they run as fast as they draw.
  bool realTime = true;
  std::optional<int> frames;         // stop after this many frames
  const TraceTail* trace = nullptr;  // the trace's last lines, for the overlay
  std::vector<InputAction> script;   // a timeline played along with the window's input (--input)
  KeyBindings keys = defaultKeyBindings();
  // Whose models/ the renderers name; none: everything is drawn as its shapes.
  std::optional<std::filesystem::path> contentFolder = contentFolderOnDisk(std::nullopt);
  bool drawStats = false;               // print each frame's models, triangles and clips
  SoundDirector* sound = nullptr;       // null: silent
  ContentReloader* reloader = nullptr;  // F5 (and --watch) reload the content folder on disk
};

class Viewer {
 public:
  // Null, with the reason in `error`, when it cannot draw on the window.
  static std::unique_ptr<Viewer> open(Engine& engine, Window& window, ViewerOptions options, std::string& error);

  // One pass of the loop; false once the session is over (window closed, game quit, frames played).
  bool step();
  void run();
  // Draws the present state again and returns the picture.
  Pixels picture();

  // The actions the session was given, in the input file's terms.
  const std::vector<InputAction>& recorded() const { return recorded_; }
  ScreenView view() const;
  const SceneRenderer& scene() const { return *scene_; }

 private:
  Viewer(Engine& engine, Window& window, ViewerOptions options) : engine_(engine), window_(window), options_(options) {}
  void handleEvents();
  // Whether the first active button of that name can be pressed now, as a press by name finds it.
  static bool pressable(const std::string& name);
  int framesDue();
  void runFrame();
  void draw();
  OverlayFacts overlayFacts() const;
  void printDrawStats() const;

  Engine& engine_;
  Window& window_;
  ViewerOptions options_;
  std::unique_ptr<SceneRenderer> scene_;
  InterfaceDrawer interface_;
  InputMapper input_;
  std::vector<InputAction> recorded_;
  std::size_t scriptNext_ = 0;
  bool over_ = false, overlay_ = false;
  int framesRun_ = 0;
  double nextDue_ = -1;  // seconds on the performance counter when the next frame is due
  Vec2 mouse_;
  bool mouseHeld_ = false;
  int titledScene_ = -2;
  double frameMs_ = 0, drawMs_ = 0;  // running averages
};

// `alleyway play`: the session of the options in a window (see docs/viewer.md).
int play(const SessionOptions& options, std::ostream& out, std::ostream& err);

}  // namespace aw::viewer
