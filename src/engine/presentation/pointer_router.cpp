#include "engine/presentation/pointer_router.h"

#include "engine/engine.h"
#include "platform/input.h"

namespace aw {

Selectable* PointerRouter::hit(Vec2 p) {
  Selectable* top = nullptr;
  forEachCanvasObject(p, [&](const SceneObject& o, const RectTransform* rt, bool holdsPoint) {
    if (!rt || !holdsPoint) return;
    for (const auto& c : o.components())
      if (auto* s = componentAs<Selectable>(c.get()); s && s->isActiveAndEnabled()) top = s;
  });
  return top;
}

void PointerRouter::input() {
  if (Input::pointerPressed()) pressed_ = hit(Input::pointerPosition());
  if (!Input::pointerReleased()) return;
  Selectable* released = hit(Input::pointerPosition());
  Selectable* pressed = pressed_.get();
  pressed_ = nullptr;
  if (released && released == pressed) released->press();
}

}  // namespace aw
