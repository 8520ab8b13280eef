#include "props.h"

namespace aw::models {

namespace {
// The fist closes around this point, below the wrist; a held thing points forward (+Z) from it.
constexpr Vec3 kGrip{0, -0.07f, 0};

// A lathe laid along +Z: the rings' y is the distance forward.
void forwardLathe(MeshBuilder& m, Vec3 base, const std::vector<Ring>& rings, int sides, Color color) {
  MeshBuilder upright;
  upright.lathe(0, {}, rings, sides, color);
  m.append(upright, Quat::angleAxis(90, Vec3::right()), base);
}
}  // namespace

MeshBuilder batMesh() {
  MeshBuilder m;
  Color wood{0.62f, 0.42f, 0.22f, 1}, tape{0.12f, 0.12f, 0.14f, 1};
  forwardLathe(m, kGrip + Vec3{0, 0, -0.08f}, {{0, 0.018f, 0.018f}, {0.2f, 0.018f, 0.018f}}, 6, tape);
  forwardLathe(m, kGrip + Vec3{0, 0, 0.12f}, {{0, 0.018f, 0.018f}, {0.35f, 0.03f, 0.03f}, {0.62f, 0.034f, 0.034f}}, 6,
               wood);
  return m;
}

MeshBuilder pistolMesh() {
  MeshBuilder m;
  Color steel{0.18f, 0.18f, 0.2f, 1}, grip{0.3f, 0.22f, 0.15f, 1};
  // The grip in the fist, the barrel along the forearm's line beyond the hand (downwards at rest,
  // forwards when the arm aims).
  m.box(0, kGrip + Vec3{0, 0, -0.01f}, {0.014f, 0.05f, 0.022f}, grip);
  m.box(0, kGrip + Vec3{0, -0.09f, 0.025f}, {0.015f, 0.1f, 0.022f}, steel);
  return m;
}

MeshBuilder knifeMesh() {
  MeshBuilder m;
  Color blade{0.8f, 0.82f, 0.86f, 1}, handle{0.15f, 0.12f, 0.1f, 1};
  m.box(0, kGrip + Vec3{0, 0, 0.02f}, {0.012f, 0.016f, 0.05f}, handle);
  m.box(0, kGrip + Vec3{0, 0, 0.15f}, {0.004f, 0.018f, 0.08f}, blade);
  return m;
}

void writeStaticMesh(GlbWriter& glb, const std::string& name, const MeshBuilder& mesh) {
  std::vector<Vec3> positions;
  std::vector<float> normals, colors;
  for (const MeshVertex& v : mesh.vertices()) {
    positions.push_back(v.position);
    normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    colors.insert(colors.end(), {v.color.r, v.color.g, v.color.b});
  }
  nlohmann::json attributes = {{"POSITION", glb.positions(positions)},
                               {"NORMAL", glb.floats(normals, 3, true)},
                               {"COLOR_0", glb.floats(colors, 3, true)}};
  int meshIndex = glb.add(
      "meshes",
      {{"name", name}, {"primitives", {{{"attributes", attributes}, {"indices", glb.indices(mesh.indices())}}}}});
  int node = glb.add("nodes", {{"name", name}, {"mesh", meshIndex}});
  glb.add("scenes", {{"nodes", {node}}});
  glb.document()["scene"] = 0;
}

}  // namespace aw::models
