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

// Scene data writes the presentation enumerations as numbers; a number outside [first, last]
// is reported with the accepted `values` and leaves `out` as it was.
void readEnumNumber(ContentReader& r, int& out, int first, int last, const char* values);

// The field reader of such an enumeration: FieldTraits<E> derives from it and names kValues.
template <class E, int First, int Last>
struct NumberedEnum {
  static void read(ContentReader& r, E& v) {
    int n = static_cast<int>(v);
    readEnumNumber(r, n, First, Last, FieldTraits<E>::kValues);
    v = static_cast<E>(n);
  }
};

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

  static void reflect(Reflect<Material>& r);
};

class Camera : public Behaviour {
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
  static void reflect(Reflect<Camera>& r);
};

enum class LightType { Directional = 0, Point = 1, Spot = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
template <>
struct FieldTraits<LightType> : NumberedEnum<LightType, 0, 2> {
  static constexpr const char* kValues = "0 Directional, 1 Point, 2 Spot";
};
template <>
struct FieldTraits<LightShadows> : NumberedEnum<LightShadows, 0, 2> {
  static constexpr const char* kValues = "0 None, 1 Hard, 2 Soft";
};

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color;
  float intensity = 1;
  float range = 10;
  LightShadows shadows = LightShadows::None;

  static void reflect(Reflect<Light>& r);
};

// Base of everything that draws itself in the world; switched off with setEnabled(false).
class Renderer : public Component {
 public:
  // The material asset, shared with every renderer that names it.
  const Material* sharedMaterial() const { return shared_; }
  void setSharedMaterial(const Material* material);
  // This renderer's own copy of its material, made on first use; changes stay on this renderer.
  Material& material();
  // What it draws with: its own copy once made, else the shared asset (null when it has none).
  const Material* drawnMaterial() const { return own_ ? &*own_ : shared_; }

  static void reflect(Reflect<Renderer>& r);

 protected:
  Renderer() = default;

 private:
  const Material* shared_ = nullptr;
  std::optional<Material> own_;
};

class MeshRenderer : public Renderer {};
class TrailRenderer : public Renderer {};
class LineRenderer : public Renderer {};

// The platform's own fog-mode numbers.
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
template <>
struct FieldTraits<FogMode> : NumberedEnum<FogMode, 1, 3> {
  static constexpr const char* kValues = "1 Linear, 2 Exponential, 3 ExponentialSquared";
};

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
 public:
  void onAwake() override;
  static void reflect(Reflect<SceneRenderSettings>& r);
};

// The immediate-mode GUI: draws made by behaviours during onGUI, which runs once per frame
// after the cameras have rendered. Rectangles are in pixels with the origin at the top left.
namespace Gui {
// Paints a texture, a material, or a texture through a material; at least one of the two.
void drawTexture(Rect rect, const Picture* texture, const Material* material = nullptr);
void label(Rect rect, std::string_view text);
}  // namespace Gui

}  // namespace aw
