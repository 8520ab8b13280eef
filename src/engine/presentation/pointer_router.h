// Delivers pointer clicks to widgets: a press and a release over the same widget, the topmost
// under the pointer, press it. Later objects of the scene's hierarchy lie on top of earlier ones.
#pragma once

#include "engine/engine_system.h"
#include "platform/widgets.h"

namespace aw {

class PointerRouter : public EngineSystem {
 public:
  void input() override;
  // The topmost active widget with a RectTransform whose rectangle holds the point, or null.
  static Selectable* hit(Vec2 screenPoint);

 private:
  Ref<Selectable> pressed_;
};

}  // namespace aw
