// Player input: named axes, the pointer, the back key, keyboard keys, and on-screen buttons
// pressed by name.
#pragma once

#include <string_view>

#include "platform/maths.h"

namespace aw {

// Implemented by widgets that a player can press (the input timeline presses them by name).
class Pressable {
 public:
  virtual ~Pressable() = default;
  virtual void press() = 0;
};

// Codes of the keyboard keys the game reads.
namespace KeyCode {
inline constexpr int Return = 13;
inline constexpr int RightControl = 305;
inline constexpr int LeftControl = 306;
}  // namespace KeyCode

namespace Input {
// -1 to 1; 0 for an axis nobody has set.
float axis(std::string_view name);
// On-screen sticks and pedals set their virtual axes here.
void setAxis(std::string_view name, float value);

bool backPressed();        // this frame
bool getKeyDown(int key);  // went down this frame (a KeyCode)
bool getKey(int key);      // held
bool pointerPressed();     // went down this frame
bool pointerReleased();    // went up this frame
bool pointerHeld();
Vec2 pointerPosition();  // screen pixels, origin bottom left
}  // namespace Input

}  // namespace aw
