// 4 x 4 matrices for OpenGL (column major), in the game's left-handed frame: views look along +z.
#pragma once

#include "platform/maths.h"

namespace aw::viewer {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
        r.at(i, j) = s;
      }
    return r;
  }
  Vec3 transformPoint(Vec3 p) const {
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return Vec3{at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)} /
           w;
  }

  // Translation, rotation, then scale applied to a point: T * R * S.
  static Mat4 pose(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 r;
    Vec3 axes[3] = {rotation * Vec3::right() * scale.x, rotation * Vec3::up() * scale.y,
                    rotation * Vec3::forward() * scale.z};
    for (int c = 0; c < 3; ++c) {
      r.at(0, c) = axes[c].x;
      r.at(1, c) = axes[c].y;
      r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
  }
  // World to the view of an eye at `position` turned by `rotation`.
  static Mat4 view(Vec3 position, Quat rotation) {
    Mat4 r;
    Vec3 rows[3] = {rotation * Vec3::right(), rotation * Vec3::up(), rotation * Vec3::forward()};
    for (int i = 0; i < 3; ++i) {
      r.at(i, 0) = rows[i].x;
      r.at(i, 1) = rows[i].y;
      r.at(i, 2) = rows[i].z;
      r.at(i, 3) = -Vec3::dot(rows[i], position);
    }
    return r;
  }
  static Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    Mat4 r;
    float f = 1.0f / std::tan(fovDegrees * 0.5f * math::kDegToRad);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    r.at(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
  }
  // A box of half extents (halfWidth, halfHeight) across and nearPlane to farPlane along the view.
  static Mat4 orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane) {
    Mat4 r;
    r.at(0, 0) = 1 / halfWidth;
    r.at(1, 1) = 1 / halfHeight;
    r.at(2, 2) = 2 / (farPlane - nearPlane);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
  }
};

}  // namespace aw::viewer
