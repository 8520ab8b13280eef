// Delivers the pointer to widgets: a press and a release over the same widget, the topmost under
// the pointer, press it; the widget the pointer went down on follows it (PointerDragHandler).
// Later objects of the scene's hierarchy lie on top of earlier ones.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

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
  // The topmost active object with a RectTransform of its own holding the point that has a live
  // selectable or pointer-drag behaviour, or null.
  static SceneObject* hitWidget(Vec2 screenPoint);
  // The selectable of the topmost widget there (its last live one), or null.
  static Selectable* hit(Vec2 screenPoint);

 private:
  Ref<Selectable> pressed_;
  Ref<SceneObject> held_;  // the widget the pointer went down on
  Vec2 lastPosition_;
};

}  // namespace aw
