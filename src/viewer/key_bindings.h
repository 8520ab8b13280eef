// Keys bound to the on-screen buttons: a key going down presses the first of its buttons that is
// shown and can be pressed; going up, the first of its release buttons (a control held down, as
// firing is, stops so). Gamepad buttons press the keys they stand for. The defaults can be
// changed by `keys.json` in the data folder (docs/viewer.md).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace aw::viewer {

struct KeyBinding {
  std::vector<std::string> down;  // button names, pressed when the key goes down
  std::vector<std::string> up;    // pressed when it goes up, if the down press found a button
};

// By SDL scancode.
using KeyBindings = std::map<int, KeyBinding>;

KeyBindings defaultKeyBindings();

// Reads `keys.json` over `bindings`: each entry names a key as SDL names it ("J", "Space",
// "Left Shift") and gives its buttons, or null to unbind it. On an error `bindings` is left as
// it was and `error` names the line.
bool readKeyBindings(const std::string& text, KeyBindings& bindings, std::string& error);

// The key a gamepad button (SDL_GameControllerButton) or trigger (SDL_GameControllerAxis) presses,
// or 0.
int keyOfPadButton(int button);
int keyOfPadTrigger(int axis);

// The short text of a key cap ("J", "Space", "Tab") and of the gamepad button standing for it
// ("A", "LB"; empty when none does).
std::string keyCapText(int scancode);
std::string padGlyphText(int scancode);

}  // namespace aw::viewer
