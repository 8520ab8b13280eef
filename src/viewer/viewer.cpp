/*
 * Plays a session in a window, from opening everything to writing the record at the end. The play
 * function sets up the session and its helpers, then loops over step until over_ is set. Each pass
 * turns window events into input, hands the engine one frame's actions at a time, then draws the
 * engine's last rendered frame. Actions of frames that really ran gather in recorded_, which
 * becomes the record file. The engine, window, sound and reloader are only borrowed by the viewer,
 * so they must outlive it.
 */
#include "viewer/viewer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "app/content_folder.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "platform/rendering.h"
#include "platform/widgets.h"
#include "viewer/audio_director.h"

namespace aw::viewer {

namespace fs = std::filesystem;

namespace {

constexpr int kWindowWidth = 1280, kWindowHeight = 720;
constexpr int kMaxCatchUpFrames = 4;  // further behind, the game slows down instead
// Each pass moves an average 5% of the way to the newest value: at 16 ms, a pass of 36 ms makes it
// 17 ms.
constexpr double kAverageWeight = 0.05;
constexpr int kExitUsage = 2;

// The engine runs frames of its default length, as the headless runner does.
double frameSeconds() { return EngineOptions().frameSeconds; }

// The counter's zero point is arbitrary, so only differences between two readings mean anything.
double seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double millisecondsSince(double start) { return (seconds() - start) * 1000; }

// Written beside, then moved over: a session's record is whole or not there.
bool writeFile(const fs::path& path, const std::string& text) {
  fs::path temporary = path;
  // The suffix goes after the whole name, in the same folder, so the rename stays on one file
  // system.
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the file is renamed.
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    // A full disk may show only when the buffer is flushed, so the flush is checked too; on
    // failure the old record is untouched.
    if (!(f << text) || !f.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

// The constructor is private, hence the plain new. When the scene renderer cannot be made, the
// half-built viewer is freed here and the caller keeps its engine and window.
std::unique_ptr<Viewer> Viewer::open(Engine& engine, Window& window, ViewerOptions options, std::string& error) {
  std::unique_ptr<Viewer> v(new Viewer(engine, window, std::move(options)));
  v->input_.setBindings(v->options_.keys);
  v->scene_ = SceneRenderer::create(v->options_.contentFolder, error);
  if (!v->scene_) return nullptr;
  return v;
}

// Worked out afresh on each call, so a resized window counts at once. A 1024x576 screen in a
// 1280x800 window is scaled by 1.25 to 1280x720, with bars of 40 points above and below.
ScreenView Viewer::view() const {
  return {{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}, window_.size()};
}

// The first live object with this name and a Pressable decides, even when the answer is no;
// namesakes without a Pressable are passed over.
bool Viewer::pressable(const std::string& name) {
  for (const auto& o : Engine::current().objects())
    if (o->activeInHierarchy() && !o->destroyRequested() && o->name() == name)
      if (const Pressable* p = o->getComponent<Pressable>()) {
        // A Pressable that is not also a Selectable has no interactable state to check, so it
        // counts as pressable.
        const auto* s = dynamic_cast<const Selectable*>(p);
        return !s || (s->isActiveAndEnabled() && s->interactable);
      }
  return false;
}

void Viewer::handleEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: over_ = true; break;
      case SDL_WINDOWEVENT:
        // Once another window has the focus, releases may no longer arrive here, so what is held
        // is let go now.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.releaseAll(&Viewer::pressable);
        break;
      case SDL_MOUSEMOTION: mouse_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Button events carry their own position, so a click is placed rightly even without a
        // motion event before it.
        mouse_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        if (e.button.button == SDL_BUTTON_LEFT) mouseHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.scancode == SDL_SCANCODE_F1) {
          if (!e.key.repeat) overlay_ = !overlay_;
          // This continues the polling loop, so neither ImGui nor the game's input sees the key
          // press.
          continue;
        }
        // Without a reloader F5 is an ordinary key and goes on to the game.
        if (e.key.keysym.scancode == SDL_SCANCODE_F5 && options_.reloader) {
          if (!e.key.repeat) options_.reloader->reload(engine_);
          continue;
        }
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
          if (!e.key.repeat) window_.toggleFullScreen();
          continue;
        }
        break;
      default: break;
    }
    // The overlay's window keeps the mouse while the pointer is over it.
    if (!window_.feedImGui(e)) input_.handle(e, view(), &Viewer::pressable);
  }
}

// Sleeps until the next frame is due, or counts the frames missed. With 16.7 ms frames, being 40
// ms late gives 1 + 2 = 3 frames and puts the next due time 10 ms ahead.
int Viewer::framesDue() {
  double now = seconds(), dt = frameSeconds();
  if (nextDue_ < 0) nextDue_ = now;
  if (now < nextDue_) {
    SDL_Delay(static_cast<Uint32>((nextDue_ - now) * 1000));
    // The sleep is in whole milliseconds and may end early or late; the frame counts as on time,
    // and any lateness shows in the next pass.
    now = nextDue_;
  }
  int due = std::min(kMaxCatchUpFrames, 1 + static_cast<int>((now - nextDue_) / dt));
  nextDue_ += due * dt;
  // Lag beyond the cap is dropped only when large. At 110 ms late, 4 of 7 frames run and the other
  // 43 ms carry over; at 200 ms late, 133 ms would remain, so the schedule restarts from now.
  if (now - nextDue_ > kMaxCatchUpFrames * dt) nextDue_ = now;
  return due;
}

void Viewer::runFrame() {
  std::int64_t before = engine_.clock().frame;
  // The time at the end of the coming frame: with the clock at frame 0 this is one frame length.
  double at = static_cast<double>(before + 1) * frameSeconds();
  // The script's actions due by this frame come first, at their own times, as a headless run
  // sorts them.
  std::vector<InputAction> actions;
  // The scan stops at the first later action, so the script must be in time order. The small
  // tolerance keeps rounding from pushing an action on a frame boundary into the next frame.
  for (; scriptNext_ < options_.script.size() && options_.script[scriptNext_].at <= at + 1e-9; ++scriptNext_)
    actions.push_back(options_.script[scriptNext_]);
  std::vector<InputAction> window = input_.take(at);
  actions.insert(actions.end(), window.begin(), window.end());
  engine_.input().setTimeline(actions);
  engine_.runFrames(1);
  // After Application::quit the engine runs no further frame: the session is over, and the
  // actions of the frame that did not run are not part of it.
  if (engine_.clock().frame == before) {
    over_ = true;
    return;
  }
  // Script and window actions are recorded together, so the record can be replayed without the
  // original script.
  recorded_.insert(recorded_.end(), actions.begin(), actions.end());
  ++framesRun_;
  if (options_.frames && framesRun_ >= *options_.frames) over_ = true;
}

// Events are read before the frames run, so input reaches the very next frame. A pass that ends
// the session still draws and presents once.
bool Viewer::step() {
  double start = seconds();
  if (options_.reloader) options_.reloader->poll(engine_, start);
  handleEvents();
  int due = over_ ? 0 : options_.realTime ? framesDue() : 1;
  // The test of over_ stops a catch-up batch midway when the game quits or the frame limit is
  // reached.
  for (int i = 0; i < due && !over_; ++i) runFrame();
  if (options_.sound) options_.sound->update();
  // The title changes only with the scene. While there is no content, titledScene_ stays as it was
  // and the next pass tries again.
  if (int scene = engine_.buildIndex(); scene != titledScene_ && engine_.content()) {
    titledScene_ = scene;
    window_.setTitle("Alleyway: " + engine_.content()->sceneName(scene));
  }
  double drawStart = seconds();
  draw();
  if (options_.drawStats) printDrawStats();
  drawMs_ += (millisecondsSince(drawStart) - drawMs_) * kAverageWeight;
  window_.present();
  // Unlike the drawing time, this includes the sleep for the next frame and any wait in present.
  frameMs_ += (millisecondsSince(start) - frameMs_) * kAverageWeight;
  return !over_;
}

void Viewer::run() {
  while (step()) {
  }
}

void Viewer::draw() {
  ScreenView v = view();
  Vec2 pixels = window_.pixelSize(), points = window_.size();
  // The floor of 1 avoids a division by zero when the window reports no size.
  Vec2 perPoint{pixels.x / std::max(points.x, 1.0f), pixels.y / std::max(points.y, 1.0f)};
  Vec2 origin = v.origin(), size = v.size();
  // The rectangle is in pixels counted from the bottom, so y is flipped. With 2 pixels per point,
  // a 1280x800 window and a view 720 high starting at 40, y is 1600 - 760 * 2 = 80.
  PixelRect rect{static_cast<int>(origin.x * perPoint.x), static_cast<int>(pixels.y - (origin.y + size.y) * perPoint.y),
                 static_cast<int>(size.x * perPoint.x), static_cast<int>(size.y * perPoint.y)};
  const RenderedFrame& frame = engine_.system<RenderSystem>().lastFrame();
  scene_->draw(frame, rect, engine_.clock().game);

  window_.showCursor(Cursor::visible() || overlay_);
  window_.beginFrame();
  // The background list lies beneath ImGui's own windows, which keeps the overlay on top. It can
  // be used only after beginFrame.
  interface_.draw(*ImGui::GetBackgroundDrawList(), window_.textFont(), v, {mouse_, mouseHeld_}, frame,
                  [this](const Picture* p) { return scene_->targetTexture(p); },
                  {&input_.bindings(), input_.gamepadConnected(), input_.stick()});
  // The sticks are known only once the interface is drawn, so the events of the next pass are the
  // first to use them.
  input_.setSticks(interface_.sticks());
  if (options_.reloader) options_.reloader->drawNotice(seconds());
  if (overlay_) drawOverlay(overlayFacts());
  window_.renderImGui();
}

OverlayFacts Viewer::overlayFacts() const {
  OverlayFacts f;
  const Clock& c = engine_.clock();
  f.frame = c.frame;
  f.realSeconds = c.real;
  f.gameSeconds = c.game;
  f.frameMs = frameMs_;
  f.drawMs = drawMs_;
  f.trace = options_.trace ? &options_.trace->lines() : nullptr;
  for (const Ref<SceneObject>& o : interface_.widgetsAt(mouse_)) f.widgets.push_back(o->path());
  ScreenView v = view();
  // Over the bars nothing is picked: toScreen holds points to the screen's edges, so without this
  // test the pointer there would pick whatever lies at the edge.
  if (const Camera* camera = Camera::main(); camera && v.contains(mouse_))
    for (const auto& [o, distance] : scene_->pick(camera->screenPointToRay(v.toScreen(mouse_)))) {
      char at[32];
      std::snprintf(at, sizeof at, " (%.1f m)", static_cast<double>(distance));
      f.world.push_back(o->path() + at);
    }
  return f;
}

// One line a frame on standard error: the frame, the models drawn, their triangles, the effects'
// particles, and each animated model's object and clip.
void Viewer::printDrawStats() const {
  std::size_t triangles = 0;
  std::string clips;
  for (const DrawnModel& d : scene_->drawnModels()) {
    triangles += d.triangles;
    if (!d.clip.empty() && d.object) clips += " " + d.object->name() + "=" + d.clip;
  }
  std::fprintf(stderr, "draw-stats frame %lld: models %zu, triangles %zu, particles %zu;%s\n",
               static_cast<long long>(engine_.clock().frame), scene_->drawnModels().size(), triangles,
               scene_->particles(), clips.c_str());
}

// After a present the back buffer's contents are undefined, so the picture is drawn again and read
// before any swap.
Pixels Viewer::picture() {
  draw();
  return window_.readPixels();
}

// Declaration order matters here: locals are destroyed in reverse, so the viewer goes first and
// the trace's tail, which others point to, goes last.
int play(const SessionOptions& o, std::ostream& out, std::ostream& err) {
  TraceTail tail(o.trace ? &out : nullptr);
  std::ostream trace(&tail);
  std::string error;
  // A run of a set number of frames neither waits for the display nor keeps to the clock.
  std::unique_ptr<Window> window = Window::open("Alleyway", kWindowWidth, kWindowHeight, !o.frames, error);
  if (!window) {
    err << "alleyway: " << error << "; to play without a window, use `alleyway run` (docs/input.md)\n";
    return kExitUsage;
  }
  int code = 0;
  std::unique_ptr<Engine> engine = openSession(o, &trace, err, code);
  if (!engine) return code;
  // The record is written when the session ends; a file that cannot be written is said now.
  if (o.record && !std::ofstream(*o.record, std::ios::app)) {
    err << "alleyway: cannot write the record file " << o.record->string() << '\n';
    return kExitUsage;
  }
  std::unique_ptr<SoundDirector> sound = SoundDirector::open(*engine, contentFolderOnDisk(o.content), err, error);
  if (!sound) err << "alleyway: playing without sound: " << error << '\n';
  ContentReloader reloader(contentFolderOnDisk(o.content), o.watch, err);
  ViewerOptions vo{!o.frames, o.frames, &tail, engine->input().timeline(), defaultKeyBindings()};
  if (std::optional<fs::path> data = dataDirectory(o)) {
    fs::path keys = *data / "keys.json";
    std::ifstream in(keys, std::ios::binary);
    std::stringstream text;
    // A missing or empty key file is passed over without a message, since inserting no characters
    // also fails the stream.
    if (in && (text << in.rdbuf()) && !readKeyBindings(text.str(), vo.keys, error))
      err << "alleyway: " << keys.string() << ": " << error << "; the default keys apply\n";
  }
  vo.contentFolder = contentFolderOnDisk(o.content);
  vo.drawStats = o.drawStats;
  vo.sound = sound.get();
  vo.reloader = &reloader;
  std::unique_ptr<Viewer> viewer = Viewer::open(*engine, *window, std::move(vo), error);
  if (!viewer) {
    err << "alleyway: cannot draw: " << error << "; to play without a window, use `alleyway run`\n";
    return kExitUsage;
  }
  viewer->run();
  trace.flush();

  int result = 0;
  // A failed screenshot sets the exit code but does not stop the record from being written.
  if (o.screenshot && !viewer->picture().writePng(o.screenshot->string())) {
    err << "alleyway: cannot write the screenshot " << o.screenshot->string() << '\n';
    result = kExitUsage;
  }
  if (o.record) {
    if (!writeFile(*o.record, timelineText(viewer->recorded()))) {
      err << "alleyway: cannot write the record file " << o.record->string() << '\n';
      return kExitUsage;
    }
    const Clock& c = engine->clock();
    err << "alleyway: recorded " << c.frame << " frames in " << o.record->string() << "; replay them with\n"
        << "  alleyway run --scene " << o.scene << " --seed " << o.seed << " --input " << o.record->string()
        << " --seconds " << std::fixed << std::setprecision(4) << c.real
        << (o.content ? " --content " + o.content->string() : std::string())
        << "\n  from the stored settings this session started with (--data-dir)\n";
  }
  return result;
}

}  // namespace aw::viewer
