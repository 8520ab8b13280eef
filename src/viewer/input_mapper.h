// Turns the window's keyboard, mouse, touch and gamepad events into the game's input actions:
// W/A/S/D, the arrows, the gamepad's left stick and a drag on an on-screen stick hold the
// "Horizontal" and "Vertical" axes; bound keys and gamepad buttons press on-screen buttons by
// name; the left mouse button or the first finger is the pointer (press, moves while held,
// release); Escape and the gamepad's back button are the back key; Return and the Control keys
// are keys.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input_state.h"
#include "viewer/key_bindings.h"
#include "viewer/screen_view.h"

typedef union SDL_Event SDL_Event;
struct _SDL_GameController;

namespace aw::viewer {

// An on-screen stick as last drawn, in window points.
struct StickArea {
  Vec2 centre;
  float radius = 0;
};

class InputMapper {
 public:
  // Whether a button of that name is shown and can be pressed now; without one, none is.
  using Pressable = std::function<bool(const std::string&)>;

  InputMapper() : bindings_(defaultKeyBindings()) {}
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  void setBindings(KeyBindings bindings) { bindings_ = std::move(bindings); }
  const KeyBindings& bindings() const { return bindings_; }
  void setSticks(std::vector<StickArea> sticks) { sticks_ = std::move(sticks); }
  // Where the on-screen stick being dragged points, -1 to 1 each way (y up); none when let go.
  std::optional<Vec2> stick() const { return stickFinger_ ? std::optional<Vec2>(stick_) : std::nullopt; }
  bool gamepadConnected() const { return !pads_.empty(); }

  // Takes an event the game may want; true when it was one of the game's.
  bool handle(const SDL_Event& event, const ScreenView& view, const Pressable& pressable = {});
  // Lets go of every key, button, stick and of the pointer (the window lost the keyboard).
  void releaseAll(const Pressable& pressable = {});
  // The actions since the last call, stamped `at`: the real time of the frame that applies them.
  // A frame gets one change of the pointer (down, move or up); later ones wait for the next frames.
  std::vector<InputAction> take(double at);

 private:
  void key(int code, bool down, bool repeat, const Pressable& pressable);
  void press(const std::vector<std::string>& names, const Pressable& pressable, bool* found = nullptr);
  void pointer(InputAction::Kind kind, Vec2 screen);
  bool pointerEvent(InputAction::Kind kind, long long finger, Vec2 window, const ScreenView& view);
  float axis(int positive, int altPositive, int negative, int altNegative) const;

  KeyBindings bindings_;
  std::set<int> keys_;         // scancodes held, by the keyboard or the gamepad's buttons
  std::set<int> pressedDown_;  // bound keys whose press found a button (their up press is due)
  std::map<std::string, float> sent_;
  std::vector<InputAction> events_;
  bool pointerDown_ = false;
  long long finger_ = -1;  // the finger that holds the pointer, -1 for the mouse
  Vec2 pointerAt_;
  std::vector<StickArea> sticks_;
  std::optional<long long> stickFinger_;  // the finger (-1: the mouse) dragging a stick
  StickArea held_;
  Vec2 stick_;
  std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
  Vec2 padStick_;
  std::set<int> padTriggers_;
};

// The timeline in the input file format (docs/input.md), one action per line.
std::string timelineText(const std::vector<InputAction>& actions);

}  // namespace aw::viewer
