/*
 * Brings up SDL, the window, its OpenGL context and ImGui in that order, and takes them down in
 * reverse. The current GL context and ImGui's context are global state that the per-frame methods
 * rely on. Within a frame, events go through feedImGui, then beginFrame opens ImGui's frame,
 * renderImGui draws it, and present shows the result; readPixels belongs between the last two.
 */
#include "viewer/window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <filesystem>

#include "viewer/gl.h"

namespace aw::viewer {

namespace {
// The game's texts are baked large once and drawn at any size from there.
constexpr float kTextBakeSize = 48;
constexpr const char* kTextFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

// An empty picture is refused. Rows are packed with no padding, so the stride is width * 3 bytes.
bool Pixels::writePng(const std::string& path) const {
  return width > 0 && stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

// An early return destroys the partly built window, and the destructor undoes just the steps that
// succeeded, going by the flags and pointers set along the way.
std::unique_ptr<Window> Window::open(const std::string& title, int width, int height, bool vsync, std::string& error) {
  std::unique_ptr<Window> w(new Window);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->sdlStarted_ = true;
  // Without a display SDL falls back on drivers that show nothing; that is no window to play in.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    error = "no display to open a window on (set DISPLAY or WAYLAND_DISPLAY)";
    return nullptr;
  }
  // SDL applies these attributes when the window and context are created, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the framebuffer can have more pixels than the window has points, so
  // size and pixelSize may differ.
  w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context on this display (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  w->imguiStarted_ = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the overlay is kept between sessions
  // Added first, this becomes the font ImGui uses when none is named, and the fallback for the
  // game's texts.
  io.Fonts->AddFontDefault();
  // The file is checked beforehand because ImGui asserts when a font file cannot be loaded.
  w->textFont_ = std::filesystem::exists(kTextFontFile) ? io.Fonts->AddFontFromFileTTF(kTextFontFile, kTextBakeSize)
                                                        : io.Fonts->Fonts[0];
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  return w;
}

// ImGui's renderer must free its GL objects while the context still exists, so it goes first.
Window::~Window() {
  if (imguiStarted_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

Vec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::pixelSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Window::showCursor(bool visible) {
  // The field starts at -1, which matches neither state, so the first call always reaches SDL;
  // later calls act only on a change.
  if (cursorShown_ == static_cast<int>(visible)) return;
  cursorShown_ = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::toggleFullScreen() {
  // The desktop kind of full screen keeps the display's resolution instead of switching its mode.
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// ImGui is given the event even when the game gets it too. Its wish to capture is settled in
// NewFrame, so the answer reflects the latest ImGui frame; events that are neither mouse nor
// keyboard are never claimed.
bool Window::feedImGui(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEMOTION ||
               event.type == SDL_MOUSEWHEEL;
  bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

// The backends go first because they supply the display size, time and input that ImGui::NewFrame
// uses.
void Window::beginFrame() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void Window::renderImGui() {
  ImGui::Render();
  Vec2 px = pixelSize();
  // Set in pixels, not points, and over the whole framebuffer, so that it takes in the bars round
  // the game's screen.
  glViewport(0, 0, static_cast<GLsizei>(px.x), static_cast<GLsizei>(px.y));
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

Pixels Window::readPixels() const {
  Pixels p;
  Vec2 px = pixelSize();
  p.width = static_cast<int>(px.x);
  p.height = static_cast<int>(px.y);
  std::vector<unsigned char> bottomUp(static_cast<std::size_t>(p.width * p.height * 3));
  // By default OpenGL pads rows to 4 bytes: a row of 1022 pixels would take 3068 bytes instead of
  // 3066 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, p.width, p.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  p.rgb.resize(bottomUp.size());
  std::size_t row = static_cast<std::size_t>(p.width * 3);
  // OpenGL returns the bottom row first, so rows are copied in reverse: at a height of 720, row 0
  // comes from row 719.
  for (int y = 0; y < p.height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(p.height - 1 - y)), row,
                p.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  return p;
}

// With vsync on this may wait for the display.
void Window::present() { SDL_GL_SwapWindow(window_); }

}  // namespace aw::viewer
