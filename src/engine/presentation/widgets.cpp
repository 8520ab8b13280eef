#include "platform/widgets.h"

#include "engine/engine.h"
#include "engine/presentation/canvas.h"
#include "engine/presentation/pointer_router.h"
#include "platform/trace.h"

namespace aw {

// ------------------------------------------------------------------------------------------
// The canvas: every object maps its own space (origin at its pivot) into its parent's space.

namespace {

struct Placement {
  Rect rect;    // the object's rectangle in its own space
  Vec2 origin;  // where its own origin lies in its parent's space, before the Transform
};

// `parent` is the parent's rectangle in the parent's own space.
Placement place(const RectTransform* rt, Rect parent) {
  Vec2 size{parent.width, parent.height}, min{parent.x, parent.y};
  if (!rt) return {{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, min + size * 0.5f};
  Vec2 anchorMin{min.x + rt->anchorMin.x * size.x, min.y + rt->anchorMin.y * size.y};
  Vec2 anchorMax{min.x + rt->anchorMax.x * size.x, min.y + rt->anchorMax.y * size.y};
  Vec2 lo = anchorMin + rt->offsetMin(), hi = anchorMax + rt->offsetMax();
  Vec2 span = hi - lo, pivot = rt->pivot;
  return {{-pivot.x * span.x, -pivot.y * span.y, span.x, span.y}, {lo.x + pivot.x * span.x, lo.y + pivot.y * span.y}};
}

Vec2 xy(Vec3 v) { return {v.x, v.y}; }

// A point of the object's own space in its parent's space.
Vec2 toParent(const SceneObject& o, const Placement& p, Vec2 q) {
  const Transform& t = o.transform();
  Vec3 s = t.localScale();
  return p.origin + xy(t.localPosition()) + xy(t.localRotation() * Vec3{q.x * s.x, q.y * s.y, 0});
}

// A point of the parent's space in the object's own space; false when the object is flattened.
bool fromParent(const SceneObject& o, const Placement& p, Vec2 q, Vec2& out) {
  const Transform& t = o.transform();
  Vec3 s = t.localScale();
  if (s.x == 0 || s.y == 0) return false;
  Vec2 d = q - p.origin - xy(t.localPosition());
  Vec2 r = xy(t.localRotation().inverse() * Vec3{d.x, d.y, 0});
  out = {r.x / s.x, r.y / s.y};
  return true;
}

bool holds(const Rect& r, Vec2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// The object's placements from the root down to it.
std::vector<std::pair<const SceneObject*, Placement>> chain(const SceneObject& o) {
  std::vector<const SceneObject*> up;
  for (const SceneObject* a = &o; a; a = a->parent()) up.push_back(a);
  std::vector<std::pair<const SceneObject*, Placement>> down;
  Rect parent{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (auto it = up.rbegin(); it != up.rend(); ++it) {
    Placement p = place((*it)->getComponent<RectTransform>(), parent);
    down.emplace_back(*it, p);
    parent = p.rect;
  }
  return down;
}

}  // namespace

std::array<Vec2, 4> screenCorners(const SceneObject& object) {
  auto levels = chain(object);
  Rect r = levels.back().second.rect;
  std::array<Vec2, 4> corners{Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height},
                              Vec2{r.x + r.width, r.y}};
  for (Vec2& c : corners)
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) c = toParent(*it->first, it->second, c);
  return corners;
}

void forEachCanvasObject(Vec2 screenPoint,
                         const std::function<void(const SceneObject&, const RectTransform*, bool)>& f) {
  // Each object from its parent's rectangle and the point in its parent's space: the same steps
  // as chain() takes from the root down, once for the whole canvas.
  auto visit = [&](auto& self, const SceneObject& o, const Rect& parent, Vec2 point) -> void {
    if (!o.activeInHierarchy() || o.destroyRequested()) return;
    const auto* rt = o.getComponent<RectTransform>();
    Placement p = place(rt, parent);
    if (!fromParent(o, p, point, point)) return;
    f(o, rt, holds(p.rect, point));
    for (const Transform* child : o.transform().children()) self(self, child->object(), p.rect, point);
  };
  Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (const auto& o : Engine::current().objects())
    if (!o->parent()) visit(visit, *o, screen, screenPoint);
}

Vec2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMin(Vec2 offset) {
  Vec2 d = offset - offsetMin();
  sizeDelta = sizeDelta - d;
  anchoredPosition = anchoredPosition + Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::setOffsetMax(Vec2 offset) {
  Vec2 d = offset - offsetMax();
  sizeDelta = sizeDelta + d;
  anchoredPosition = anchoredPosition + Vec2{d.x * pivot.x, d.y * pivot.y};
}

Rect RectTransform::rect() const { return chain(object()).back().second.rect; }

std::array<Vec2, 4> RectTransform::screenCorners() const { return aw::screenCorners(object()); }

bool RectTransform::containsScreenPoint(Vec2 p) const {
  auto levels = chain(object());
  for (auto& [o, placement] : levels)
    if (!fromParent(*o, placement, p, p)) return false;
  return holds(levels.back().second.rect, p);
}

// Widgets are reached by the pointer through their rectangles.
void RectTransform::onEnable() { Engine::current().system<PointerRouter>(); }

void RectTransform::reflect(Reflect<RectTransform>& r) {
  AW_FIELDS(anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot);
}

// ------------------------------------------------------------------------------------------
// Texts and images

void Graphic::reflect(Reflect<Graphic>& r) { AW_FIELDS(color); }

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  Trace::event("text", {{"object", object().path()}, {"text", text_}});
}

void Text::setFontSize(float pixels) { fontSize_ = math::clamp(pixels, 4.0f, 200.0f); }

void Text::reflect(Reflect<Text>& r) {
  r.property("fontSize", &Text::setFontSize);
  r.field("text", &Text::text_).op("SetText", &Text::setText);
}

void Icon::reflect(Reflect<Icon>& r) { AW_FIELDS(shape, kind); }

void OnScreenStick::reflect(Reflect<OnScreenStick>&) {}

void Image::setFillAmount(float amount) { fillAmount_ = math::clamp01(amount); }

void Image::reflect(Reflect<Image>& r) {
  AW_FIELDS(sprite);
  r.property("fillAmount", &Image::setFillAmount);
}

// ------------------------------------------------------------------------------------------
// Buttons and toggles

void Selectable::press() {
  if (!isActiveAndEnabled() || !interactable) return;
  Trace::event("click", {{"object", object().path()}});
  clicked();
}

void Selectable::reflect(Reflect<Selectable>& r) {
  AW_FIELDS(interactable);
  r.op("SetInteractable", &Selectable::setInteractable);
}

void Button::addListener(Component& owner, std::function<void()> listener) {
  listeners_.push_back({&owner, std::move(listener)});
}

void Button::clicked() {
  onClick.invoke();
  std::erase_if(listeners_, [](const Listener& l) { return !l.owner; });
  // Copied: a listener may add listeners. Owners are destroyed at the frame's end, not in here.
  std::vector<Listener> calls = listeners_;
  for (const Listener& l : calls) l.call();
}

void Button::reflect(Reflect<Button>& r) { AW_FIELDS(onClick); }

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.invoke();
}

void Toggle::reflect(Reflect<Toggle>& r) {
  AW_FIELDS(onValueChanged);
  r.field("isOn", &Toggle::isOn_);
  r.op("SetIsOn", &Toggle::setIsOn);
}

}  // namespace aw
