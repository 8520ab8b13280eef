/*
 * Collects window events between frames and hands them out as stamped actions. Axis keys are kept
 * only as a set of held scancodes, which take() compares with the values it last sent, while other
 * keys and the pointer are queued in the order they came. One pointer exists at a time, owned by
 * the mouse or by one finger. handle() runs for each event and take() once a frame; timelineText()
 * writes such actions out as JSON.
 */
#include "viewer/input_mapper.h"

#include <SDL.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/input.h"

namespace aw::viewer {

bool InputMapper::handle(const SDL_Event& e, const ScreenView& view) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Scancodes name a key's place on the keyboard, so the W/A/S/D block stays in place on other
      // layouts.
      int code = e.key.keysym.scancode;
      bool down = e.type == SDL_KEYDOWN;
      if (code == SDL_SCANCODE_ESCAPE) {
        // Key repeats add no action, yet the event still counts as handled.
        if (down && !e.key.repeat) events_.push_back({0, InputAction::Kind::Back, {}, 0, {}});
        return true;
      }
      static const std::map<int, int> kKeys = {{SDL_SCANCODE_RETURN, KeyCode::Return},
                                               {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
                                               {SDL_SCANCODE_RCTRL, KeyCode::RightControl}};
      if (auto key = kKeys.find(code); key != kKeys.end()) {
        if (!e.key.repeat) {
          InputAction a{0, down ? InputAction::Kind::KeyDown : InputAction::Kind::KeyUp, {}, 0, {}};
          a.key = key->second;
          events_.push_back(a);
        }
        return true;
      }
      static const std::set<int> kAxisKeys = {SDL_SCANCODE_W,    SDL_SCANCODE_A,    SDL_SCANCODE_S,
                                              SDL_SCANCODE_D,    SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN,
                                              SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};
      if (!kAxisKeys.count(code)) return false;
      // Nothing is queued here: take() works out the axis from the set, and a repeated key down
      // leaves the set as it was.
      if (down)
        keys_.insert(code);
      else
        keys_.erase(code);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches come as finger events; the mouse events SDL makes of them are left out.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A press is refused while the pointer is already down or when it falls outside the game's
        // picture.
        if (pointerDown_ || !view.contains(at)) return false;
        finger_ = -1;
        pointer(InputAction::Kind::PointerDown, view.toScreen(at));
      } else {
        // The release is taken even outside the picture, or the pointer would stay down after
        // sliding off. A finger's pointer is not let go by the mouse.
        if (!pointerDown_ || finger_ != -1) return false;
        pointer(InputAction::Kind::PointerUp, view.toScreen(at));
      }
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide is
      // 400.
      Vec2 at{e.tfinger.x * view.window.x, e.tfinger.y * view.window.y};
      if (e.type == SDL_FINGERDOWN) {
        if (pointerDown_ || !view.contains(at)) return false;
        finger_ = static_cast<long long>(e.tfinger.fingerId);
        pointer(InputAction::Kind::PointerDown, view.toScreen(at));
      } else {
        if (!pointerDown_ || finger_ != static_cast<long long>(e.tfinger.fingerId)) return false;
        pointer(InputAction::Kind::PointerUp, view.toScreen(at));
      }
      return true;
    }
    default: return false;
  }
}

// Whole screen pixels: the timeline file holds what the game was given.
void InputMapper::pointer(InputAction::Kind kind, Vec2 screen) {
  // Any kind but PointerDown marks the pointer as up, so this suits presses and releases only.
  pointerDown_ = kind == InputAction::Kind::PointerDown;
  pointerAt_ = {std::round(screen.x), std::round(screen.y)};
  // The time 0 is a placeholder that take() overwrites.
  events_.push_back({0, kind, {}, 0, pointerAt_});
}

// Clearing the set sends nothing by itself; the next take() sees the axes back at 0 and sends
// their releases. The pointer is released where it was last recorded, as no new position is known.
void InputMapper::releaseAll() {
  keys_.clear();
  if (pointerDown_) pointer(InputAction::Kind::PointerUp, pointerAt_);
}

float InputMapper::axis(int positive, int altPositive, int negative, int altNegative) const {
  // Two keys for one direction count once, and opposite directions cancel: D with the right arrow
  // gives 1, D with A gives 0.
  auto held = [&](int a, int b) { return keys_.count(a) || keys_.count(b) ? 1.0f : 0.0f; };
  return held(positive, altPositive) - held(negative, altNegative);
}

std::vector<InputAction> InputMapper::take(double at) {
  std::vector<InputAction> out;
  const std::pair<const char*, float> axes[] = {
      {"Horizontal", axis(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_LEFT)},
      {"Vertical", axis(SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_S, SDL_SCANCODE_DOWN)}};
  for (auto [name, value] : axes) {
    // A new entry starts at 0, so an untouched axis sends nothing. Going straight from W to S
    // sends a single Hold of -1 with no Release between, and a key pressed and let go between two
    // calls leaves no trace.
    float& sent = sent_[name];
    if (value == sent) continue;
    sent = value;
    out.push_back({at, value != 0 ? InputAction::Kind::Hold : InputAction::Kind::Release, name, value, {}});
  }
  // One pointer change a frame: the game sees where the pointer went down before it goes up.
  std::size_t taken = 0;
  // Stops at the second pointer change and keeps the order, so keys queued behind it wait too.
  // KeyDown, PointerDown, PointerUp, KeyUp come out as the first two in one call and the last two
  // in the next.
  for (bool pointerTaken = false; taken < events_.size(); ++taken) {
    InputAction::Kind kind = events_[taken].kind;
    bool pointer =
        kind != InputAction::Kind::Back && kind != InputAction::Kind::KeyDown && kind != InputAction::Kind::KeyUp;
    if (pointer && pointerTaken) break;
    pointerTaken = pointerTaken || pointer;
    events_[taken].at = at;
    out.push_back(events_[taken]);
  }
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(taken));
  return out;
}

std::string timelineText(const std::vector<InputAction>& actions) {
  std::string text = "[";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const InputAction& a = actions[i];
    // The ordered variant writes the members in the order they are set, so "at" comes first on
    // each line.
    nlohmann::ordered_json e;
    e["at"] = a.at;
    switch (a.kind) {
      case InputAction::Kind::Press:
        e["action"] = "press";
        e["button"] = a.name;
        break;
      case InputAction::Kind::Hold:
        e["action"] = "hold";
        e["axis"] = a.name;
        e["value"] = a.value;
        break;
      case InputAction::Kind::Release:
        e["action"] = "release";
        e["axis"] = a.name;
        break;
      case InputAction::Kind::Back: e["action"] = "back"; break;
      case InputAction::Kind::KeyDown:
      case InputAction::Kind::KeyUp:
        e["action"] = a.kind == InputAction::Kind::KeyDown ? "keyDown" : "keyUp";
        // Actions carry the key's code and the file its name; a code without a name leaves "key"
        // out.
        for (auto& [name, code] : keyNames())
          if (code == a.key) e["key"] = name;
        break;
      case InputAction::Kind::PointerDown:
      case InputAction::Kind::PointerMove:
      case InputAction::Kind::PointerUp:
        e["action"] = a.kind == InputAction::Kind::PointerDown   ? "pointerDown"
                      : a.kind == InputAction::Kind::PointerMove ? "pointerMove"
                                                                 : "pointerUp";
        e["x"] = a.point.x;
        e["y"] = a.point.y;
        break;
    }
    text += (i ? ",\n  " : "\n  ") + e.dump();
  }
  // An empty list gives "[]", so the text is valid JSON either way.
  return text + (actions.empty() ? "]\n" : "\n]\n");
}

}  // namespace aw::viewer
