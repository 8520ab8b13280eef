// Vectors, rotations and scalar helpers in the game's conventions: Y up, Z forward,
// X right (left-handed), angles in degrees, Euler angles applied Z, then X, then Y.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace aw {

namespace math {
inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
inline constexpr float kEpsilon = 1e-5f;

// The lower bound is applied first and the upper one last, so if lo is above hi the result is hi.
// NaN passes through unchanged.
inline float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, as 0 to 1. The equality test keeps a zero-width range from
// dividing by zero. A descending range works too: from 10 to 0, v = 2.5 gives -7.5 / -10 = 0.75.
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// Returns the target itself once it is within reach, so repeated steps end exactly on it and never
// oscillate around it. A negative maxDelta moves away from the target.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// The tolerance grows with the larger magnitude and never drops below 1e-6: near 1000, values less
// than about 0.001 apart count as equal.
inline bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Wraps t into [0, length).
inline float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
// A triangle wave that rises to length and falls back to 0. With length 3, t = 4 stays 4 within
// the period of 6 and gives 3 - |4 - 3| = 2.
inline float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float deltaAngle(float current, float target) {
  // From 350 to 10 the raw difference of -340 wraps to 20; from 10 to 350 it wraps to 340, which
  // becomes -20 below.
  float d = repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}
// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Heads for current + d rather than target, since target may be a full turn away. From 350
  // toward 10 with a step of 15 this gives 365; a step of 30 reaches the target and returns 10
  // above.
  return moveTowards(current, current + d, maxDelta);
}
// Zero counts as positive, so the result is never 0 and can be used as a factor.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// The world's bounds: every coordinate, size and extent lies within +-kWorldLimit metres of the
// origin. Past it floats are too coarse for contacts, and the physics and navigation libraries
// overflow on larger values; content outside it is refused at load.
inline constexpr float kWorldLimit = 100000.0f;
// Finite and within the world's bounds (false for NaN).
inline bool withinWorld(float v) { return std::fabs(v) <= kWorldLimit; }
}  // namespace math

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  // A vector too short to have a direction gives zero instead of dividing by almost nothing;
  // lookRotation relies on this to recognise a missing direction.
  Vec3 normalized() const {
    float l = length();
    return l > kTiny ? *this / l : zero();
  }
  static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // In these axes right x up = forward, up x forward = right and forward x right = up. Swapping
  // the arguments flips the result.
  static constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  static Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, math::clamp01(t)); }
  static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.length();
    return (l <= maxDelta || l < kTiny) ? target : current + d / l * maxDelta;
  }
  // The normal may have any length, because dividing by its squared length cancels it: (3, 4, 0)
  // on (0, 2, 0) is 8 / 4 times the normal, or (0, 4, 0). A near-zero normal gives zero, so
  // projectOnPlane then returns v unchanged.
  static Vec3 project(Vec3 v, Vec3 normal) {
    float n = dot(normal, normal);
    return n < kTiny ? zero() : normal * (dot(v, normal) / n);
  }
  static Vec3 projectOnPlane(Vec3 v, Vec3 normal) { return v - project(v, normal); }
  // Unsigned angle in degrees, 0 to 180.
  static float angle(Vec3 a, Vec3 b) {
    float d = std::sqrt(a.sqrLength() * b.sqrLength());
    if (d < kTiny) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN;
    // the clamp prevents that.
    return std::acos(math::clamp(dot(a, b) / d, -1.0f, 1.0f)) * math::kRadToDeg;
  }
  // Positive when the turn from `from` to `to` runs the way angleAxis turns about the axis:
  // forward to right about up is 90, the reverse -90. Exactly opposite vectors have no cross
  // product and give +180.
  static float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -a : a;
  }
  static Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

  // Compared with plain lengths in normalized and moveTowards, but with a squared length in
  // project and a product of lengths in angle, so changing it shifts those cutoffs differently.
  static constexpr float kTiny = 1e-10f;
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
namespace math {
inline bool withinWorld(Vec3 v) { return withinWorld(v.x) && withinWorld(v.y) && withinWorld(v.z); }
}  // namespace math

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  constexpr bool operator==(const Quat&) const = default;

  // Builds a unit quaternion from the half angle. The axis may have any length but must not be
  // zero.
  static Quat angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * math::kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  static Quat euler(float xDeg, float yDeg, float zDeg) {
    // A quaternion product applies its right-hand factor first, so this order turns about Z, then
    // X, then Y. eulerAngles undoes exactly this order.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
  }
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const {
    // The height of the rotated forward vector, which equals minus the sine of the pitch. A pitch
    // of 30 gives -0.5, and asin(0.5) recovers it.
    float m12 = 2 * (y * z - w * x);
    float ex, ey, ez;
    if (std::fabs(m12) < 0.99999f) {
      ex = std::asin(-m12);
      ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
      ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {  // looking straight up or down: fold the roll into the yaw
      ex = m12 < 0 ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
      ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
      ez = 0;
    }
    // Wrapping makes a pitch of -30 read as 330, so callers that need signed angles must convert
    // back, for example with deltaAngle(0, angle).
    return {wrap(ex * math::kRadToDeg), wrap(ey * math::kRadToDeg), wrap(ez * math::kRadToDeg)};
  }
  // Rotation whose forward is `forward` and whose up leans toward `up`.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up()) {
    Vec3 f = forward.normalized();
    // After normalizing, the squared length is about 1 or exactly 0, so this only catches a
    // missing direction.
    if (f.sqrLength() < 0.5f) return identity();
    Vec3 r = Vec3::cross(up, f);
    // An `up` parallel to the view direction leaves no right vector. World up replaces it, or
    // world forward when the view itself is close to vertical.
    if (r.sqrLength() < 1e-12f) r = Vec3::cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f);
    r = r.normalized();
    Vec3 u = Vec3::cross(f, r);
    return fromBasis(r, u, f);
  }
  static Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    // Opposite vectors have no unique turning axis, and the formula below would shrink to almost
    // zero length. Any perpendicular axis serves for a half turn; up is tried when `from` lies
    // along X.
    if (d < -0.999999f) {
      Vec3 axis = Vec3::cross(Vec3::right(), a);
      if (axis.sqrLength() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
      return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product has length sin(angle) and w is 1 + cos(angle), which after normalizing are
    // the sine and cosine of half the angle. At 90 degrees, lengths 1 and 1 become 0.707 each. A
    // zero input ends up as the identity.
    return Quat{c.x, c.y, c.z, 1 + d}.normalized();
  }
  Quat normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l < 1e-12f ? identity() : Quat{x / l, y / l, z / l, w / l};
  }
  // The conjugate, which is the inverse only for a unit quaternion.
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }
  static constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static float angle(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped. The cutoff below
    // makes rotations less than about 0.16 degrees apart read as 0.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * math::kRadToDeg;
  }
  static Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, math::clamp01(t)); }
  static Quat slerpUnclamped(Quat a, Quat b, float t) {
    float d = dot(a, b);
    // Negating b keeps its rotation but makes the blend take the shorter way round.
    if (d < 0) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // For nearly equal rotations sin(th) approaches 0 and the divisions below lose precision, so
    // the components are blended linearly and renormalized.
    if (d > 0.9995f)
      return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
          .normalized();
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  }
  static Quat lerp(Quat a, Quat b, float t) { return slerp(a, b, t); }
  static Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    // The step becomes a fraction of the remaining angle: 30 of 90 degrees is t = 1/3, and the cap
    // at 1 prevents overshoot. Testing for a zero angle first avoids the division and lands
    // exactly on `to`.
    return a < 1e-6f ? to : slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
  }

  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Rotates v with two cross products instead of building a matrix; it assumes a unit quaternion.
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = Vec3::cross(q, v) * 2.0f;
    return v + t * w + Vec3::cross(q, t);
  }

 private:
  static float wrap(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which would break the
    // range [0, 360).
    return r >= 360.0f ? 0.0f : r;
  }
  static Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns r, u, f of a rotation matrix.
    float trace = r.x + u.y + f.z;
    Quat q;
    // The columns must be perpendicular unit vectors. Each branch solves first for a component
    // that is large enough, with s four times that component, so the divisor never nears 0. The
    // identity has trace 3, s = 4 and w = 1; a half turn about Y has trace -1 and takes the u.y
    // branch with y = 1.
    if (trace > 0) {
      float s = std::sqrt(trace + 1.0f) * 2;
      q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
      float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
      q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
      float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
      q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
      float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
      q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q.normalized();
  }
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static Color lerp(Color x, Color y, float t) {
    t = math::clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  // The left and bottom edges are inside, the right and top ones outside, so rectangles sharing an
  // edge never both claim a point on it, and one with no width or height contains nothing.
  constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace aw
