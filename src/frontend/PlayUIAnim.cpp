/*
 * PlayAnim flips the TweenPanel on its own object at once; without one it does nothing.
 */
#include "frontend/PlayUIAnim.h"

#include "platform/tween.h"

namespace aw {

void PlayUIAnim::PlayAnim() {
  if (TweenPanel* panel = getComponent<TweenPanel>()) panel->toggle();
}

void PlayUIAnim::reflect(Reflect<PlayUIAnim>& r) {
  AW_FIELDS(delay);
  AW_OPS(PlayAnim);
}

}  // namespace aw
