/*
 * Turns named effects into bursts of small spheres and moves them with game time. take starts a
 * burst the first time it meets an effect object, and other callers may start one directly through
 * burst; both fill the same particle list. update then ages, moves and drops those particles and
 * appends a shape for each one left.
 */
#include "viewer/effects.h"

#include <algorithm>
#include <array>

#include "viewer/scene_renderer.h"

namespace aw::viewer {

namespace {
// The names that make an object an effect. burst knows further kinds, which are reached only by
// calling it directly.
constexpr std::array<std::string_view, 5> kKinds = {"BloodBurst", "BloodSplash", "HitSpark", "Explosion", "SmokeCloud"};
constexpr float kGravity = 9.81f;
}  // namespace

float Effects::random() {
  // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The top 24
  // bits fit a float exactly, which keeps the result below 1.
  seed_ = seed_ * 1664525u + 1013904223u;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

bool Effects::take(const SceneObject& object, double gameTime) {
  auto kind = std::find(kKinds.begin(), kKinds.end(), object.name());
  if (kind == kKinds.end()) return false;
  // An object offered again every frame bursts once, but still gets true, so that the caller goes
  // on leaving it undrawn.
  if (std::find(seen_.begin(), seen_.end(), &object) == seen_.end()) {
    seen_.emplace_back(const_cast<SceneObject*>(&object));
    burst(*kind, object.transform().position(), gameTime);
  }
  return true;
}

void Effects::burst(std::string_view kind, Vec3 at, double now) {
  // Each particle varies around the values given: speed by 0.5 to 1.5, size by 0.6 to 1.4, life by
  // 0.7 to 1.3. A life of 0.7 s thus lasts 0.49 to 0.91 s. Negative gravity makes particles rise.
  // The braces fix the order of the random calls.
  auto spray = [&](int count, Color color, float speed, float up, float size, float grow, float gravity, float drag,
                   double life) {
    for (int i = 0; i < count; ++i) {
      Vec3 d{random() * 2 - 1, random() * up, random() * 2 - 1};
      float shade = 0.8f + 0.2f * random();
      particles_.push_back({at,
                            d * (speed * (0.5f + random())),
                            {color.r * shade, color.g * shade, color.b * shade, color.a},
                            size * (0.6f + 0.8f * random()),
                            grow,
                            gravity,
                            drag,
                            now,
                            life * (0.7 + 0.6 * random())});
    }
  };
  if (kind == "BloodBurst") spray(14, {0.55f, 0.02f, 0.03f, 1}, 2.2f, 1.5f, 0.05f, 0, kGravity, 0.5f, 0.7);
  if (kind == "BloodSplash") spray(6, {0.35f, 0.0f, 0.02f, 1}, 0.6f, 0.3f, 0.07f, 0.1f, kGravity, 2, 1.2);
  if (kind == "HitSpark") spray(10, {1, 0.9f, 0.55f, 1}, 4, 1.2f, 0.03f, -0.02f, kGravity * 0.5f, 1, 0.3);
  if (kind == "Explosion") {
    spray(1, {1, 0.95f, 0.7f, 0.9f}, 0, 0, 1.2f, 9, 0, 0, 0.15);               // flash
    spray(16, {1, 0.5f, 0.1f, 0.85f}, 4, 1.5f, 0.5f, 1.5f, -1, 2.5f, 0.6);     // fireball
    spray(14, {0.3f, 0.3f, 0.32f, 0.6f}, 1.5f, 2, 0.6f, 1.2f, -1.5f, 1, 2.5);  // smoke
  }
  if (kind == "MuzzleFlash") {
    spray(1, {1, 0.92f, 0.5f, 0.95f}, 0, 0, 0.18f, 1.5f, 0, 0, 0.07);
    spray(5, {1, 0.7f, 0.25f, 0.9f}, 3, 1, 0.03f, 0, 0, 4, 0.1);
  }
  if (kind == "Splash") spray(20, {0.75f, 0.88f, 0.95f, 0.85f}, 2.5f, 3, 0.06f, 0, kGravity, 0.3f, 0.9);
  if (kind == "SmokeCloud") spray(24, {0.78f, 0.78f, 0.8f, 0.55f}, 1.2f, 0.8f, 0.9f, 0.8f, -0.3f, 1.5f, 4);
}

void Effects::update(double gameTime, std::vector<Shape>& shapes) {
  // The first call moves nothing, nor does a clock that went back; after a long pause the step is
  // at most 0.1 s, so particles do not leap.
  float dt = last_ < 0 ? 0 : static_cast<float>(std::clamp(gameTime - last_, 0.0, 0.1));
  last_ = gameTime;
  std::erase_if(seen_, [](const Ref<SceneObject>& o) { return !o; });
  std::erase_if(particles_, [&](const Particle& p) { return gameTime - p.born > p.life; });
  for (Particle& p : particles_) {
    p.velocity.y -= p.gravity * dt;
    // Floored at zero so that strong drag stops a particle instead of turning it round.
    p.velocity *= std::max(0.0f, 1 - p.drag * dt);
    p.position += p.velocity * dt;
    p.size = std::max(0.005f, p.size + p.grow * dt);
    float age = static_cast<float>((gameTime - p.born) / p.life);
    Shape s;
    s.mesh = Shape::Mesh::Sphere;
    s.position = p.position;
    s.size = Vec3::one() * p.size;
    s.color = p.color;
    s.color.a = std::min(p.color.a, 0.99f) * (1 - age);  // see-through, fading out
    shapes.push_back(s);
  }
}

}  // namespace aw::viewer
