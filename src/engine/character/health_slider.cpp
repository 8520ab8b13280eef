/*
 * Holds a health value that damage lowers to no less than 0, and scales the fill's x to match: 25
 * of 100 gives 0.25.
 */
#include <algorithm>

#include "platform/character.h"

namespace aw {

void HealthSlider::awake() { value = maxValue; }

void HealthSlider::damage(float amount) {
  value = std::max(0.0f, value - amount);
  if (SceneObject* f = fill.get()) {
    Vec3 scale = f->transform().localScale();
    scale.x = maxValue > 0 ? value / maxValue : 0;
    f->transform().setLocalScale(scale);
  }
}

void HealthSlider::reflect(Reflect<HealthSlider>& r) { AW_FIELDS(maxValue, fill); }

}  // namespace aw
