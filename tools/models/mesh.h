// Low-poly meshes of flat-shaded, vertex-coloured parts, each part bound to one joint.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/maths.h"

namespace aw::models {

struct MeshVertex {
  Vec3 position, normal;
  Color color;
  std::uint8_t joint = 0;
};

// One ring of a lathe: at height y (along the part's axis), half widths x and z.
struct Ring {
  float y, x, z;
};

class MeshBuilder {
 public:
  // A closed solid swept through `rings` (bottom to top) around a vertical axis at `base`, with
  // `sides` facets; the ends are capped. Used for limbs, bodies and heads.
  void lathe(std::uint8_t joint, Vec3 base, const std::vector<Ring>& rings, int sides, Color color);
  // An axis-aligned box around `center`, `half` its half extents.
  void box(std::uint8_t joint, Vec3 center, Vec3 half, Color color);
  // A triangle facing where its winding says (counter-clockwise is the front).
  void triangle(std::uint8_t joint, Vec3 a, Vec3 b, Vec3 c, Color color) { polygon(joint, {a, b, c}, color); }
  // A flat quad (two triangles) facing where its winding says (counter-clockwise is the front).
  void quad(std::uint8_t joint, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);
  // Another mesh's triangles, turned by `rotation` and then moved by `offset`.
  void append(const MeshBuilder& other, Quat rotation, Vec3 offset);

  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint16_t>& indices() const { return indices_; }
  std::size_t triangles() const { return indices_.size() / 3; }

 private:
  void polygon(std::uint8_t joint, const std::vector<Vec3>& corners, Color color);
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint16_t> indices_;
};

}  // namespace aw::models
