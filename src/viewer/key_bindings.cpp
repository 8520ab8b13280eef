/*
 * Decides which on-screen buttons a key presses, and lets a gamepad share the same table. Pad
 * buttons and triggers are first turned into keyboard scancodes, so a binding for a key also
 * serves the pad button that stands for it. The defaults are built in, and a JSON text can change
 * them key by key. The reverse lookups give the short texts shown on key caps.
 */
#include "viewer/key_bindings.h"

#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace aw::viewer {

namespace {

using nlohmann::json;

// One pad control, the key it stands for and its cap text.
struct PadKey {
  int button;  // SDL_GameControllerButton, or an axis (SDL_GameControllerAxis) past kTriggers
  int scancode;
  const char* glyph;
};
// Shifts trigger axes clear of the button numbers so that one table holds both.
constexpr int kTriggers = 1000;
// Keep each scancode in a single row: padGlyphText returns the first match.
const PadKey kPadKeys[] = {
    {SDL_CONTROLLER_BUTTON_A, SDL_SCANCODE_SPACE, "A"},
    {SDL_CONTROLLER_BUTTON_X, SDL_SCANCODE_J, "X"},
    {SDL_CONTROLLER_BUTTON_Y, SDL_SCANCODE_K, "Y"},
    {SDL_CONTROLLER_BUTTON_B, SDL_SCANCODE_E, "B"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_SCANCODE_Q, "LB"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_SCANCODE_R, "RB"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_SCANCODE_LSHIFT, "L3"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_SCANCODE_T, "R3"},
    {SDL_CONTROLLER_BUTTON_START, SDL_SCANCODE_P, "Start"},
    {SDL_CONTROLLER_BUTTON_BACK, SDL_SCANCODE_ESCAPE, "Back"},
    {SDL_CONTROLLER_BUTTON_GUIDE, SDL_SCANCODE_TAB, "Guide"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_SCANCODE_UP, "Up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_SCANCODE_DOWN, "Down"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_SCANCODE_LEFT, "Left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_SCANCODE_RIGHT, "Right"},
    {kTriggers + SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_SCANCODE_L, "RT"},
    {kTriggers + SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_SCANCODE_C, "LT"},
};

// The line of `text` at byte `at`, from 1.
std::size_t lineAt(const std::string& text, std::size_t at) {
  return 1 + static_cast<std::size_t>(
                 std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(at, text.size())), '\n'));
}

// The line on which the entry `"name":` stands.
std::size_t lineOfEntry(const std::string& text, const std::string& name) {
  std::size_t at = text.find(json(name).dump());
  return lineAt(text, at == std::string::npos ? 0 : at);
}

// An empty list is accepted and presses nothing; an empty name is not. On failure `out` may be
// partly filled, so the caller must drop it.
bool buttonNames(const json& v, std::vector<std::string>& out) {
  if (!v.is_array()) return false;
  out.clear();
  for (const json& name : v) {
    if (!name.is_string() || name.get<std::string>().empty()) return false;
    out.push_back(name.get<std::string>());
  }
  return true;
}

}  // namespace

// The first list is pressed when the key goes down, the second when it is let go. Each key here
// also has a row in kPadKeys, so a pad reaches all of them.
KeyBindings defaultKeyBindings() {
  return {
      {SDL_SCANCODE_J, {{"AttackButton", "MeleeAttackButton"}, {}}},
      {SDL_SCANCODE_K, {{"SpecialAttackButton"}, {}}},
      {SDL_SCANCODE_L, {{"FireButton", "ThrowButton"}, {"CeaseFireButton"}}},
      // Jumps in play, and answers the dialogs (also for the gamepad's A).
      {SDL_SCANCODE_SPACE, {{"JumpButton", "TutorialOkButton", "NextButton", "Next", "OK"}, {}}},
      {SDL_SCANCODE_C, {{"CrouchButton"}, {}}},
      {SDL_SCANCODE_E,
       {{"EnterCarDoor_UI", "ExitCarDoor_UI", "BuyButton", "LockPick_UI", "OpenSafeButton", "OpenCashBoxButton",
         "OpenFuseBoxButton", "OpenStrongBoxButton", "DeliverButton", "ActionButton"},
        {}}},
      {SDL_SCANCODE_Q, {{"SwitchMeleeButton"}, {}}},
      {SDL_SCANCODE_R, {{"SwitchGunButton"}, {}}},
      {SDL_SCANCODE_T, {{"SwitchThrowableButton"}, {}}},
      {SDL_SCANCODE_LSHIFT, {{"WalkRunButton"}, {}}},
      {SDL_SCANCODE_TAB, {{"InventoryButton", "InventoryCloseButton"}, {}}},
      {SDL_SCANCODE_P, {{"PauseButton", "ResumeButton"}, {}}},
  };
}

bool readKeyBindings(const std::string& text, KeyBindings& bindings, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // The parser counts bytes from 1, with 0 for no position, while lineAt takes an index from 0.
    error = "line " + std::to_string(lineAt(text, e.byte == 0 ? 0 : e.byte - 1)) + ": not valid JSON";
    return false;
  }
  if (!doc.is_object()) {
    error = "line 1: expected an object of keys, e.g. {\"J\": [\"AttackButton\"]}";
    return false;
  }
  // Edits go to a copy, so an error in a later entry leaves the caller's bindings untouched. Keys
  // the text does not mention keep their current binding.
  KeyBindings read = bindings;
  for (auto& [name, value] : doc.items()) {
    std::string where = "line " + std::to_string(lineOfEntry(text, name)) + ": ";
    SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) {
      error =
          where + "unknown key \"" + name + "\" (keys are named as SDL names them: \"J\", \"Space\", \"Left Shift\")";
      return false;
    }
    if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_F1 || code == SDL_SCANCODE_F11) {
      error = where + "\"" + name + "\" is the viewer's own key and cannot be bound";
      return false;
    }
    // Null removes a binding; for a key that has none this changes nothing.
    if (value.is_null()) {
      read.erase(code);
      continue;
    }
    KeyBinding b;
    // A plain list is short for "down" alone. In the object form "down" is required and other
    // fields are refused, so a misspelt "Up" is reported rather than ignored.
    bool ok = value.is_array()
                  ? buttonNames(value, b.down)
                  : value.is_object() && value.contains("down") &&
                        std::all_of(value.items().begin(), value.items().end(),
                                    [](const auto& f) { return f.key() == "down" || f.key() == "up"; }) &&
                        buttonNames(value["down"], b.down) && (!value.contains("up") || buttonNames(value["up"], b.up));
    if (!ok) {
      error = where + "\"" + name +
              "\" must be a list of button names, {\"down\": [...], \"up\": [...]}, or null to unbind it";
      return false;
    }
    // Replaces the whole entry: {"L": ["FireButton"]} also drops the default CeaseFireButton on
    // release.
    read[code] = std::move(b);
  }
  bindings = std::move(read);
  return true;
}

int keyOfPadButton(int button) {
  for (const PadKey& k : kPadKeys)
    if (k.button == button) return k.scancode;
  // 0 is SDL_SCANCODE_UNKNOWN: this control stands for no key.
  return 0;
}

// The right trigger is axis 5, so it is looked up as 1005 and gives L.
int keyOfPadTrigger(int axis) { return keyOfPadButton(kTriggers + axis); }

std::string keyCapText(int scancode) {
  // "Left Shift" reads as "Shift" on a small cap.
  std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  // The trailing space matters: the arrow keys, named just "Left" and "Right", keep their names.
  for (std::string side : {"Left ", "Right "})
    if (name.starts_with(side)) return name.substr(side.size());
  return name;
}

std::string padGlyphText(int scancode) {
  for (const PadKey& k : kPadKeys)
    if (k.scancode == scancode) return k.glyph;
  // An empty text tells the drawer to show no cap for this key.
  return {};
}

}  // namespace aw::viewer
