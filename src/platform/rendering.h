// Rendering state: the screen and cameras. (Lights, renderers, materials, fog and the GUI pass
// join this header.)
#pragma once

#include "platform/maths.h"
#include "platform/scene.h"

namespace aw {

namespace Screen {
int width();   // pixels; 1024 until a resolution is set
int height();  // 576
bool fullScreen();
void setResolution(int width, int height, bool fullScreen);
}  // namespace Screen

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;

  // The enabled camera on the active object tagged "MainCamera", or null.
  static Camera* main();

  // Screen points are in pixels with the origin at the bottom left.
  Ray screenPointToRay(Vec2 screenPoint) const;
  // x, y in pixels; z is the distance in front of the camera.
  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;

  static void reflect(Reflect<Camera>& r);
};

}  // namespace aw
