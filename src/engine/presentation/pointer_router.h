// Delivers pointer clicks to widgets: a press and a release over the same widget, the topmost
// under the pointer, press it. Later objects of the scene's hierarchy lie on top of earlier ones.
#pragma once

#include <functional>

#include "engine/engine_system.h"
#include "platform/widgets.h"

namespace aw {

// Calls f(object, its RectTransform or null, whether its rectangle holds the screen point) for
// each active object, parents first in the scene's hierarchy order; an object whose transform
// flattens it is left out with its children. The canvas's layout (widgets.cpp), walked once
// rather than from the root for each widget.
void forEachCanvasObject(Vec2 screenPoint,
                         const std::function<void(const SceneObject&, const RectTransform*, bool)>& f);

class PointerRouter : public EngineSystem {
 public:
  void input() override;
  // The topmost active widget with a RectTransform whose rectangle holds the point, or null.
  static Selectable* hit(Vec2 screenPoint);

 private:
  Ref<Selectable> pressed_;
};

}  // namespace aw
