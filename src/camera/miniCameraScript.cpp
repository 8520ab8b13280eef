/*
 * Follows a target by copying its world x and z in lateUpdate, while height and rotation stay the
 * object's own.
 */
#include "camera/miniCameraScript.h"

namespace aw {

void miniCameraScript::reflect(Reflect<miniCameraScript>& r) {
  AW_FIELDS(MiniMapTarget);
  r.field("transform", &miniCameraScript::transform_);
}

void miniCameraScript::awake() {
  transform_ = &object();
  const Transform& t = transform();
  home_ = {t.parent() ? &t.parent()->object() : nullptr, t.localPosition(), t.localRotation()};
}

void miniCameraScript::lateUpdate() {
  if (!MiniMapTarget || !transform_) return;
  Transform& own = transform_->transform();
  Vec3 target = MiniMapTarget->transform().position();
  // From (0, 50, 0), a target at (3, 1, 7) moves it to (3, 50, 7).
  own.setPosition({target.x, own.position().y, target.z});
}

}  // namespace aw
