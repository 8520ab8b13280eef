// Where the game's screen lies in the window: the logical screen (the game's resolution) scaled
// to fit and centred, with bars beside or above and below it.
#pragma once

#include <algorithm>

#include "platform/maths.h"

namespace aw::viewer {

struct ScreenView {
  Vec2 logical{1024, 576};  // Screen::width() x Screen::height()
  Vec2 window{1280, 720};   // window size in points

  float scale() const { return std::min(window.x / logical.x, window.y / logical.y); }
  Vec2 size() const { return logical * scale(); }
  // The view's top-left corner in window points.
  Vec2 origin() const { return (window - size()) * 0.5f; }
  bool contains(Vec2 windowPoint) const {
    Vec2 o = origin(), s = size();
    return windowPoint.x >= o.x && windowPoint.y >= o.y && windowPoint.x < o.x + s.x && windowPoint.y < o.y + s.y;
  }
  // A screen point (pixels, origin bottom left) in window points (origin top left).
  Vec2 toWindow(Vec2 screen) const {
    Vec2 o = origin();
    return {o.x + screen.x * scale(), o.y + (logical.y - screen.y) * scale()};
  }
  // A point of the GUI pass (pixels, origin top left) in window points.
  Vec2 guiToWindow(Vec2 gui) const { return origin() + gui * scale(); }
  // A window point as a screen point, held to the screen's edges.
  Vec2 toScreen(Vec2 windowPoint) const {
    Vec2 p = (windowPoint - origin()) / scale();
    return {math::clamp(p.x, 0.0f, logical.x), math::clamp(logical.y - p.y, 0.0f, logical.y)};
  }
};

}  // namespace aw::viewer
