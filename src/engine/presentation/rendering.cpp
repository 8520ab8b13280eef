// Materials, lights, renderers and the scene's render settings as scene data.
#include "platform/rendering.h"

namespace aw {

void readEnumNumber(ContentReader& r, int& out, int first, int last, const char* values) {
  if (!r.expect(ContentReader::Kind::Int)) return;
  long long n = r.integer();
  if (n < first || n > last) {
    r.error("expected one of " + std::string(values) + ", found " + std::to_string(n));
    return;
  }
  out = static_cast<int>(n);
}

void Material::reflect(Reflect<Material>& r) {
  r.field("shader", &Material::shader)
      .field("color", &Material::color)
      .field("texture", &Material::texture)
      .field("textureOffset", &Material::textureOffset);
}

void Light::reflect(Reflect<Light>& r) {
  r.field("lightType", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("shadows", &Light::shadows);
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

void Renderer::reflect(Reflect<Renderer>& r) { r.property("material", &Renderer::setSharedMaterial); }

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
