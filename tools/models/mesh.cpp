/*
 * Builds solids from flat faces, each with its own vertices so that its normal and colour stay
 * uniform. Boxes are four-sided lathes, and lathes and quads end in the polygon method, which fans
 * a face into triangles. Indices are 16-bit, so both places that add vertices check the total
 * first.
 */
#include "mesh.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace aw::models {

// Expects at least three corners, flat and convex: the normal comes from the first three, and four
// corners give the triangles 0 1 2 and 0 2 3.
void MeshBuilder::polygon(std::uint8_t joint, const std::vector<Vec3>& corners, Color color) {
  Vec3 normal = Vec3::cross(corners[1] - corners[0], corners[2] - corners[0]);
  if (normal.length() < 1e-9f) return;  // a ring of zero width closes a lathe without a cap
  normal = normal.normalized();
  if (vertices_.size() + corners.size() > 0xffff) throw std::length_error("a mesh holds at most 65535 vertices");
  auto first = static_cast<std::uint16_t>(vertices_.size());
  for (Vec3 p : corners) vertices_.push_back({p, normal, color, joint});
  for (std::size_t i = 2; i < corners.size(); ++i)
    indices_.insert(indices_.end(),
                    {first, static_cast<std::uint16_t>(first + i - 1), static_cast<std::uint16_t>(first + i)});
}

void MeshBuilder::quad(std::uint8_t joint, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
  polygon(joint, {a, b, c, d}, color);
}

void MeshBuilder::lathe(std::uint8_t joint, Vec3 base, const std::vector<Ring>& rings, int sides, Color color) {
  auto corner = [&](const Ring& r, int i) {
    // Offset by half a facet so that four sides make a box facing the axes.
    float a = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    // Four corners sit at 45 degrees, where cosine and sine are 0.707; the factor restores the
    // full half widths. With other counts the corners lie on the ellipse and the facets slightly
    // inside it.
    float k = sides == 4 ? std::numbers::sqrt2_v<float> : 1.0f;
    return base + Vec3{std::cos(a) * r.x * k, r.y, std::sin(a) * r.z * k};
  };
  for (std::size_t ring = 0; ring + 1 < rings.size(); ++ring)
    for (int i = 0; i < sides; ++i) {
      Vec3 a = corner(rings[ring], i), b = corner(rings[ring], i + 1);
      // A ring of zero width makes two corners coincide. With c on d, the four-corner form would
      // have a zero normal and the whole facet would be dropped, hence the triangle cases.
      Vec3 c = corner(rings[ring + 1], i + 1), d = corner(rings[ring + 1], i);
      // Outward facing: counter-clockwise seen from outside.
      if (Vec3::distance(a, b) < 1e-6f)
        polygon(joint, {a, d, c}, color);
      else if (Vec3::distance(c, d) < 1e-6f)
        polygon(joint, {a, d, b}, color);
      else
        polygon(joint, {a, d, c, b}, color);
    }
  // Rising angles face down, so the top cap takes its corners in reverse to face up.
  std::vector<Vec3> bottom, top;
  for (int i = 0; i < sides; ++i) {
    bottom.push_back(corner(rings.front(), i));
    top.push_back(corner(rings.back(), sides - 1 - i));
  }
  polygon(joint, bottom, color);
  polygon(joint, top, color);
}

void MeshBuilder::append(const MeshBuilder& other, Quat rotation, Vec3 offset) {
  if (vertices_.size() + other.vertices_.size() > 0xffff)
    throw std::length_error("a mesh holds at most 65535 vertices");
  // Taken before the copies go in, since it shifts the other mesh's indices to their new place.
  auto first = static_cast<std::uint16_t>(vertices_.size());
  for (MeshVertex v : other.vertices_) {
    v.position = rotation * v.position + offset;
    v.normal = rotation * v.normal;
    vertices_.push_back(v);
  }
  for (std::uint16_t i : other.indices_) indices_.push_back(static_cast<std::uint16_t>(first + i));
}

void MeshBuilder::box(std::uint8_t joint, Vec3 center, Vec3 half, Color color) {
  lathe(joint, center - Vec3{0, half.y, 0}, {{0, half.x, half.z}, {2 * half.y, half.x, half.z}}, 4, color);
}

}  // namespace aw::models
