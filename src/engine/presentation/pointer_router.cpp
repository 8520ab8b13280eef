/*
 * Routes the pointer to canvas widgets. A press picks the widget under it, and that widget's drag
 * handlers get the moves and the release wherever the pointer has gone. Its Selectable is pressed
 * only if the release lands on the same one.
 */
#include "engine/presentation/pointer_router.h"

#include "engine/engine.h"
#include "platform/input.h"

namespace aw {

namespace {
Selectable* liveSelectable(const SceneObject& o) {
  Selectable* last = nullptr;
  for (Selectable* s : o.getComponents<Selectable>())
    if (s->isActiveAndEnabled()) last = s;
  return last;
}

template <class F>
void forDragHandlers(const SceneObject& o, F&& f) {
  forLiveBehaviours(o, [&](Behaviour& b) {
    if (auto* h = dynamic_cast<PointerDragHandler*>(&b)) f(*h);
  });
}

bool takesPointer(const SceneObject& o) {
  if (liveSelectable(o)) return true;
  bool handler = false;
  forDragHandlers(o, [&](PointerDragHandler&) { handler = true; });
  return handler;
}

}  // namespace

SceneObject* PointerRouter::hitWidget(Vec2 p) {
  const SceneObject* top = nullptr;
  forEachCanvasObject(p, [&](const SceneObject& o, const RectTransform* rt, bool holdsPoint) {
    // A later match replaces an earlier one, so the last object walked wins; objects that take no
    // pointer let it through to those beneath.
    if (rt && holdsPoint && takesPointer(o)) top = &o;
  });
  return const_cast<SceneObject*>(top);
}

Selectable* PointerRouter::hit(Vec2 p) {
  SceneObject* top = hitWidget(p);
  return top ? liveSelectable(*top) : nullptr;
}

void PointerRouter::input() {
  Vec2 p = Input::pointerPosition();
  if (Input::pointerPressed()) {
    SceneObject* top = hitWidget(p);
    pressed_ = top ? liveSelectable(*top) : nullptr;
    held_ = top;
    lastPosition_ = p;
    if (top) forDragHandlers(*top, [&](PointerDragHandler& h) { h.onWidgetDown(p); });
  } else if (SceneObject* held = held_.get(); held && Input::pointerHeld() && !(p == lastPosition_)) {
    lastPosition_ = p;
    forDragHandlers(*held, [&](PointerDragHandler& h) { h.onWidgetDrag(p); });
  }
  // Tested apart from the press, so a press and release in one call still make a full click.
  if (!Input::pointerReleased()) return;
  // held_ is emptied before the handlers run, so each press gets at most one onWidgetUp.
  if (SceneObject* held = std::exchange(held_, nullptr).get())
    forDragHandlers(*held, [&](PointerDragHandler& h) { h.onWidgetUp(p); });
  Selectable* released = hit(p);
  Selectable* pressed = pressed_.get();
  pressed_ = nullptr;
  if (released && released == pressed) released->press();
}

}  // namespace aw
