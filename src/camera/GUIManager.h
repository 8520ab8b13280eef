// Paints the minimap: the minimap camera's render target, through its material, in the screen's
// upper right corner (0.8 w, 0.05 h, 0.18 w × 0.28 h, from the top left) on every GUI pass.
#pragma once

#include "platform/reflection.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace aw {

class GUIManager : public Behaviour {
  AW_TYPE(GUIManager, Behaviour)
 public:
  const Picture* MiniMapTexture = nullptr;
  const Material* MiniMapMaterial = nullptr;
  int offset = 10;  // kept for scene data; the map's place does not depend on it

  // Where the map is painted on a screen of the given size, in GUI coordinates (origin top left).
  static Rect mapRect(float screenWidth, float screenHeight);

  void start() override;
  void onGUI() override;
};

}  // namespace aw
