/*
 * Paints the minimap on the GUI pass, in a rectangle that scales with the screen.
 */
#include "camera/GUIManager.h"

#include "platform/log.h"

namespace aw {

void GUIManager::start() {
  if (!MiniMapTexture && !MiniMapMaterial)
    Log::fieldWarning(*this, "MiniMapTexture", "is not set, nor MiniMapMaterial: no map is painted");
}

void GUIManager::onGUI() {
  if (!MiniMapTexture && !MiniMapMaterial) return;
  Gui::drawTexture(mapRect(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), MiniMapTexture,
                   MiniMapMaterial);
}

// A 1000 by 500 screen gives x 800, y 25, width 180 and height 140, leaving 20 pixels free on the
// right.
Rect GUIManager::mapRect(float w, float h) { return {0.8f * w, 0.05f * h, 0.18f * w, 0.28f * h}; }

void GUIManager::reflect(Reflect<GUIManager>& r) { AW_FIELDS(MiniMapTexture, MiniMapMaterial, offset); }

}  // namespace aw
