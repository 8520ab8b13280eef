#include "engine/presentation/pointer_router.h"

#include "engine/engine.h"
#include "platform/input.h"

namespace aw {

namespace {
void visit(const SceneObject& o, Vec2 p, Selectable*& top) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  if (auto* rt = o.getComponent<RectTransform>())
    for (Selectable* s : o.getComponents<Selectable>())
      if (s->isActiveAndEnabled() && rt->containsScreenPoint(p)) top = s;
  for (const Transform* child : o.transform().children()) visit(child->object(), p, top);
}
}  // namespace

Selectable* PointerRouter::hit(Vec2 p) {
  Selectable* top = nullptr;
  for (const auto& o : Engine::current().objects())
    if (!o->parent()) visit(*o, p, top);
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
