/*
 * Converts between screen points and world rays or points, and keeps the screen's size, mode and
 * cursor flag in the engine's ScreenState. The conversions read the width and height from there on
 * each call, so a new resolution counts from the next one. They share one half height of the view,
 * widened by the aspect for x. A camera joins the RenderSystem's list when enabled and leaves it
 * when disabled, and the search for the main camera walks that list.
 */
#include <cmath>

#include "engine/engine.h"
#include "engine/presentation/render_system.h"
#include "engine/presentation/screen_state.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/rendering.h"

namespace aw {

namespace Screen {
int width() { return Engine::current().system<ScreenState>().width; }
int height() { return Engine::current().system<ScreenState>().height; }
bool fullScreen() { return Engine::current().system<ScreenState>().fullScreen; }
void setResolution(int width, int height, bool fullScreen) {
  // Both sizes are divisors in the conversions below, so zero must not get into the state.
  if (width <= 0 || height <= 0) {
    Log::error("Screen::setResolution: " + std::to_string(width) + " x " + std::to_string(height) +
               " is no resolution; the screen stays " + std::to_string(Screen::width()) + " x " +
               std::to_string(Screen::height()));
    return;
  }
  ScreenState& s = Engine::current().system<ScreenState>();
  s.width = width;
  s.height = height;
  s.fullScreen = fullScreen;
  Engine::current().trace().write("resolution", {{"width", width}, {"height", height}, {"fullScreen", fullScreen}});
}
}  // namespace Screen

namespace Cursor {
bool visible() { return Engine::current().system<ScreenState>().cursorVisible; }
void setVisible(bool visible) { Engine::current().system<ScreenState>().cursorVisible = visible; }
}  // namespace Cursor

// Among the live cameras only: the controller and the pointer ask every frame.
Camera* Camera::main() {
  // The first match in the list's order wins; a ref may be empty, so it is tested before its
  // object is read.
  for (const Ref<Camera>& c : Engine::current().system<RenderSystem>().cameras())
    if (c && c->object().compareTag("MainCamera")) return c.get();
  return nullptr;
}

void Camera::onEnable() { Engine::current().system<RenderSystem>().addCamera(*this); }
void Camera::onDisable() { Engine::current().system<RenderSystem>().removeCamera(*this); }

namespace {
float aspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
// A screen point in [-1, 1] on both axes.
Vec2 normalised(float x, float y) {
  // At a width of 800, x = 600 gives 2 * 600 / 800 - 1 = 0.5.
  return {2.0f * x / static_cast<float>(Screen::width()) - 1.0f,
          2.0f * y / static_cast<float>(Screen::height()) - 1.0f};
}
// Half the view's height: in world units for an orthographic camera, per unit of depth otherwise.
float halfHeight(const Camera& c) {
  return c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * math::kDegToRad);
}
}  // namespace

Ray Camera::screenPointToRay(Vec2 p) const {
  Vec2 n = normalised(p.x, p.y);
  float h = halfHeight(*this);
  const Transform& t = transform();
  Vec3 across = t.right() * (n.x * h * aspect()) + t.up() * (n.y * h);
  // Orthographic rays are parallel: the screen point shifts the origin, not the direction.
  if (orthographic) return {t.position() + across + t.forward() * nearClipPlane, t.forward()};
  Vec3 dir = (t.forward() + across).normalized();
  // A slanted ray travels further to reach the near plane: 60 degrees off the axis the dot is 0.5,
  // so it starts at twice nearClipPlane.
  float toNear = nearClipPlane / Vec3::dot(dir, t.forward());
  return {t.position() + dir * toNear, dir};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 local = transform().inverseTransformDirection(world - transform().position());
  float h = halfHeight(*this);
  float perDepth = orthographic ? 1.0f : local.z;
  // In perspective, a point level with the camera has no projection and would divide by zero. One
  // behind it still gets an x and y, mirrored, so the negative z has to be checked.
  if (std::fabs(perDepth) < 1e-6f) return {0, 0, local.z};
  float nx = local.x / (perDepth * h * aspect()), ny = local.y / (perDepth * h);
  return {(nx + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
          (ny + 1.0f) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
  Vec2 n = normalised(s.x, s.y);
  // s.z is the depth along the view, as worldToScreenPoint returns it; in perspective a depth of 0
  // gives the camera's own position.
  float h = halfHeight(*this) * (orthographic ? 1.0f : s.z);
  return transform().transformDirection({n.x * h * aspect(), n.y * h, s.z}) + transform().position();
}

void Camera::reflect(Reflect<Camera>& r) {
  AW_FIELDS(fieldOfView, nearClipPlane, farClipPlane, depth, orthographic, orthographicSize, cullingMask,
            targetTexture);
}

}  // namespace aw
