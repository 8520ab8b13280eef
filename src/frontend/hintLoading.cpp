#include "frontend/hintLoading.h"

#include "platform/random.h"
#include "platform/time.h"
#include "platform/widgets.h"

namespace aw {

Routine hintLoading::ShowHints() {
  int count = static_cast<int>(hints.size());
  // An index already past the end stays past it (and is reset below) rather than overflowing.
  if (isLinear)
    hintsIndex = hintsIndex < count ? hintsIndex + 1 : count;
  else
    hintsIndex = Random::range(0, count);
  // Loading screens over a frozen mission still rotate.
  if (Time::timeScale() != 0)
    co_await waitSeconds(3);
  else
    co_await waitRealSeconds(3);
  // A negative index (scene data) counts as past the end rather than reading before the list.
  if (hintsIndex >= 0 && hintsIndex < count) {
    if (Text* t = componentOf<Text>(hint_text)) t->setText(hints[static_cast<std::size_t>(hintsIndex)]);
  } else {
    hintsIndex = -1;
  }
  startRoutine("ShowHints");
}

void hintLoading::startOn(const Ref<SceneObject>& loadingScreen) {
  Transform* hints = loadingScreen ? loadingScreen->transform().find("hints") : nullptr;
  if (hintLoading* rotator = hints ? hints->object().getComponent<hintLoading>() : nullptr)
    rotator->startRoutine("ShowHints");
}

void hintLoading::reflect(Reflect<hintLoading>& r) {
  AW_FIELDS(hints, hint_text, hintsIndex, isLinear);
  AW_ROUTINES(ShowHints);
}

}  // namespace aw
