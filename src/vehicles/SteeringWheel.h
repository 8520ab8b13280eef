// The on-screen steering wheel of the car controls.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace aw {

// On the wheel picture: a pointer pressed on it turns it around its centre; let go, it springs
// back to straight.
class SteeringWheel : public Behaviour, public PointerDragHandler {
  AW_TYPE(SteeringWheel, Behaviour)
 public:
  Ref<SceneObject> UI_Element;  // the wheel picture; its rectangle is the wheel
  Ref<RectTransform> rectT;
  Vec2 centerPoint;
  float maximumSteeringAngle = 200;
  float wheelReleasedSpeed = 200;
  float wheelAngle = 0;  // degrees, positive turns right
  float wheelPrevAngle = 0;
  bool wheelBeingHeld = false;

  // wheelAngle / maximumSteeringAngle, -1 to 1; 0 for a wheel that cannot turn.
  float GetClampedValue() const;
  float GetAngle() const { return wheelAngle; }
  void PressEvent(Vec2 pointer);
  void DragEvent(Vec2 pointer);
  void ReleaseEvent(Vec2 pointer);

  void start() override;
  void update() override;
  void onWidgetDown(Vec2 p) override { PressEvent(p); }
  void onWidgetDrag(Vec2 p) override { DragEvent(p); }
  void onWidgetUp(Vec2 p) override { ReleaseEvent(p); }

 private:
  // The unsigned angle, 0 to 180 degrees, between the screen's up and the pointer seen from the
  // centre.
  float pointerAngle(Vec2 pointer) const;
  float limit() const;
};

}  // namespace aw
