/*
 * Turns SDL events from keyboard, mouse, touch and gamepads into the game's input actions. handle
 * sorts each event: keys, pad buttons and triggers go through key, mouse and fingers through
 * pointerEvent, and both queue actions in events_. Sticks and held keys are kept as state instead,
 * from which take works out the axes. take is meant to be called once a frame; it stamps the time
 * on what it hands over and leaves later pointer changes queued. timelineText writes such actions
 * as JSON.
 */
#include "viewer/input_mapper.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/input.h"

namespace aw::viewer {

namespace {

constexpr float kPadDeadZone = 0.2f, kPadTriggerDown = 0.5f;
// Analogue axes reach the game in twentieths, so that a recording stays small.
constexpr float kAxisSteps = 20;

// Rounds to the nearest twentieth: 0.33 is 6.6 steps, becomes 7, and gives 0.35.
float stepped(float v) { return std::round(v * kAxisSteps) / kAxisSteps; }

// The keys that axis reads. They need no binding, so handle looks here to know them as the game's
// own.
const std::set<int> kAxisKeys = {SDL_SCANCODE_W,  SDL_SCANCODE_A,    SDL_SCANCODE_S,    SDL_SCANCODE_D,
                                 SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};

bool isPointer(InputAction::Kind k) {
  return k == InputAction::Kind::PointerDown || k == InputAction::Kind::PointerMove ||
         k == InputAction::Kind::PointerUp;
}

}  // namespace

// Closes the controllers opened in handle, so the mapper must go before SDL shuts down.
InputMapper::~InputMapper() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Queues one press at most: the first name that can be pressed now wins, so the order of names is
// their priority. Without a pressable function nothing is pressed.
void InputMapper::press(const std::vector<std::string>& names, const Pressable& pressable, bool* found) {
  for (const std::string& name : names)
    if (pressable && pressable(name)) {
      events_.push_back({0, InputAction::Kind::Press, name, 0, {}});
      if (found) *found = true;
      return;
    }
}

// Keys, pad buttons and triggers all end up here. Escape, Return and the Ctrl keys go straight to
// the queue; other codes are tracked in keys_, even unbound ones, because axis reads that set.
void InputMapper::key(int code, bool down, bool repeat, const Pressable& pressable) {
  if (repeat) return;
  if (code == SDL_SCANCODE_ESCAPE) {
    if (down) events_.push_back({0, InputAction::Kind::Back, {}, 0, {}});
    return;
  }
  static const std::map<int, int> kKeys = {{SDL_SCANCODE_RETURN, KeyCode::Return},
                                           {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
                                           {SDL_SCANCODE_RCTRL, KeyCode::RightControl}};
  if (auto k = kKeys.find(code); k != kKeys.end()) {
    InputAction a{0, down ? InputAction::Kind::KeyDown : InputAction::Kind::KeyUp, {}, 0, {}};
    a.key = k->second;
    events_.push_back(a);
    return;
  }
  // A key held by the keyboard and a gamepad button at once acts once.
  if (down ? !keys_.insert(code).second : !keys_.erase(code)) return;
  auto bound = bindings_.find(code);
  if (bound == bindings_.end()) return;
  if (down) {
    bool found = false;
    press(bound->second.down, pressable, &found);
    // Remembers that the key going down pressed something. Only then does letting it go press the
    // up names, so a key that found nothing to press stays silent on release too.
    if (found) pressedDown_.insert(code);
  } else if (pressedDown_.erase(code)) {
    press(bound->second.up, pressable);
  }
}

// Follows one contact at a time, either on a stick or as the game's pointer, and returns whether
// the event was used. The finger id ties later moves and the release to the contact that went
// down; others are turned away.
bool InputMapper::pointerEvent(InputAction::Kind kind, long long finger, Vec2 at, const ScreenView& view) {
  if (kind == InputAction::Kind::PointerDown) {
    if (stickFinger_ || pointerDown_ || !view.contains(at)) return false;
    for (const StickArea& s : sticks_)
      if ((at - s.centre).length() <= s.radius) {
        stickFinger_ = finger;
        held_ = s;
        // As a move, the touch falls through to the stick code below and sets the stick at once,
        // without waiting for the finger to travel.
        kind = InputAction::Kind::PointerMove;  // from here on it is the stick's
        break;
      }
    if (!stickFinger_) {
      finger_ = finger;
      pointer(kind, view.toScreen(at));
      return true;
    }
  }
  if (stickFinger_ && *stickFinger_ == finger) {
    // Offset in radii, with y turned to point up and the length limited to 1. For centre (100,
    // 100) and radius 50, a finger at (130, 60) gives (0.6, -0.8), hence (0.6, 0.8). The floor of
    // 1 avoids dividing by a zero radius. The finger may leave the circle and still steer.
    Vec2 d = (at - held_.centre) / std::max(held_.radius, 1.0f);
    d.y = -d.y;
    if (float l = d.length(); l > 1) d = d / l;
    stick_ = kind == InputAction::Kind::PointerUp ? Vec2{} : Vec2{stepped(d.x), stepped(d.y)};
    if (kind == InputAction::Kind::PointerUp) stickFinger_.reset();
    return true;
  }
  // A pointer that is not down has no moves for the game, so a hovering mouse is ignored here.
  if (!pointerDown_ || finger_ != finger) return false;
  pointer(kind, view.toScreen(at));
  return true;
}

// Returns whether the event was one the mapper deals with, so the caller can use the rest.
bool InputMapper::handle(const SDL_Event& e, const ScreenView& view, const Pressable& pressable) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int code = e.key.keysym.scancode;
      bool known = code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_LCTRL ||
                   code == SDL_SCANCODE_RCTRL || kAxisKeys.count(code) || bindings_.count(code);
      if (known) key(code, e.type == SDL_KEYDOWN, e.key.repeat, pressable);
      return known;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as finger events; the mouse events SDL makes of them are left out.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return false;
      // The mouse takes -1 as its finger id and then follows the same path as a touch.
      return pointerEvent(e.type == SDL_MOUSEBUTTONDOWN ? InputAction::Kind::PointerDown : InputAction::Kind::PointerUp,
                          -1, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, view);
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      return pointerEvent(InputAction::Kind::PointerMove, -1,
                          {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}, view);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      InputAction::Kind kind = e.type == SDL_FINGERDOWN ? InputAction::Kind::PointerDown
                               : e.type == SDL_FINGERUP ? InputAction::Kind::PointerUp
                                                        : InputAction::Kind::PointerMove;
      // SDL gives finger positions as fractions of the window, so they are scaled to its size
      // first.
      return pointerEvent(kind, static_cast<long long>(e.tfinger.fingerId),
                          {e.tfinger.x * view.window.x, e.tfinger.y * view.window.y}, view);
    }
    case SDL_CONTROLLERDEVICEADDED:
      // The added event carries a device index, but the removed event an instance id; pads are
      // therefore stored by instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto pad = pads_.find(e.cdevice.which); pad != pads_.end()) {
        SDL_GameControllerClose(pad->second);
        pads_.erase(pad);
        // No button-up will come from a pad that is gone, so with the last one everything held is
        // let go, keyboard keys included.
        if (pads_.empty()) releaseAll(pressable);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (int code = keyOfPadButton(e.cbutton.button)) key(code, e.type == SDL_CONTROLLERBUTTONDOWN, false, pressable);
      return true;
    case SDL_CONTROLLERAXISMOTION: {
      float v = static_cast<float>(e.caxis.value) / 32767.0f;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padStick_.x = v;
      // SDL's stick axis grows downwards, while the game's Vertical is positive for up.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padStick_.y = -v;
      if (int code = keyOfPadTrigger(e.caxis.axis)) {
        bool down = v > kPadTriggerDown;
        // An axis sends a stream of values; only crossing the threshold counts as a key change. A
        // raw value of 16384 is down, 16383 is up.
        if (down != (padTriggers_.count(code) > 0)) {
          if (down)
            padTriggers_.insert(code);
          else
            padTriggers_.erase(code);
          key(code, down, false, pressable);
        }
      }
      return true;
    }
    default: return false;
  }
}

// Whole screen pixels: the timeline file holds what the game was given. Moves while held come
// one to a frame: a later move takes the place of one not yet taken.
void InputMapper::pointer(InputAction::Kind kind, Vec2 screen) {
  Vec2 at{std::round(screen.x), std::round(screen.y)};
  if (kind == InputAction::Kind::PointerMove) {
    if (at == pointerAt_) return;
    // Replaces a move only if it is the last one queued, so the order relative to presses and keys
    // is kept.
    if (!events_.empty() && events_.back().kind == InputAction::Kind::PointerMove) events_.pop_back();
  }
  pointerDown_ = kind != InputAction::Kind::PointerUp;
  pointerAt_ = at;
  events_.push_back({0, kind, {}, 0, pointerAt_});
}

void InputMapper::releaseAll(const Pressable& pressable) {
  // Works on a copy, because key erases from keys_ during the loop. Going through key also sends
  // the up presses of bound keys.
  for (int code : std::set<int>(keys_)) key(code, false, false, pressable);
  padTriggers_.clear();
  padStick_ = {};
  stickFinger_.reset();
  stick_ = {};
  // Ends a drag where the pointer last was, so the game is not left with a pointer held down.
  if (pointerDown_) pointer(InputAction::Kind::PointerUp, pointerAt_);
}

// Either key of a pair counts as 1 and both together still as 1; opposite directions cancel to 0.
float InputMapper::axis(int positive, int altPositive, int negative, int altNegative) const {
  auto held = [&](int a, int b) { return keys_.count(a) || keys_.count(b) ? 1.0f : 0.0f; };
  return held(positive, altPositive) - held(negative, altNegative);
}

// Axes come first, and only when their value has changed since the last one sent; queued events
// follow in the order they arrived.
std::vector<InputAction> InputMapper::take(double at) {
  std::vector<InputAction> out;
  // The dead zone goes by the stick's length, not by each axis: (0.1, 0.1) is 0.14 long and counts
  // as centred.
  Vec2 pad = padStick_.length() < kPadDeadZone ? Vec2{} : Vec2{stepped(padStick_.x), stepped(padStick_.y)};
  const std::pair<const char*, float> axes[] = {
      {"Horizontal", axis(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT, SDL_SCANCODE_A, SDL_SCANCODE_LEFT) + pad.x + stick_.x},
      {"Vertical", axis(SDL_SCANCODE_W, SDL_SCANCODE_UP, SDL_SCANCODE_S, SDL_SCANCODE_DOWN) + pad.y + stick_.y}};
  for (auto [name, sum] : axes) {
    // Keys, pad and on-screen stick add up, so D together with a pad pushed right would exceed 1
    // without the clamp.
    float value = std::clamp(sum, -1.0f, 1.0f);
    float& sent = sent_[name];
    if (value == sent) continue;
    sent = value;
    out.push_back({at, value != 0 ? InputAction::Kind::Hold : InputAction::Kind::Release, name, value, {}});
  }
  // One pointer change a frame: the game sees where the pointer went down before it moves or goes up.
  std::size_t taken = 0;
  for (bool pointerTaken = false; taken < events_.size(); ++taken) {
    bool pointer = isPointer(events_[taken].kind);
    // Stops at the second pointer event and leaves everything after it, keys too, so the order
    // holds. Down, Press, Move, Up takes three frames: Down and Press, then Move, then Up.
    if (pointer && pointerTaken) break;
    pointerTaken = pointerTaken || pointer;
    events_[taken].at = at;
    out.push_back(events_[taken]);
  }
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(taken));
  return out;
}

// Writes a JSON array with one action to a line; the ordered JSON type keeps the fields in the
// order they are set here. No actions give "[]" and a newline.
std::string timelineText(const std::vector<InputAction>& actions) {
  std::string text = "[";
  for (std::size_t i = 0; i < actions.size(); ++i) {
    const InputAction& a = actions[i];
    nlohmann::ordered_json e;
    e["at"] = a.at;
    switch (a.kind) {
      case InputAction::Kind::Press:
        e["action"] = "press";
        e["button"] = a.name;
        break;
      case InputAction::Kind::Hold: {
        e["action"] = "hold";
        e["axis"] = a.name;
        // The float's shortest decimal: what reads back as the same float.
        char digits[32];
        // Widening 0.35f directly would print 0.3499999940395355; going through the text "0.35"
        // keeps the file short. to_chars adds no terminator, so the string is built from its end
        // pointer.
        auto end = std::to_chars(digits, digits + sizeof digits, a.value).ptr;
        e["value"] = std::strtod(std::string(digits, end).c_str(), nullptr);
        break;
      }
      case InputAction::Kind::Release:
        e["action"] = "release";
        e["axis"] = a.name;
        break;
      case InputAction::Kind::Back: e["action"] = "back"; break;
      case InputAction::Kind::KeyDown:
      case InputAction::Kind::KeyUp:
        e["action"] = a.kind == InputAction::Kind::KeyDown ? "keyDown" : "keyUp";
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
  return text + (actions.empty() ? "]\n" : "\n]\n");
}

}  // namespace aw::viewer
