// The window: SDL2 with an OpenGL 3.3 core context, and Dear ImGui on its SDL2 and OpenGL3
// backends. Only one is open at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/maths.h"

struct SDL_Window;
struct ImFont;
typedef union SDL_Event SDL_Event;

namespace aw::viewer {

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // rows from the top
  bool writePng(const std::string& path) const;
};

class Window {
 public:
  // Null, with the reason in `error`, when there is no display or no OpenGL 3.3 on it.
  static std::unique_ptr<Window> open(const std::string& title, int width, int height, bool vsync, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdl() const { return window_; }
  // Size in points (mouse coordinates) and in framebuffer pixels.
  Vec2 size() const;
  Vec2 pixelSize() const;
  // The face of the game's texts; ImGui's default font serves the overlay.
  ImFont* textFont() const { return textFont_; }
  void setTitle(const std::string& title);
  void showCursor(bool visible);
  // Full screen on the window's display, or back to the window as it was.
  void toggleFullScreen();

  // ImGui's share of an event; true when ImGui wants the mouse or keyboard for itself.
  bool feedImGui(const SDL_Event& event);
  void beginFrame();
  // Draws ImGui's lists over what is in the framebuffer.
  void renderImGui();
  // The framebuffer as drawn so far this frame.
  Pixels readPixels() const;
  void present();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  ImFont* textFont_ = nullptr;
  bool sdlStarted_ = false, imguiStarted_ = false;
  int cursorShown_ = -1;
};

}  // namespace aw::viewer
