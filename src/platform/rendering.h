// Rendering state: the screen and cursor, pictures and materials, cameras, lights, renderers,
// the global fog and ambient light, and the immediate-mode GUI pass. Headless, nothing is drawn:
// the state is kept and every camera render and GUI draw is recorded per frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

namespace Screen {
int width();   // pixels; 1024 until a resolution is set
int height();  // 576
bool fullScreen();
void setResolution(int width, int height, bool fullScreen);
}  // namespace Screen

namespace Cursor {
bool visible();  // true until hidden
void setVisible(bool visible);
}  // namespace Cursor

// A named picture (asset kind "images"): widget pictures, material textures, render targets.
struct Picture : Asset {
  static void reflect(Reflect<Picture>&) {}
};

// A named material (asset kind "materials"). Renderers share the asset until they ask for their
// own copy (Renderer::material).
struct Material : Asset {
  std::string shader = "Standard";
  Color color;
  const Picture* texture = nullptr;
  Vec2 textureOffset;

  AW_RECORD(Material)
};

class Camera : public Behaviour {
  AW_TYPE(Camera, Behaviour)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;  // cameras render in increasing depth
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  LayerMask cullingMask{Layers::kAll};
  const Picture* targetTexture = nullptr;  // null: the screen

  // The enabled camera on an active object tagged "MainCamera" (the first enabled), or null.
  static Camera* main();

  // Screen points are in pixels with the origin at the bottom left.
  Ray screenPointToRay(Vec2 screenPoint) const;
  // x, y in pixels; z is the distance in front of the camera.
  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;

  void onEnable() override;
  void onDisable() override;
};

AW_NAMESPACE_ENUM(LightType, 0, Directional, Point, Spot)
AW_NAMESPACE_ENUM(LightShadows, 0, None, Hard, Soft)

class Light : public Component {
  AW_TYPE(Light, Component)
 public:
  LightType type = LightType::Directional;
  Color color;
  float intensity = 1;
  float range = 10;
  LightShadows shadows = LightShadows::None;
};

// Base of everything that draws itself in the world; switched off with setEnabled(false).
class Renderer : public Component {
  AW_TYPE(Renderer, Component)
 public:
  // The material asset, shared with every renderer that names it.
  const Material* sharedMaterial() const { return shared_; }
  void setSharedMaterial(const Material* material);
  // This renderer's own copy of its material, made on first use; changes stay on this renderer.
  Material& material();
  // What it draws with: its own copy once made, else the shared asset (null when it has none).
  const Material* drawnMaterial() const { return own_ ? &*own_ : shared_; }

  // The model it draws, by name: models/NAME.glb in the content folder (docs/models.md); empty
  // for its object's collider shapes. Only the viewer reads the file.
  std::string model;

 protected:
  Renderer() = default;

 private:
  const Material* shared_ = nullptr;
  std::optional<Material> own_;
};

class MeshRenderer : public Renderer {};
class TrailRenderer : public Renderer {};
class LineRenderer : public Renderer {};

// A picture drawn in the world at its object's transform: markers over characters, the radar's
// blips, effects.
class SpriteRenderer : public Renderer {
  AW_TYPE(SpriteRenderer, Renderer)
 public:
  const Picture* sprite = nullptr;
  Color color;
};

// The platform's own fog-mode numbers.
AW_NAMESPACE_ENUM(FogMode, 1, Linear, Exponential, ExponentialSquared)

// The values of the global render settings; a scene starts with these defaults.
struct RenderEnvironment {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
};

// The global render settings, read by every camera when it renders.
namespace RenderSettings {
bool fog();
void setFog(bool on);
Color fogColor();
void setFogColor(Color c);
FogMode fogMode();
void setFogMode(FogMode mode);  // a number outside the three is an error and changes nothing
float fogDensity();
void setFogDensity(float density);
Color ambientLight();
void setAmbientLight(Color c);
}  // namespace RenderSettings

// Scene data: the scene's own render settings, applied when the component awakes. A scene load
// restores the defaults unless the settings change while the scene loads (here, or in any
// awake or onEnable).
class SceneRenderSettings : public Component, public RenderEnvironment {
  AW_TYPE(SceneRenderSettings, Component)
 public:
  void awake() override;
};

// The immediate-mode GUI: draws made by behaviours during onGUI, which runs once per frame
// after the cameras have rendered. Rectangles are in pixels with the origin at the top left.
namespace Gui {
// Paints a texture, a material, or a texture through a material; at least one of the two.
void drawTexture(Rect rect, const Picture* texture, const Material* material = nullptr);
void label(Rect rect, std::string_view text);
}  // namespace Gui

}  // namespace aw
