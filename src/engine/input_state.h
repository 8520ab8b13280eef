// The frame's input, fed by a timeline of player actions (the runner's --input file).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/maths.h"

namespace aw {

struct InputAction {
  enum class Kind { Press, Hold, Release, Back, PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
  double at = 0;  // real seconds since the run started
  Kind kind = Kind::Press;
  std::string name;  // the button object's name, or the axis name
  float value = 0;   // Hold
  Vec2 point;        // PointerDown / PointerMove / PointerUp
  int key = 0;       // KeyDown / KeyUp: a KeyCode
};

// The keys the timeline knows, by name: {"Return", KeyCode::Return}, ...
const std::map<std::string, int, std::less<>>& keyNames();

// Parses a timeline: a JSON list of actions, sorted by time on return. An error names the entry.
bool parseInputTimeline(const std::string& text, std::vector<InputAction>& out, std::string& error);

class InputState {
 public:
  void setTimeline(std::vector<InputAction> actions) {
    timeline_ = std::move(actions);
    next_ = 0;
  }
  const std::vector<InputAction>& timeline() const { return timeline_; }
  // The real time of the timeline's last action, none for an empty one.
  std::optional<double> lastActionTime() const {
    return timeline_.empty() ? std::nullopt : std::optional<double>(timeline_.back().at);
  }
  // Applies the actions due by `realTime`; button presses are returned for the engine to deliver.
  std::vector<std::string> apply(double realTime);
  void endFrame();

  float axis(const std::string& name) const;
  void setAxis(const std::string& name, float v);
  bool backPressed() const { return back_; }
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }
  bool pointerHeld() const { return held_; }
  Vec2 pointerPosition() const { return pointer_; }
  bool keyDown(int key) const { return keysDown_.count(key) > 0; }
  bool keyHeld(int key) const { return keysHeld_.count(key) > 0; }
  // Lets tests and the viewer feed input directly.
  void pressBack() { back_ = true; }
  void pointerDown(Vec2 p);
  // Moves the pointer, held or not; pressed and released stay as they are.
  void pointerMove(Vec2 p) { pointer_ = p; }
  void pointerUp(Vec2 p);
  // A key going down counts as pressed in this frame only if it was not held already.
  void pressKey(int key);
  void releaseKey(int key) { keysHeld_.erase(key); }

 private:
  std::vector<InputAction> timeline_;
  std::size_t next_ = 0;
  std::map<std::string, float, std::less<>> axes_;
  bool back_ = false, pressed_ = false, released_ = false, held_ = false;
  Vec2 pointer_;
  std::set<int> keysDown_, keysHeld_;
};

}  // namespace aw
