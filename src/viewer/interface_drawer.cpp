/*
 * Gathers the visible widgets from the scene tree, then paints them and the frame's GUI commands
 * into the draw list. collect() walks parents before children and stores each widget's window
 * corners and combined fade in widgets_. That list serves three ends: read backwards it finds the
 * selectable under the pointer, read forwards it gives the painting order, and widgetsAt()
 * searches it later. It is rebuilt by each draw(), so widgetsAt() answers for the last frame
 * drawn.
 */
#include "viewer/interface_drawer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <string_view>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/presentation/canvas.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "viewer/pictures.h"

namespace aw::viewer {

namespace {

constexpr float kLargestText = 40;  // screen pixels
constexpr float kLabelSize = 16;    // screen pixels, GUI labels
// The tints of a selectable's picture (multiplied in): pointer over it, pressed, not interactable.
constexpr float kHover = 0.96f, kPressed = 0.78f, kDisabled = 0.78f, kDisabledAlpha = 0.5f;

ImVec2 im(Vec2 v) { return {v.x, v.y}; }

ImU32 packed(Color c) {
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(math::clamp01(c.r), math::clamp01(c.g), math::clamp01(c.b), math::clamp01(c.a)));
}

Color times(Color c, float rgb, float a) { return {c.r * rgb, c.g * rgb, c.b * rgb, c.a * a}; }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The cross product's sign tells on which side of an edge the point lies. For the square (0,0),
// (0,1), (1,1), (1,0), the centre gives -0.5 at every edge, while (2, 0.5) gives -2 at the first
// and +1 at the third and is outside. A zero, on the edge's line, leaves the decision to the other
// edges.
bool inside(const std::array<Vec2, 4>& q, Vec2 p) {
  // Same side of every edge (either winding); a quad flattened to nothing holds no point.
  float sign = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[static_cast<std::size_t>(i)], b = q[static_cast<std::size_t>((i + 1) % 4)];
    float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (c == 0) continue;
    if (sign != 0 && (c > 0) != (sign > 0)) return false;
    sign = c;
  }
  return sign != 0;
}

struct Box {
  Vec2 min, max;
};
// The upright box around the corners: text and toggles are laid out in it even when the widget is
// turned.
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
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The `<=` lets a newline at the end give one more, empty line: "a\n" makes two lines, and an
  // empty text makes one.
  while (start <= text.size()) {
    std::size_t nl = text.find('\n', start);
    std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    const char *s = paragraph.data(), *end = s + paragraph.size();
    if (s == end) lines.push_back(paragraph);
    while (s < end) {
      const char* e = font.CalcWordWrapPositionA(size / font.FontSize, s, end, std::max(width, 1.0f));
      // Takes at least one byte each round, or a width too narrow for a character would loop
      // forever.
      if (e == s) ++e;
      std::string_view line(s, static_cast<std::size_t>(e - s));
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      lines.push_back(line);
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
  // Wraps again after each step, since smaller text may need fewer lines. Three lines at size 40
  // need 120; in a box 100 high they go to 34 (102), then to 28.9 (86.7) if they stay three.
  // Shrinking stops once the size is 6 or less, even if the text still doesn't fit.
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
    list.AddText(&font, size, ImVec2(x + offset, y + offset), shadow, s, e);
    list.AddText(&font, size, ImVec2(x, y), ink, s, e);
    y += size;
  }
}

// Null when no content is loaded or the name is empty, as well as for an unknown kind.
const Asset* findAsset(const AssetKind* kind, const std::string& name) {
  const Content* content = Engine::current().content();
  return kind && content && !name.empty() ? content->findAsset(*kind, name) : nullptr;
}

// A picture on a quad: a camera's picture as it is, any other as its stand-in colour.
void drawPicture(ImDrawList& list, const std::array<Vec2, 4>& q, const Picture* picture, Color color, float fill,
                 const TargetTextures& targets) {
  // Filled from the left edge by `fill`.
  std::array<Vec2, 4> c = q;
  // Moves the two right corners towards the left ones: a fill of 0.25 on a picture 200 wide draws
  // 50. The texture is cut at the same fraction below, so it is cropped and not squeezed.
  c[2] = q[1] + (q[2] - q[1]) * fill;
  c[3] = q[0] + (q[3] - q[0]) * fill;
  unsigned texture = picture ? targets(picture) : 0;
  if (texture) {
    // The camera's picture has its first row at the bottom.
    list.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), im(c[1]), im(c[2]), im(c[3]),
                      im(c[0]), ImVec2(0, 1), ImVec2(fill, 1), ImVec2(fill, 0), ImVec2(0, 0), packed(color));
    return;
  }
  if (picture) color = times(color, pictureTint(picture->name));
  list.AddQuadFilled(im(c[1]), im(c[2]), im(c[3]), im(c[0]), packed(color));
}

}  // namespace

void InterfaceDrawer::collect(SceneObject& o, float alpha, const ScreenView& view) {
  if (!o.activeInHierarchy() || o.destroyRequested()) return;
  if (const auto* panel = o.getComponent<TweenPanel>(); panel && panel->enabled()) alpha *= panel->alpha();
  bool drawn = false;
  for (const auto& c : o.components())
    if (c->enabled() && (dynamic_cast<const Graphic*>(c.get()) || dynamic_cast<const Selectable*>(c.get())))
      drawn = true;
  // An object with several graphics is listed once; draw() looks up its components again.
  if (drawn) {
    std::array<Vec2, 4> corners = screenCorners(o);
    for (Vec2& p : corners) p = view.toWindow(p);
    widgets_.push_back({&o, corners, alpha});
  }
  for (const Transform* child : o.transform().children()) collect(child->object(), alpha, view);
}

void InterfaceDrawer::draw(ImDrawList& list, ImFont* font, const ScreenView& view, Pointer pointer,
                           const RenderedFrame& frame, const TargetTextures& targets) {
  widgets_.clear();
  for (const auto& o : Engine::current().objects())
    if (!o->parent()) collect(*o, 1, view);

  // The selectable the pointer is over: the topmost, as a click would find it.
  const Selectable* hot = nullptr;
  // Plain pictures and texts on top don't block the search. A selectable that is not interactable
  // does: it becomes `hot`, hiding those beneath it, but keeps its disabled tint.
  if (view.contains(pointer.window))
    for (auto it = widgets_.rbegin(); it != widgets_.rend() && !hot; ++it) {
      const Selectable* s = it->object ? it->object->getComponent<Selectable>() : nullptr;
      if (s && s->enabled() && inside(it->corners, pointer.window)) hot = s;
    }

  for (const Widget& w : widgets_) {
    const SceneObject* o = w.object.get();
    if (!o) continue;
    float rgb = 1, a = w.alpha;
    const Selectable* selectable = o->getComponent<Selectable>();
    if (selectable && selectable->enabled()) {
      if (!selectable->interactable) {
        rgb = kDisabled;
        a *= kDisabledAlpha;
      } else if (selectable == hot) {
        rgb = pointer.held ? kPressed : kHover;
      }
    }
    if (const Image* image = o->getComponent<Image>(); image && image->enabled())
      drawPicture(list, w.corners, image->sprite, times(image->color, rgb, a), image->fillAmount(), targets);
    if (const Text* text = o->getComponent<Text>(); text && text->enabled() && !text->text().empty()) {
      Box box = bounds(w.corners);
      // Text takes the widget's fade but not the hover or pressed tint.
      drawText(list, *font, box, text->text(), times(text->color, 1, a), kLargestText * view.scale(), true);
    }
    if (const Toggle* toggle = o->getComponent<Toggle>(); toggle && toggle->enabled()) {
      Box box = bounds(w.corners);
      // In a box 100 by 40 the square has side 28, starts 5.6 from the left and is centred in
      // height. The mark is inset by a quarter, 7 on each side, which leaves 14.
      float side = std::min(box.max.x - box.min.x, box.max.y - box.min.y) * 0.7f;
      Vec2 lo{box.min.x + side * 0.2f, (box.min.y + box.max.y - side) * 0.5f}, hi = lo + Vec2{side, side};
      ImU32 ink = packed(times(Color{}, rgb, a));
      list.AddRect(im(lo), im(hi), ink, 0, 0, std::max(1.0f, side / 12));
      if (toggle->isOn()) list.AddRectFilled(im(lo + Vec2{side, side} * 0.25f), im(hi - Vec2{side, side} * 0.25f), ink);
    }
  }

  for (const GuiCommand& c : frame.gui) {
    Box box{view.guiToWindow({c.rect.x, c.rect.y}),
            view.guiToWindow({c.rect.x + c.rect.width, c.rect.y + c.rect.height})};
    if (c.kind == GuiCommand::Kind::Label) {
      drawText(list, *font, box, c.text, Color{}, kLabelSize * view.scale(), false);
      continue;
    }
    // The cast relies on findAsset() looking only among assets of the kind asked for.
    auto* picture = static_cast<const Picture*>(findAsset(AssetSlot<Picture>::kind, c.texture));
    auto* material = static_cast<const Material*>(findAsset(AssetSlot<Material>::kind, c.material));
    // The command's own picture goes first; the material's texture is used only when there is
    // none.
    if (!picture && material) picture = material->texture;
    // Window y grows downwards, so the lower left corner that drawPicture() expects first has the
    // largest y.
    std::array<Vec2, 4> q{Vec2{box.min.x, box.max.y}, box.min, Vec2{box.max.x, box.min.y}, box.max};
    drawPicture(list, q, picture, material ? material->color : Color{}, 1, targets);
  }
}

// Fade plays no part here: a widget at alpha 0 is still reported.
std::vector<Ref<SceneObject>> InterfaceDrawer::widgetsAt(Vec2 windowPoint) const {
  std::vector<Ref<SceneObject>> under;
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
    if (it->object && inside(it->corners, windowPoint)) under.push_back(it->object);
  return under;
}

}  // namespace aw::viewer
