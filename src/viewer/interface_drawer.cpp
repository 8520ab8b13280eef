/*
 * Paints the frame's interface in window points, with y growing downwards. A draw walks the object
 * tree to rebuild the widget list with corners and accumulated fade, picks the selectable under
 * the pointer, paints the widgets from that list and then the frame's GUI commands over them.
 * Pictures and hit tests use a widget's quad, while text, icons, sticks and key caps use the
 * upright box around it. The list outlives the draw: hit tests and stick areas are answered from
 * it, so they describe the last drawn frame and are empty before the first.
 */
#include "viewer/interface_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <string_view>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/presentation/canvas.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "viewer/pictures.h"

namespace aw::viewer {

namespace {

constexpr float kLabelSize = 16;  // screen pixels, GUI labels
// The tints of a selectable's picture (multiplied in): pointer over it, pressed, not interactable.
constexpr float kHover = 0.96f, kPressed = 0.78f, kDisabled = 0.78f, kDisabledAlpha = 0.5f;

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

// Channels outside 0 to 1 are clamped before they are packed into 8 bits each.
ImU32 packed(Color c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(math::clamp01(c.r), math::clamp01(c.g), math::clamp01(c.b), math::clamp01(c.a)));
}

Color times(Color c, float rgb, float a) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool inside(const std::array<Vec2, 4>& q, Vec2 p) {
  // Same side of every edge (either winding); a quad flattened to nothing holds no point.
  float sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[static_cast<std::size_t>(i)], b = q[static_cast<std::size_t>((i + 1) % 4)];
    // The sign of this cross product tells the side of the edge p is on. For the square (0,0),
    // (0,1), (1,1), (1,0) and p (0.5, 0.5) all four are -0.5, so p is inside; p (2, 0.5) gives -2
    // on the first edge but 1 on the third, so it is outside.
    float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // Zero means p lies on the edge's line, which decides nothing by itself; skipping it lets
    // points on the border count as inside.
    if (c == 0) continue;
    if (sign != 0 && (c > 0) != (sign > 0)) return false;
    sign = c;
  }
  return sign != 0;
}

// An upright rectangle in window points: min is the top left, max the bottom right.
struct Box {
  Vec2 min, max;
};
// The smallest upright box around the quad. For a turned widget it is larger than the widget: a
// square of side 100 turned by 45 degrees gives a box about 141 wide.
Box bounds(const std::array<Vec2, 4>& q) {
  Box b{q[0], q[0]};
  for (Vec2 p : q) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

// Lines of `text` wrapped to `width` at `size`: paragraphs at each newline, words kept whole.
std::vector<std::string_view> wrap(ImFont& font, float size, float width, std::string_view text) {
  // The lines are views into `text`, not copies, so they must not outlive it.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The test is <= so that text ending in a newline still gets its last, empty line: "a\n" gives
  // "a" and "", and an empty text gives one empty line.
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    const char *s = paragraph.data(), *end = s + paragraph.size();
    if (s == end) lines.push_back(paragraph);
    while (s < end) {
      // The font measures at its own size, so the wanted size is passed as a scale. The width is
      // kept at 1 or more for boxes with no width.
      const char* e = font.CalcWordWrapPositionA(size / font.FontSize, s, end, std::max(width, 1.0f));
      // When not even one character fits, one byte is taken anyway; without that step s would not
      // advance and the loop would not end.
      if (e == s) ++e;
      std::string_view line(s, static_cast<std::size_t>(e - s));
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      lines.push_back(line);
      // The spaces at the break are dropped on both sides, so they neither shift a centred line
      // nor indent the next one.
      s = e;
      while (s < end && *s == ' ') ++s;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Text in a box: wrapped to its width, with a soft shadow so that it reads on any ground. Centred
// texts shrink until they fit the box; others keep their size and start at its top left.
void drawText(ImDrawList& list, ImFont& font, Box box, std::string_view text, Color color, float size, bool centred) {
  float width = box.max.x - box.min.x, height = box.max.y - box.min.y;
  std::vector<std::string_view> lines = wrap(font, size, width, text);
  // Shrinks by 15% a step and wraps again, since smaller text may need fewer lines. Three lines at
  // size 20 in a height of 40 need 60, then 51, 43.4 and, at about 12.3, 36.8, which fits. It
  // stops once the size is 6 or less, even if the text still overflows.
  while (centred && size > 6 && static_cast<float>(lines.size()) * size > height) {
    size *= 0.85f;
    lines = wrap(font, size, width, text);
  }
  float y = centred ? box.min.y + (height - static_cast<float>(lines.size()) * size) * 0.5f : box.min.y;
  float offset = std::max(1.0f, size / 24);
  // The shadow's alpha follows the text's, so both fade together.
  ImU32 shadow = packed({0, 0, 0, 0.6f * color.a}), ink = packed(color);
  for (std::string_view line : lines) {
    const char *s = line.data(), *e = s + line.size();
    float x = box.min.x;
    if (centred) x += (width - font.CalcTextSizeA(size, FLT_MAX, 0, s, e).x) * 0.5f;
    // The shadow goes first so that the ink covers it.
    list.AddText(&font, size, ImVec2(x + offset, y + offset), shadow, s, e);
    list.AddText(&font, size, ImVec2(x, y), ink, s, e);
    y += size;
  }
}

// Gives null for a missing kind, when no content is loaded and for an empty name, so callers can
// pass a command's names without checking them.
const Asset* findAsset(const AssetKind* kind, const std::string& name) {
  const Content* content = Engine::current().content();
  return kind && content && !name.empty() ? content->findAsset(*kind, name) : nullptr;
}

// A picture on a quad: a camera's picture as it is, any other as its stand-in colour.
void drawPicture(ImDrawList& list, const std::array<Vec2, 4>& q, const Picture* picture, Color color, float fill,
                 const TargetTextures& targets) {
  // Filled from the left edge by `fill`.
  std::array<Vec2, 4> c = q;
  // The right corners slide along the top and bottom edges, so a turned quad is cut along its own
  // direction. With fill 0.25 a quad 200 wide is painted over its left 50.
  c[2] = q[1] + (q[2] - q[1]) * fill;
  c[3] = q[0] + (q[3] - q[0]) * fill;
  // `targets` is called without a check, so it must hold a function whenever a picture is drawn. A
  // result of 0 falls through to the plain colour.
  unsigned texture = picture ? targets(picture) : 0;
  if (texture) {
    // The camera's picture has its first row at the bottom.
    list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), im(c[1]), im(c[2]), im(c[3]),
                      im(c[0]), ImVec2(0, 1), ImVec2(fill, 1), ImVec2(fill, 0), ImVec2(0, 0), packed(color));
    return;
  }
  // Without a picture the quad is still painted, in the given colour alone.
  if (picture) color = times(color, pictureTint(picture->name));
  // The corners are passed from upper left clockwise, the winding that ImGui's anti-aliased fill
  // expects.
  list.AddQuadFilled(im(c[1]), im(c[2]), im(c[3]), im(c[0]), packed(color));
}

constexpr float kKeyCapSize = 13;  // screen pixels, the key caps' text

// System shares the grey after the switch, which also ends the function for a value with no case.
Color rimColor(IconKind kind) {
  switch (kind) {
    case IconKind::Attack: return {0.9f, 0.25f, 0.22f, 1};
    case IconKind::Movement: return {0.25f, 0.5f, 0.95f, 1};
    case IconKind::Items: return {0.98f, 0.72f, 0.16f, 1};
    case IconKind::System: break;
  }
  return {0.62f, 0.64f, 0.68f, 1};
}

// A pictogram of a few shapes in the circle of radius r about c, in `ink`.
void drawShape(ImDrawList& l, IconShape shape, Vec2 c, float r, ImU32 ink) {
  // Maps shape coordinates, with y up and 1 equal to the radius, to the screen: about (100, 100)
  // with r 20, p(0.5, 0.5) is (110, 90).
  auto p = [&](float x, float y) { return ImVec2(c.x + x * r, c.y - y * r); };
  // Strokes grow with the icon but stay at least 1.5 thick: r 20 gives 2.8, r 8 the minimum.
  float w = std::max(1.5f, r * 0.14f);
  auto arrow = [&](float dx, float dy) {
    // Shaft and head pointing along (dx, dy).
    float nx = -dy, ny = dx;
    // For (1, 0) the shaft runs from x -0.5 to 0.3 and the head from 0.15 to its tip at 0.6; the
    // overlap leaves no gap between them. (nx, ny) is the direction turned by 90 degrees and
    // spreads the head's base.
    l.AddLine(p(-0.5f * dx, -0.5f * dy), p(0.3f * dx, 0.3f * dy), ink, w);
    l.AddTriangleFilled(p(0.6f * dx, 0.6f * dy), p(0.15f * dx + 0.35f * nx, 0.15f * dy + 0.35f * ny),
                        p(0.15f * dx - 0.35f * nx, 0.15f * dy - 0.35f * ny), ink);
  };
  switch (shape) {
    case IconShape::Fist:
      // ImGui wants a rectangle's top left first. As p flips y, the corner with the larger y comes
      // first, here and in the other rectangles.
      l.AddRectFilled(p(-0.45f, 0.35f), p(0.4f, -0.3f), ink, r * 0.15f);
      l.AddRectFilled(p(-0.55f, 0.1f), p(-0.2f, -0.35f), ink, r * 0.1f);
      for (int i = 0; i < 3; ++i)
        l.AddLine(p(-0.2f + 0.2f * i, 0.35f), p(-0.2f + 0.2f * i, 0.05f), IM_COL32(0, 0, 0, 160), w * 0.6f);
      l.AddRectFilled(p(-0.3f, -0.3f), p(0.3f, -0.6f), ink);
      break;
    case IconShape::Foot:
      l.AddRectFilled(p(-0.25f, 0.6f), p(0.1f, -0.2f), ink, r * 0.1f);
      l.AddRectFilled(p(-0.25f, -0.2f), p(0.55f, -0.5f), ink, r * 0.12f);
      break;
    case IconShape::Blade:
      l.AddTriangleFilled(p(0.6f, 0.6f), p(-0.2f, -0.05f), p(0.05f, -0.3f), ink);
      l.AddLine(p(-0.35f, 0.05f), p(0.0f, -0.45f), ink, w);
      l.AddLine(p(-0.15f, -0.2f), p(-0.55f, -0.6f), ink, w * 1.6f);
      break;
    case IconShape::Gun:
      l.AddRectFilled(p(-0.6f, 0.3f), p(0.6f, 0.05f), ink, r * 0.05f);
      l.AddRectFilled(p(-0.6f, 0.1f), p(-0.25f, -0.55f), ink, r * 0.08f);
      l.AddLine(p(-0.2f, 0.0f), p(-0.05f, -0.2f), ink, w);
      break;
    case IconShape::Grenade:
      l.AddCircleFilled(p(0, -0.15f), r * 0.45f, ink);
      l.AddRectFilled(p(-0.15f, 0.45f), p(0.15f, 0.25f), ink);
      l.AddLine(p(0.15f, 0.4f), p(0.45f, 0.55f), ink, w);
      break;
    case IconShape::Pause:
      l.AddRectFilled(p(-0.4f, 0.5f), p(-0.1f, -0.5f), ink);
      l.AddRectFilled(p(0.1f, 0.5f), p(0.4f, -0.5f), ink);
      break;
    case IconShape::Play: l.AddTriangleFilled(p(-0.3f, 0.5f), p(0.5f, 0), p(-0.3f, -0.5f), ink); break;
    case IconShape::Bag:
      l.AddRectFilled(p(-0.5f, 0.2f), p(0.5f, -0.55f), ink, r * 0.1f);
      l.AddRect(p(-0.25f, 0.5f), p(0.25f, 0.15f), ink, r * 0.15f, 0, w);
      break;
    case IconShape::Gear:
      for (int i = 0; i < 8; ++i) {
        // Eight teeth, one each 45 degrees (0.785398 radians).
        float a = static_cast<float>(i) * 0.785398f;
        l.AddLine(p(0.3f * std::cos(a), 0.3f * std::sin(a)), p(0.6f * std::cos(a), 0.6f * std::sin(a)), ink, w * 1.8f);
      }
      l.AddCircle(ImVec2(c.x, c.y), r * 0.35f, ink, 0, w * 1.5f);
      break;
    case IconShape::ArrowLeft: arrow(-1, 0); break;
    case IconShape::ArrowRight: arrow(1, 0); break;
    case IconShape::ArrowUp: arrow(0, 1); break;
    case IconShape::ArrowDown: arrow(0, -1); break;
    case IconShape::CarDoor:
      l.AddQuad(p(-0.5f, 0.1f), p(-0.15f, 0.5f), p(0.5f, 0.5f), p(0.5f, -0.55f), ink, w);
      l.AddLine(p(-0.5f, 0.1f), p(-0.5f, -0.55f), ink, w);
      l.AddLine(p(-0.5f, -0.55f), p(0.5f, -0.55f), ink, w);
      l.AddLine(p(0.15f, -0.1f), p(0.35f, -0.1f), ink, w);
      break;
    case IconShape::Wheel:
      l.AddCircle(ImVec2(c.x, c.y), r * 0.55f, ink, 0, w * 1.4f);
      l.AddCircleFilled(ImVec2(c.x, c.y), r * 0.12f, ink);
      l.AddLine(p(-0.55f, 0), p(0.55f, 0), ink, w);
      l.AddLine(p(0, 0), p(0, -0.55f), ink, w);
      break;
    case IconShape::Lock:
      l.AddRectFilled(p(-0.4f, 0.05f), p(0.4f, -0.55f), ink, r * 0.08f);
      l.AddRect(p(-0.25f, 0.5f), p(0.25f, 0.0f), ink, r * 0.2f, 0, w);
      break;
    case IconShape::Coin:
      l.AddCircle(ImVec2(c.x, c.y), r * 0.5f, ink, 0, w);
      // A null font makes ImGui use its current one.
      l.AddText(nullptr, r * 0.8f, p(-0.22f, 0.42f), ink, "$");
      break;
    case IconShape::Cross:
      l.AddLine(p(-0.45f, 0.45f), p(0.45f, -0.45f), ink, w * 1.4f);
      l.AddLine(p(-0.45f, -0.45f), p(0.45f, 0.45f), ink, w * 1.4f);
      break;
    case IconShape::Check:
      l.AddLine(p(-0.5f, 0), p(-0.15f, -0.4f), ink, w * 1.4f);
      l.AddLine(p(-0.15f, -0.4f), p(0.5f, 0.45f), ink, w * 1.4f);
      break;
    case IconShape::Restart:
      // Angles run clockwise from the right, as y grows downwards. The arc covers 5 of the
      // circle's 6.28 radians, and the arrow head sits at its end, at the upper right.
      l.PathArcTo(ImVec2(c.x, c.y), r * 0.45f, 0.6f, 5.6f);
      l.PathStroke(ink, 0, w * 1.2f);
      l.AddTriangleFilled(p(0.5f, 0.55f), p(0.55f, 0.1f), p(0.15f, 0.3f), ink);
      break;
    case IconShape::Home:
      l.AddTriangleFilled(p(0, 0.6f), p(-0.6f, 0.05f), p(0.6f, 0.05f), ink);
      l.AddRectFilled(p(-0.4f, 0.05f), p(0.4f, -0.55f), ink);
      break;
    case IconShape::Run:
      l.AddCircleFilled(p(0.15f, 0.5f), r * 0.14f, ink);
      l.AddLine(p(0.1f, 0.3f), p(-0.1f, -0.1f), ink, w * 1.3f);
      l.AddLine(p(-0.1f, -0.1f), p(0.25f, -0.55f), ink, w * 1.3f);
      l.AddLine(p(-0.1f, -0.1f), p(-0.45f, -0.4f), ink, w * 1.3f);
      l.AddLine(p(0.05f, 0.2f), p(0.45f, 0.05f), ink, w * 1.3f);
      l.AddLine(p(0.05f, 0.2f), p(-0.35f, 0.15f), ink, w * 1.3f);
      break;
    case IconShape::Crouch:
      l.AddCircleFilled(p(-0.1f, 0.2f), r * 0.14f, ink);
      l.AddLine(p(-0.05f, 0.0f), p(0.2f, -0.25f), ink, w * 1.3f);
      l.AddLine(p(0.2f, -0.25f), p(-0.15f, -0.3f), ink, w * 1.3f);
      l.AddLine(p(-0.15f, -0.3f), p(0.05f, -0.55f), ink, w * 1.3f);
      l.AddLine(p(-0.6f, -0.6f), p(0.6f, -0.6f), ink, w);
      break;
    case IconShape::Hand:
      l.AddRectFilled(p(-0.35f, 0.15f), p(0.35f, -0.55f), ink, r * 0.15f);
      for (int i = 0; i < 4; ++i)
        l.AddRectFilled(p(-0.35f + 0.18f * i, 0.55f), p(-0.23f + 0.18f * i, 0.1f), ink, r * 0.05f);
      break;
  }
}

// The icon on a disc inside the box: dark, rimmed by the kind of control.
void drawIcon(ImDrawList& list, const Icon& icon, Box box, float alpha) {
  Vec2 c = (box.min + box.max) * 0.5f;
  // 0.46 rather than half the shorter side leaves room for the rim: a box of 100 by 60 gives a
  // radius of 27.6.
  float r = std::min(box.max.x - box.min.x, box.max.y - box.min.y) * 0.46f;
  // A disc this small could not show its pictogram, so nothing is drawn.
  if (r < 2) return;
  list.AddCircleFilled(im(c), r, packed({0.07f, 0.08f, 0.11f, 0.82f * alpha}));
  list.AddCircle(im(c), r, packed(times(rimColor(icon.kind), 1, alpha)), 0, std::max(1.5f, r * 0.09f));
  // The pictogram gets 72% of the disc, which keeps its corners clear of the rim.
  drawShape(list, icon.shape, c, r * 0.72f, packed({1, 1, 1, alpha}));
}

// A small key cap at the box's upper right corner.
void drawKeyCap(ImDrawList& list, ImFont& font, Box box, const std::string& text, float size, float alpha) {
  // The cap is as wide as its text plus 0.3 of the size on either side, and 1.3 sizes high; the
  // text's offsets below are half of that slack.
  Vec2 extent{font.CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x + size * 0.6f, size * 1.3f};
  // The cap sticks out of the box by a fifth of its text size to the right and upwards.
  Vec2 hi{box.max.x + size * 0.2f, box.min.y - size * 0.2f};
  Vec2 lo{hi.x - extent.x, hi.y};
  Vec2 max{hi.x, hi.y + extent.y};
  list.AddRectFilled(im(lo), im(max), packed({0.93f, 0.93f, 0.9f, 0.95f * alpha}), size * 0.25f);
  list.AddRect(im(lo), im(max), packed({0.1f, 0.1f, 0.12f, alpha}), size * 0.25f, 0, std::max(1.0f, size / 10));
  list.AddText(&font, size, ImVec2(lo.x + size * 0.3f, lo.y + size * 0.15f), packed({0.05f, 0.05f, 0.07f, alpha}),
               text.c_str());
}

// The on-screen stick: a ring, and the knob where the drag holds it.
void drawStick(ImDrawList& list, Box box, std::optional<Vec2> knob, float alpha) {
  Vec2 c = (box.min + box.max) * 0.5f;
  float r = std::min(box.max.x - box.min.x, box.max.y - box.min.y) * 0.5f;
  list.AddCircleFilled(im(c), r, packed({0.07f, 0.08f, 0.11f, 0.45f * alpha}));
  list.AddCircle(im(c), r, packed(times(rimColor(IconKind::Movement), 1, alpha)), 0, std::max(2.0f, r * 0.05f));
  // The knob's y points up and the screen's down, hence the minus. At full deflection along one
  // axis the knob's far edge is at 0.6 + 0.38 = 0.98 of the radius, just inside the ring.
  Vec2 at = knob ? c + Vec2{knob->x, -knob->y} * (r * 0.6f) : c;
  list.AddCircleFilled(im(at), r * 0.38f, packed({0.92f, 0.94f, 1, 0.9f * alpha}));
}

}  // namespace

// The radius is half the shorter side, the same as the ring drawStick paints, so the area that
// takes a drag matches what is seen.
std::vector<StickArea> InterfaceDrawer::sticks() const {
  std::vector<StickArea> out;
  for (const Widget& w : widgets_)
    if (const SceneObject* o = w.object.get();
        o && o->getComponent<OnScreenStick>() && o->getComponent<OnScreenStick>()->enabled()) {
      Box b = bounds(w.corners);
      out.push_back({(b.min + b.max) * 0.5f, std::min(b.max.x - b.min.x, b.max.y - b.min.y) * 0.5f});
    }
  return out;
}

// Records an object before its children, so the list is in drawing order with later entries on
// top. An inactive object, or one about to be destroyed, takes its whole subtree with it.
void InterfaceDrawer::collect(SceneObject& o, float alpha, const ScreenView& view) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  // Fades multiply down the tree: a panel at 0.5 inside another at 0.5 shows its contents at 0.25.
  // The panel's own object is faded too.
  if (const auto* panel = o.getComponent<TweenPanel>(); panel && panel->enabled()) alpha *= panel->alpha();
  bool drawn = false;
  for (const auto& c : o.components())
    if (c->enabled() && (dynamic_cast<const Graphic*>(c.get()) || dynamic_cast<const Selectable*>(c.get()) ||
                         dynamic_cast<const Icon*>(c.get()) || dynamic_cast<const OnScreenStick*>(c.get())))
      drawn = true;
  // An object with nothing to show is left out, but its children are still visited. A selectable
  // is kept even without a graphic, so the pointer can find it.
  if (drawn) {
    std::array<Vec2, 4> corners = screenCorners(o);
    for (Vec2& p : corners) p = view.toWindow(p);
    widgets_.push_back({&o, corners, alpha});
  }
  for (const Transform* child : o.transform().children()) collect(child->object(), alpha, view);
}

void InterfaceDrawer::draw(ImDrawList& list, ImFont* font, const ScreenView& view, Pointer pointer,
                           const RenderedFrame& frame, const TargetTextures& targets, const DrawnControls& controls) {
  // Must come before the walk, which appends; otherwise last frame's widgets would be drawn and
  // hit again.
  widgets_.clear();
  // The cap each bound button shows: its first key's.
  std::map<std::string, std::string> caps;
  if (controls.bindings)
    for (const auto& [code, binding] : *controls.bindings) {
      std::string cap = controls.gamepad ? padGlyphText(code) : keyCapText(code);
      // Keys without a text or a gamepad glyph are passed over, so a button's next key can supply
      // the cap.
      if (cap.empty()) continue;
      // emplace keeps the cap already there when a second key presses the same button. Names
      // pressed on release get no cap.
      for (const std::string& name : binding.down) caps.emplace(name, cap);
    }
  for (const auto& o : Engine::current().objects())
    if (!o->parent()) collect(*o, 1, view);

  // The selectable the pointer is over: the topmost, as a click would find it.
  const Selectable* hot = nullptr;
  if (view.contains(pointer.window))
    for (auto it = widgets_.rbegin(); it != widgets_.rend() && !hot; ++it) {
      const Selectable* s = it->object ? it->object->getComponent<Selectable>() : nullptr;
      // A selectable that is not interactable also ends the search, so it shields those beneath it
      // from the hover tint.
      if (s && s->enabled() && inside(it->corners, pointer.window)) hot = s;
    }

  for (const Widget& w : widgets_) {
    const SceneObject* o = w.object.get();
    // The list refers to scene objects without assuming they still exist, so the reference is
    // checked before use.
    if (!o) continue;
    float rgb = 1, a = w.alpha;
    const Selectable* selectable = o->getComponent<Selectable>();
    if (selectable && selectable->enabled()) {
      // Being disabled wins over hover and press: colours fall to 0.78 and the alpha is halved.
      if (!selectable->interactable) {
        rgb = kDisabled;
        a *= kDisabledAlpha;
      } else if (selectable == hot) {
        rgb = pointer.held ? kPressed : kHover;
      }
    }
    if (const Image* image = o->getComponent<Image>(); image && image->enabled())
      drawPicture(list, w.corners, image->sprite, times(image->color, rgb, a), image->fillAmount(), targets);
    if (const Icon* icon = o->getComponent<Icon>(); icon && icon->enabled())
      drawIcon(list, *icon, bounds(w.corners), a);
    if (const OnScreenStick* stick = o->getComponent<OnScreenStick>(); stick && stick->enabled())
      drawStick(list, bounds(w.corners), controls.stick, a);
    // Text takes the alpha but not the hover or press tint, so its colour stays as set.
    if (const Text* text = o->getComponent<Text>(); text && text->enabled() && !text->text().empty()) {
      Box box = bounds(w.corners);
      drawText(list, *font, box, text->text(), times(text->color, 1, a), text->fontSize() * view.scale(), true);
    }
    if (const Toggle* toggle = o->getComponent<Toggle>(); toggle && toggle->enabled()) {
      Box box = bounds(w.corners);
      // The check box is a square at the left, centred vertically: in a box of 200 by 40 its side
      // is 28, inset 5.6 from the left and 6 from the top.
      float side = std::min(box.max.x - box.min.x, box.max.y - box.min.y) * 0.7f;
      Vec2 lo{box.min.x + side * 0.2f, (box.min.y + box.max.y - side) * 0.5f}, hi = lo + Vec2{side, side};
      ImU32 ink = packed(times(Color{}, rgb, a));
      list.AddRect(im(lo), im(hi), ink, 0, 0, std::max(1.0f, side / 12));
      // The mark fills the middle half of the square, a quarter in from each side.
      if (toggle->isOn()) list.AddRectFilled(im(lo + Vec2{side, side} * 0.25f), im(hi - Vec2{side, side} * 0.25f), ink);
    }
    // Caps are matched by object name and drawn last, over the widget's own picture and text.
    if (auto cap = caps.find(o->name()); cap != caps.end() && selectable && selectable->enabled())
      drawKeyCap(list, *font, bounds(w.corners), cap->second, kKeyCapSize * view.scale(), a);
  }

  for (const GuiCommand& c : frame.gui) {
    Box box{view.guiToWindow({c.rect.x, c.rect.y}),
            view.guiToWindow({c.rect.x + c.rect.width, c.rect.y + c.rect.height})};
    if (c.kind == GuiCommand::Kind::Label) {
      // Labels keep their size and may run below their rectangle; they carry no picture, so the
      // rest of the loop is skipped.
      drawText(list, *font, box, c.text, Color{}, kLabelSize * view.scale(), false);
      continue;
    }
    // The static casts rely on the asset having the kind it was looked up by.
    auto* picture = static_cast<const Picture*>(findAsset(AssetSlot<Picture>::kind, c.texture));
    auto* material = static_cast<const Material*>(findAsset(AssetSlot<Material>::kind, c.material));
    // A texture named by the command wins over the material's, while the material's colour tints
    // either one.
    if (!picture && material) picture = material->texture;
    // The corner order must match a widget's (lower left, upper left, upper right, lower right),
    // because drawPicture fills from the left by index.
    std::array<Vec2, 4> q{Vec2{box.min.x, box.max.y}, box.min, Vec2{box.max.x, box.min.y}, box.max};
    drawPicture(list, q, picture, material ? material->color : Color{}, 1, targets);
  }
}

// Returns whatever was recorded under the point, selectable or not, so the caller decides what
// takes the click.
std::vector<Ref<SceneObject>> InterfaceDrawer::widgetsAt(Vec2 windowPoint) const {
  std::vector<Ref<SceneObject>> under;
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
    if (it->object && inside(it->corners, windowPoint)) under.push_back(it->object);
  return under;
}

}  // namespace aw::viewer
