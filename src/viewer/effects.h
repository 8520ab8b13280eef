// Short-lived particles for the game's effect objects (blood, hit sparks, explosions, smoke
// clouds): when such an object appears, a burst of particles leaves it, moves and fades; the
// object itself is not drawn. Characters' muzzle flashes and splashes burst the same way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/scene.h"

namespace aw::viewer {

struct Shape;

class Effects {
 public:
  // True when the object is one of the effects (by its template's name): then it is taken here.
  bool take(const SceneObject& object, double gameTime);
  // Moves and fades the particles to `gameTime` and adds the living ones to `shapes`.
  void update(double gameTime, std::vector<Shape>& shapes);
  std::size_t particles() const { return particles_.size(); }
  // A burst of one of the kinds (the effect objects' names, "MuzzleFlash", "Splash") at `at`.
  void burst(std::string_view kind, Vec3 at, double now);

 private:
  struct Particle {
    Vec3 position, velocity;
    Color color;
    float size, grow, gravity, drag;
    double born, life;
  };
  float random();  // 0..1, the same sequence every session

  std::vector<Ref<SceneObject>> seen_;
  std::vector<Particle> particles_;
  double last_ = -1;
  std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace aw::viewer
