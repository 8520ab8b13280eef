// The world-space dimensions of collider shapes, shared by the physics world and the navigation
// mesh builder.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace aw {

inline Vec3 absolute(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The magnitude of the transform's world scale.
inline Vec3 worldScale(const Transform& t) { return absolute(t.lossyScale()); }

inline Vec3 boxHalfExtents(Vec3 size, Vec3 scale) { return Vec3::scale(absolute(size), scale) * 0.5f; }

inline float sphereRadius(const SphereCollider& c, Vec3 scale) {
  return std::fabs(c.radius()) * std::max({scale.x, scale.y, scale.z});
}

struct CapsuleExtent {
  int axis;  // 0, 1 or 2 (anything else reads as 1)
  float radius;
  float cylinder;  // length of the straight part between the caps
};
inline CapsuleExtent capsuleExtent(const CapsuleCollider& c, Vec3 scale) {
  int axis = c.direction() == 0 || c.direction() == 2 ? c.direction() : 1;
  float along = axis == 0 ? scale.x : axis == 2 ? scale.z : scale.y;
  float across = axis == 0   ? std::max(scale.y, scale.z)
                 : axis == 2 ? std::max(scale.x, scale.y)
                             : std::max(scale.x, scale.z);
  float radius = std::fabs(c.radius()) * across;
  return {axis, radius, std::max(0.0f, std::fabs(c.height()) * along - 2 * radius)};
}

}  // namespace aw
