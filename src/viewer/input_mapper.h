// Turns the window's keyboard, mouse and touch events into the game's input actions: W/A/S/D and
// the arrows hold the "Horizontal" and "Vertical" axes, the left mouse button or the first finger
// is the pointer (press and release), Escape is the back key, Return and the Control keys are
// keys.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input_state.h"
#include "viewer/screen_view.h"

typedef union SDL_Event SDL_Event;

namespace aw::viewer {

class InputMapper {
 public:
  // Takes an event the game may want; true when it was one of the game's.
  bool handle(const SDL_Event& event, const ScreenView& view);
  // Lets go of every key and of the pointer (the window lost the keyboard).
  void releaseAll();
  // The actions since the last call, stamped `at`: the real time of the frame that applies them.
  // A frame gets one change of the pointer; later ones wait for the next frames.
  std::vector<InputAction> take(double at);

 private:
  void pointer(InputAction::Kind kind, Vec2 screen);
  float axis(int positive, int altPositive, int negative, int altNegative) const;

  std::set<int> keys_;  // scancodes held
  std::map<std::string, float> sent_;
  std::vector<InputAction> events_;
  bool pointerDown_ = false;
  long long finger_ = -1;  // the finger that holds the pointer, -1 for the mouse
  Vec2 pointerAt_;
};

// The timeline in the input file format (docs/input.md), one action per line.
std::string timelineText(const std::vector<InputAction>& actions);

}  // namespace aw::viewer
