/*
 * Switches screens and dialogs and reports each change to the trace.
 */
#include "frontend/Screens.h"

#include "platform/trace.h"
#include "platform/tween.h"

namespace aw {

void traceScreen(std::string_view name) { Trace::event("screen", {{"name", name}}); }

// Turns on this screen alone; switching the previous one off is left to the caller.
void showScreen(const Ref<SceneObject>& screen, std::string_view name) {
  setActive(screen, true);
  traceScreen(name);
}

void traceDialog(std::string_view name, bool open) { Trace::event("dialog", {{"name", name}, {"open", open}}); }

void toggleDialog(const Ref<SceneObject>& panel, std::string_view name) {
  TweenPanel* tween = componentOf<TweenPanel>(panel);
  if (!tween) return;
  tween->toggle();
  // Read after the toggle, so that the trace gets the new state.
  traceDialog(name, tween->isOpen());
}

}  // namespace aw
