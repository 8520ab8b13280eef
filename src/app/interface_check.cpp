#include "app/interface_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include "camera/GUIManager.h"
#include "engine/engine.h"
#include "platform/rendering.h"
#include "platform/tween.h"
#include "platform/widgets.h"
#include "viewer/pictures.h"  // the stand-in colours the viewer paints pictures in (plain arithmetic)

namespace aw {

namespace {

// Texts need this contrast with what they are painted on (the guidelines' ratio for large text),
// and an image hides what lies beneath it from this alpha on.
constexpr float kMinimumContrast = 3, kOpaqueGround = 0.5f;

struct Box {
  Vec2 min, max;
  bool empty() const { return !(max.x > min.x && max.y > min.y); }
  bool overlaps(const Box& o) const {
    return std::min(max.x, o.max.x) > std::max(min.x, o.min.x) && std::min(max.y, o.max.y) > std::max(min.y, o.min.y);
  }
};

Box boxOf(const RectTransform& r) {
  auto c = r.screenCorners();
  Box b{c[0], c[0]};
  for (Vec2 p : c) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

// The rectangle a widget is drawn in: its own, or (without a RectTransform) its parent's, the
// screen's for a root.
Box rectangleOf(const SceneObject& o) {
  for (const SceneObject* at = &o; at; at = at->parent())
    if (const RectTransform* r = at->getComponent<RectTransform>()) return boxOf(*r);
  return {{0, 0}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
}

std::string quoted(const SceneObject& o) { return "\"" + o.path() + "\""; }

std::string pixels(float v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.0f px", static_cast<double>(v));
  return s;
}

bool pressable(const SceneObject& o) {
  if (!o.getComponent<RectTransform>()) return false;
  for (const auto& c : o.components())
    if (c->enabled() && (dynamic_cast<const Selectable*>(c.get()) || dynamic_cast<const PointerDragHandler*>(c.get()) ||
                         dynamic_cast<const OnScreenStick*>(c.get())))
      return true;
  return false;
}

// A label (a Text) or an icon on the button or below it, short of another button's own.
bool showsWhatItDoes(const SceneObject& o, bool top) {
  if (!top && o.getComponent<Selectable>()) return false;
  if (o.getComponent<Text>() || o.getComponent<Icon>()) return true;
  for (const Transform* child : o.transform().children())
    if (showsWhatItDoes(child->object(), false)) return true;
  return false;
}

void warnUnlabelled(const std::string& file, SceneObject& o, InterfaceFindings& out) {
  if (o.getComponent<Selectable>() && !showsWhatItDoes(o, true))
    out.warnings.push_back(file + ": " + o.path() +
                           ": a pressable button with neither a label (Text) nor an icon (Icon)");
  for (const Transform* child : o.transform().children()) warnUnlabelled(file, child->object(), out);
}

// What an image or a text paints, in the order the viewer paints them (an object's image under
// its text). `colour` is empty for a picture whose pixels are not known (a camera's).
struct Layer {
  const SceneObject* object;
  Box box;
  std::optional<Color> colour;
  const Text* text = nullptr;  // null for an image
};

// One screen as it can be shown: the widgets it draws, laid out.
struct ShownScreen {
  std::string name;
  std::vector<std::pair<const SceneObject*, Box>> pressables;
  std::vector<std::pair<const Text*, Box>> texts;
  std::vector<Layer> layers;
};

// The pictures cameras render into: what they show is not known before play.
using CameraPictures = std::vector<const Picture*>;

// An image's colour as the viewer paints it: its colour times its picture's stand-in colour.
std::optional<Color> painted(const Image& image, const CameraPictures& cameras) {
  if (!image.sprite) return image.color;
  if (std::find(cameras.begin(), cameras.end(), image.sprite) != cameras.end()) return std::nullopt;
  Color tint = viewer::pictureTint(image.sprite->name), c = image.color;
  return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
}

// Collects what `o` and its descendants draw; a closed panel below is a screen of its own.
void collect(const SceneObject& o, bool top, const CameraPictures& cameras, ShownScreen& screen) {
  if ((!top && !o.activeSelf()) || o.destroyRequested()) return;
  const TweenPanel* panel = o.getComponent<TweenPanel>();
  if (!top && panel && panel->enabled() && !panel->isOpen()) return;
  if (Box box = rectangleOf(o); !box.empty()) {
    if (pressable(o)) screen.pressables.push_back({&o, box});
    if (const Image* image = o.getComponent<Image>(); image && image->enabled())
      screen.layers.push_back({&o, box, painted(*image, cameras)});
    if (const Text* t = o.getComponent<Text>(); t && t->enabled() && !t->text().empty()) {
      screen.texts.push_back({t, box});
      screen.layers.push_back({&o, box, t->color, t});
    }
  }
  for (const Transform* child : o.transform().children()) collect(child->object(), false, cameras, screen);
}

// Relative luminance and contrast ratio, as the web's accessibility guidelines define them.
float luminance(const Color& c) {
  auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float contrast(const Color& a, const Color& b) {
  float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::string hex(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char s[8];
  std::snprintf(s, sizeof s, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return s;
}

// A text against the nearest image beneath it, painted before it under its rectangle's centre,
// that hides what lies below (at least half opaque); over the scene alone nothing is judged.
void checkContrast(const ShownScreen& s, const std::string& where, std::vector<std::string>& out) {
  for (std::size_t i = 0; i < s.layers.size(); ++i) {
    const Layer& text = s.layers[i];
    if (!text.text) continue;
    Vec2 centre = (text.box.min + text.box.max) * 0.5f;
    for (std::size_t j = i; j-- > 0;) {
      const Layer& under = s.layers[j];
      if (under.text || centre.x < under.box.min.x || centre.x > under.box.max.x || centre.y < under.box.min.y ||
          centre.y > under.box.max.y)
        continue;
      if (!under.colour) break;
      if (under.colour->a < kOpaqueGround) continue;
      Color ground = *under.colour, ink = *text.colour;
      Color seen = Color::lerp(ground, ink, ink.a);  // a see-through text shows the ground through it
      float ratio = contrast(seen, ground);
      if (ratio < kMinimumContrast) {
        char r[16];
        std::snprintf(r, sizeof r, "%.1f", static_cast<double>(ratio));
        out.push_back(where + quoted(*text.object) + ": its text (" + hex(seen) + ") has a contrast of " + r +
                      ":1 against " + quoted(*under.object) + " (" + hex(ground) + ") beneath it, less than 3:1");
      }
      break;
    }
  }
}

// The lines of `text` wrapped at word ends to `width`, counted in glyphs, and the first word wider
// than that.
struct Wrapped {
  std::vector<std::size_t> lines;  // glyphs per line
  std::string wideWord;
};
Wrapped wrap(std::string_view text, std::size_t width) {
  Wrapped w;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::size_t line = 0;
    bool any = false;
    std::size_t pos = 0;
    while (pos <= paragraph.size()) {
      std::size_t sp = paragraph.find(' ', pos);
      std::string_view word = paragraph.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
      if (!word.empty()) {
        if (word.size() > width && w.wideWord.empty()) w.wideWord = std::string(word);
        if (any && line + 1 + word.size() > width) {
          w.lines.push_back(line);
          line = word.size();
        } else {
          line += (any ? 1 : 0) + word.size();
        }
        any = true;
      }
      if (sp == std::string_view::npos) break;
      pos = sp + 1;
    }
    w.lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return w;
}

void checkText(const Text& t, const Box& box, const Box& screenBox, const std::string& where,
               std::vector<std::string>& out) {
  float size = t.fontSize(), glyph = size * kAverageGlyphWidth, width = box.max.x - box.min.x,
        height = box.max.y - box.min.y;
  Wrapped w = wrap(t.text(), static_cast<std::size_t>(std::max(0.0f, std::floor(width / glyph))));
  std::string name = quoted(t.object());
  if (!w.wideWord.empty())
    out.push_back(where + name + ": the word \"" + w.wideWord + "\" is " +
                  pixels(static_cast<float>(w.wideWord.size()) * glyph) + " wide at " + pixels(size) +
                  ", wider than its rectangle (" + pixels(width) + ")");
  float tall = static_cast<float>(w.lines.size()) * size;
  if (w.wideWord.empty() && tall > height + 0.5f)
    out.push_back(where + name + ": its text needs " + std::to_string(w.lines.size()) +
                  (w.lines.size() == 1 ? " line (" : " lines (") + pixels(tall) + ") at " + pixels(size) +
                  ", more than its rectangle's " + pixels(height));
  // Where it is drawn: centred in its rectangle.
  std::size_t longest = *std::max_element(w.lines.begin(), w.lines.end());
  Vec2 centre = (box.min + box.max) * 0.5f, half{static_cast<float>(longest) * glyph * 0.5f, tall * 0.5f};
  half = {std::min(half.x, width * 0.5f), std::min(half.y, height * 0.5f)};
  Box drawn{centre - half, centre + half};
  if (drawn.min.x < screenBox.min.x - 0.5f || drawn.min.y < screenBox.min.y - 0.5f ||
      drawn.max.x > screenBox.max.x + 0.5f || drawn.max.y > screenBox.max.y + 0.5f)
    out.push_back(where + name + ": its text leaves the screen");
}

void checkScreen(const std::string& file, const ShownScreen& s, const std::optional<Box>& map,
                 std::vector<std::string>& out) {
  std::string where = file + ": " + s.name + ": ";
  Box screenBox{{0, 0}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
  for (std::size_t i = 0; i < s.pressables.size(); ++i)
    for (std::size_t j = i + 1; j < s.pressables.size(); ++j)
      if (s.pressables[i].second.overlaps(s.pressables[j].second))
        out.push_back(where + quoted(*s.pressables[i].first) + " overlaps " + quoted(*s.pressables[j].first));
  if (map) {
    for (const auto& [o, box] : s.pressables)
      if (box.overlaps(*map)) out.push_back(where + quoted(*o) + " lies under the minimap");
    for (const auto& [t, box] : s.texts)
      if (box.overlaps(*map)) out.push_back(where + quoted(t->object()) + " (a text) lies under the minimap");
  }
  for (const auto& [t, box] : s.texts) checkText(*t, box, screenBox, where, out);
  checkContrast(s, where, out);
}

// The minimap's rectangle in screen pixels (origin bottom left), when the scene paints one.
std::optional<Box> minimap(const std::vector<SceneObject*>& roots) {
  std::optional<Box> found;
  std::function<void(const SceneObject&)> look = [&](const SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (const GUIManager* g = o.getComponent<GUIManager>();
        g && g->enabled() && (g->MiniMapTexture || g->MiniMapMaterial)) {
      float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
      Rect r = GUIManager::mapRect(w, h);
      found = Box{{r.x, h - r.y - r.height}, {r.x + r.width, h - r.y}};
    }
    for (const Transform* child : o.transform().children()) look(child->object());
  };
  for (const SceneObject* root : roots) look(*root);
  return found;
}

void forEachPanel(SceneObject& o, const std::function<void(TweenPanel&)>& visit) {
  if (o.destroyRequested()) return;
  if (TweenPanel* p = o.getComponent<TweenPanel>(); p && p->enabled()) visit(*p);
  for (const Transform* child : o.transform().children()) forEachPanel(child->object(), visit);
}

bool stretchedOverItsParent(const SceneObject& o) {
  const RectTransform* r = o.getComponent<RectTransform>();
  return r && r->anchorMin == Vec2{0, 0} && r->anchorMax == Vec2{1, 1};
}

// Screens switched off: objects off (or below one) stretched over their parent's rectangle,
// outside the panels below `o`, each the outermost of its kind.
void switchedOffScreens(SceneObject& o, bool on, bool top, std::vector<SceneObject*>& out) {
  if (o.destroyRequested() || (!top && o.getComponent<TweenPanel>())) return;
  on = on && o.activeSelf();
  if (!on && stretchedOverItsParent(o)) {
    out.push_back(&o);
    return;
  }
  for (const Transform* child : o.transform().children()) switchedOffScreens(child->object(), on, false, out);
}

CameraPictures cameraPictures(const std::vector<SceneObject*>& roots) {
  CameraPictures out;
  std::function<void(const SceneObject&)> look = [&](const SceneObject& o) {
    for (const Camera* c : o.getComponents<Camera>())
      if (c->targetTexture) out.push_back(c->targetTexture);
    for (const Transform* child : o.transform().children()) look(child->object());
  };
  for (const SceneObject* root : roots) look(*root);
  return out;
}

}  // namespace

void inspectInterface(const std::string& file, const std::vector<SceneObject*>& roots, bool scene, bool layout,
                      InterfaceFindings& out) {
  for (SceneObject* root : roots) warnUnlabelled(file, *root, out);
  if (!scene || !layout) return;
  std::optional<Box> map = minimap(roots);
  CameraPictures cameras = cameraPictures(roots);
  std::vector<TweenPanel*> open, closed;
  std::vector<SceneObject*> offScreens;
  for (SceneObject* root : roots) {
    forEachPanel(*root, [&](TweenPanel& p) { (p.isOpen() ? open : closed).push_back(&p); });
    switchedOffScreens(*root, true, false, offScreens);
  }
  // The HUD as it starts: everything shown after the first frame, short of closed panels, and the
  // panels opening then as they stand once open.
  for (TweenPanel* p : open) p->layOutOpen();
  ShownScreen hud{"the screen as it starts", {}, {}, {}};
  for (const SceneObject* root : roots)
    if (root->activeInHierarchy()) collect(*root, false, cameras, hud);
  checkScreen(file, hud, map, out.layout);
  // Screens switched off at the start, as they are when shown.
  auto showEach = [&](const std::vector<SceneObject*>& screens) {
    for (SceneObject* o : screens) {
      ShownScreen shown{"screen " + o->path() + " shown", {}, {}, {}};
      collect(*o, true, cameras, shown);
      checkScreen(file, shown, map, out.layout);
    }
  };
  showEach(offScreens);
  // Each closed panel, opened as a player opens it: switched on, what it holds started (a shop
  // builds its items then), its own widgets as they start inside it. Switched off again after, as
  // it was: a panel kept across loads (the exit dialog) is closed in the next scene too.
  for (TweenPanel* p : closed) {
    p->layOutOpen();
    bool off = !p->object().activeSelf();
    if (off) {
      p->object().setActive(true);
      Engine::current().runFrame();
    }
    ShownScreen panel{"panel " + p->object().path() + " open", {}, {}, {}};
    collect(p->object(), true, cameras, panel);
    checkScreen(file, panel, map, out.layout);
    // The screens it holds switched off (a shop's lists of the tabs not chosen), each shown.
    std::vector<SceneObject*> inside;
    switchedOffScreens(p->object(), true, true, inside);
    showEach(inside);
    if (off) p->object().setActive(false);
  }
}

}  // namespace aw
