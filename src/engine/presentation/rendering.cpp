// Materials, lights, renderers and the scene's render settings as scene data.
#include "platform/rendering.h"

namespace aw {

void Material::reflect(Reflect<Material>& r) { AW_FIELDS(shader, color, texture, textureOffset); }

// The component's own "type" key names it, so its light type is written "lightType".
void Light::reflect(Reflect<Light>& r) {
  r.field("lightType", &Light::type);
  AW_FIELDS(color, intensity, range, shadows);
}

void Renderer::setSharedMaterial(const Material* material) {
  shared_ = material;
  own_.reset();
}

Material& Renderer::material() {
  if (!own_) {
    own_ = shared_ ? *shared_ : Material{};
    own_->name = (shared_ ? shared_->name : std::string("Default")) + " (" + object().path() + ")";
  }
  return *own_;
}

void Renderer::reflect(Reflect<Renderer>& r) {
  r.property("material", &Renderer::setSharedMaterial);
  AW_FIELDS(model);
}
void SpriteRenderer::reflect(Reflect<SpriteRenderer>& r) { AW_FIELDS(sprite, color); }

void SceneRenderSettings::reflect(Reflect<SceneRenderSettings>& r) {
  using S = SceneRenderSettings;
  using E = RenderEnvironment;
  r.field("fog", static_cast<bool S::*>(&E::fog))
      .field("fogColor", static_cast<Color S::*>(&E::fogColor))
      .field("fogMode", static_cast<FogMode S::*>(&E::fogMode))
      .field("fogDensity", static_cast<float S::*>(&E::fogDensity))
      .field("ambientLight", static_cast<Color S::*>(&E::ambientLight));
}

}  // namespace aw
