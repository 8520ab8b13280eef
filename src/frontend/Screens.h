// What the player sees of the front end, for the trace: the screen on show and the dialogs.
#pragma once

#include <string_view>

#include "platform/scene.h"

namespace aw {

// Traces the screen now on show ("screen").
void traceScreen(std::string_view name);
// Switches a screen on and traces it.
void showScreen(const Ref<SceneObject>& screen, std::string_view name);
// Traces a dialog opening or closing ("dialog").
void traceDialog(std::string_view name, bool open);
// Toggles a dialog's tween panel and traces which way it goes; nothing without a panel.
void toggleDialog(const Ref<SceneObject>& panel, std::string_view name);

}  // namespace aw
