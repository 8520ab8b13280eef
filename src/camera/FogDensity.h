// Per-camera fog. FogDensity gives its camera its own fog: it saves the global fog before the
// camera renders, applies its own when `fog` is set, and puts the saved fog back after the render,
// so other cameras keep the scene's. DisableFog renders its camera without fog and then sets the
// global fog switch to `FogInScene`.
#pragma once

#include "platform/maths.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class FogDensity : public Behaviour {
  AW_TYPE(FogDensity, Behaviour)
 public:
  // Its own numbering; mapped to the platform's fog modes by name, both ways.
  AW_ENUM(FogModes, 0, Exponential, ExponentialSquared, Linear)

  bool fog = false;
  Color fogColor;
  float fogDensity = 0;
  FogModes fogMode = FogModes::Exponential;
  // The global settings saved before this camera renders.
  bool previousFog = false;
  Color previousFogColor;
  float previousFogDensity = 0;
  FogModes previousFogMode = FogModes::Exponential;

  void onPreRender() override;
  void onPostRender() override;
};

class DisableFog : public Behaviour {
  AW_TYPE(DisableFog, Behaviour)
 public:
  bool FogInScene = false;  // the global fog switch after this camera has rendered

  void onPreRender() override;
  void onPostRender() override;
};

}  // namespace aw
