/*
 * Scales both input axes by the frame time and turns before it moves, so a frame's step already
 * follows the heading set in that frame.
 */
#include "world/Player.h"

#include "platform/input.h"
#include "platform/time.h"

namespace aw {

void Player::update() {
  float dt = Time::deltaTime();
  transform().rotate({0, Input::axis("Horizontal") * turningSpeed * dt, 0}, Space::Self);
  transform().translate(Vec3::forward() * (Input::axis("Vertical") * movementSpeed * dt), Space::Self);
}

void Player::reflect(Reflect<Player>& r) {
  AW_FIELDS(movementSpeed, turningSpeed);
  r.range("movementSpeed", Range::between(0, 100));
}

}  // namespace aw
