/*
 * Changes the global fog settings around one camera's render, in onPreRender and onPostRender
 * pairs. FogDensity saves the switch, colour, density and mode and writes them back afterwards,
 * while DisableFog saves nothing and sets the switch to a fixed value. Modes go through sameName,
 * because the two enumerations are matched by name and their numbers may differ.
 */
#include "camera/FogDensity.h"

#include <optional>

#include "platform/rendering.h"

namespace aw {

namespace {
// The member of `To` named like `value`; none when `value` is outside its own enumeration or `To`
// has no member of that name.
template <class To, class From>
std::optional<To> sameName(From value) {
  const char* name = enumTable<From>().memberName(static_cast<int>(value));
  std::optional<int> n = name ? enumTable<To>().valueOf(name) : std::nullopt;
  return n ? std::optional<To>(static_cast<To>(*n)) : std::nullopt;
}

void setFogMode(FogDensity::FogModes mode) {
  // A mode without a namesake leaves the global mode as it is.
  if (auto m = sameName<FogMode>(mode)) RenderSettings::setFogMode(*m);
}
}  // namespace

void FogDensity::onPreRender() {
  previousFog = RenderSettings::fog();
  previousFogColor = RenderSettings::fogColor();
  previousFogDensity = RenderSettings::fogDensity();
  if (auto m = sameName<FogModes>(RenderSettings::fogMode())) previousFogMode = *m;
  // Comes after the saving, because onPostRender writes the saved values back whether `fog` is set
  // or not.
  if (!fog) return;
  RenderSettings::setFog(true);
  RenderSettings::setFogColor(fogColor);
  RenderSettings::setFogDensity(fogDensity);
  setFogMode(fogMode);
}

void FogDensity::onPostRender() {
  RenderSettings::setFog(previousFog);
  RenderSettings::setFogColor(previousFogColor);
  RenderSettings::setFogDensity(previousFogDensity);
  setFogMode(previousFogMode);
}

void FogDensity::reflect(Reflect<FogDensity>& r) { AW_FIELDS(fog, fogColor, fogDensity, fogMode); }

void DisableFog::onPreRender() { RenderSettings::setFog(false); }
void DisableFog::onPostRender() { RenderSettings::setFog(FogInScene); }

void DisableFog::reflect(Reflect<DisableFog>& r) { AW_FIELDS(FogInScene); }

}  // namespace aw
