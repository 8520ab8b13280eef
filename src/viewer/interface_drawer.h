// Draws the screen's widgets over the scene, then the GUI pass's draws over them, into an ImGui
// draw list. Widgets are drawn in hierarchy order (later on top, as the pointer sees them), each
// faded by the tween panels it lies in.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/presentation/render_system.h"
#include "platform/scene.h"
#include "viewer/input_mapper.h"
#include "viewer/screen_view.h"

struct ImDrawList;
struct ImFont;

namespace aw::viewer {

// The texture a camera renders a picture into, 0 when none does.
using TargetTextures = std::function<unsigned(const Picture*)>;

// What the window's controls add to the widgets: key caps (or gamepad glyphs) on bound buttons
// and the on-screen stick's knob.
struct DrawnControls {
  const KeyBindings* bindings = nullptr;
  bool gamepad = false;
  std::optional<Vec2> stick;
};

class InterfaceDrawer {
 public:
  struct Pointer {
    Vec2 window;  // where it is, in window points
    bool held = false;
  };
  void draw(ImDrawList& list, ImFont* font, const ScreenView& view, Pointer pointer, const RenderedFrame& frame,
            const TargetTextures& targets, const DrawnControls& controls = {});
  // The widgets last drawn under a window point, topmost first.
  std::vector<Ref<SceneObject>> widgetsAt(Vec2 windowPoint) const;
  // The on-screen sticks last drawn.
  std::vector<StickArea> sticks() const;

 private:
  struct Widget {
    Ref<SceneObject> object;
    std::array<Vec2, 4> corners;  // window points: lower left, upper left, upper right, lower right
    float alpha;
  };
  void collect(SceneObject& o, float alpha, const ScreenView& view);

  std::vector<Widget> widgets_;
};

}  // namespace aw::viewer
