#include <cmath>

#include "engine/engine.h"
#include "engine/presentation/screen_state.h"
#include "platform/reflection.h"
#include "platform/rendering.h"

namespace aw {

namespace Screen {
int width() { return Engine::current().system<ScreenState>().width; }
int height() { return Engine::current().system<ScreenState>().height; }
bool fullScreen() { return Engine::current().system<ScreenState>().fullScreen; }
void setResolution(int width, int height, bool fullScreen) {
  ScreenState& s = Engine::current().system<ScreenState>();
  if (width <= 0 || height <= 0) return;
  s.width = width;
  s.height = height;
  s.fullScreen = fullScreen;
  Engine::current().trace().write("resolution", {{"width", width}, {"height", height}, {"fullScreen", fullScreen}});
}
}  // namespace Screen

Camera* Camera::main() {
  for (auto& o : Engine::current().objects())
    if (o->activeInHierarchy() && o->compareTag("MainCamera"))
      if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c;
  return nullptr;
}

namespace {
float halfHeight(float fov) { return std::tan(fov * 0.5f * math::kDegToRad); }
float aspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
}  // namespace

Ray Camera::screenPointToRay(Vec2 p) const {
  float nx = 2.0f * p.x / static_cast<float>(Screen::width()) - 1.0f;
  float ny = 2.0f * p.y / static_cast<float>(Screen::height()) - 1.0f;
  float h = halfHeight(fieldOfView);
  const Transform& t = transform();
  Vec3 dir = (t.forward() + t.right() * (nx * h * aspect()) + t.up() * (ny * h)).normalized();
  float toNear = nearClipPlane / Vec3::dot(dir, t.forward());
  return {t.position() + dir * toNear, dir};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 local = transform().inverseTransformDirection(world - transform().position());
  float h = halfHeight(fieldOfView);
  if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
  float nx = local.x / (local.z * h * aspect()), ny = local.y / (local.z * h);
  return {(nx + 1.0f) * 0.5f * static_cast<float>(Screen::width()), (ny + 1.0f) * 0.5f * static_cast<float>(Screen::height()),
          local.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
  float nx = 2.0f * s.x / static_cast<float>(Screen::width()) - 1.0f;
  float ny = 2.0f * s.y / static_cast<float>(Screen::height()) - 1.0f;
  float h = halfHeight(fieldOfView);
  return transform().transformDirection({nx * h * aspect() * s.z, ny * h * s.z, s.z}) + transform().position();
}

void Camera::reflect(Reflect<Camera>& r) {
  r.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth);
}

}  // namespace aw
