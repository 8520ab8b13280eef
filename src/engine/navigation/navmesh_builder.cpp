/*
 * Turns boxes into a Detour navigation mesh. addBox() gathers triangles in world space;
 * buildNavMesh() checks the settings and the size of the grid, has Recast rasterise the triangles,
 * filter the walkable spans and trace them into polygons, then packs the result as the single tile
 * of a dtNavMesh. A failure returns null with the reason in error. The intermediate Recast objects
 * free themselves on every way out, while the mesh returned belongs to the caller.
 */
#include "engine/navigation/navmesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace aw {

void NavMeshInput::addBox(Vec3 center, Quat rotation, Vec3 h) {
  // Indices start after the boxes already added: the second box begins at 8.
  int base = static_cast<int>(vertices.size() / 3);
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the sides: 5, binary 101, gives +x, -y, +z.
    Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    Vec3 p = center + rotation * corner;
    vertices.insert(vertices.end(), {p.x, p.y, p.z});
  }
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  auto at = [&](int v) {
    std::size_t i = static_cast<std::size_t>(v) * 3;
    return Vec3{vertices[i], vertices[i + 1], vertices[i + 2]};
  };
  for (const auto& f : faces) {
    int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
    for (int t = 0; t < 2; ++t) {
      // The two triangles share the quad's first corner: 0, 2, 6, 4 becomes 0, 2, 6 and 0, 6, 4.
      int a = q[0], b = q[1 + t], c = q[2 + t];
      // Recast reads the normal as (b - a) x (c - a); it must point away from the box.
      Vec3 n = Vec3::cross(at(b) - at(a), at(c) - at(a));
      // The line from the box's centre to the triangle's points outwards, so a negative product
      // means that the normal points in; swapping two corners turns it round.
      if (Vec3::dot(n, (at(a) + at(b) + at(c)) / 3 - center) < 0) std::swap(b, c);
      triangles.insert(triangles.end(), {a, b, c});
    }
  }
}

namespace {
struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeHeightfield>;
}  // namespace

dtNavMesh* buildNavMesh(const NavMeshInput& in, const NavMeshSettings& s, std::string& error) {
  const int nv = static_cast<int>(in.vertices.size() / 3), nt = static_cast<int>(in.triangles.size() / 3);
  if (nt == 0) {
    error = "the scene has no static, non-trigger colliders to walk on";
    return nullptr;
  }
  // Recast counts these in whole cells: the bounds keep every count an int.
  auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
  // within() is false for NaN, so the negated tests turn that down as well.
  if (!within(s.cellSize, 0.001f, 100) || !within(s.cellHeight, 0.001f, 100) || !within(s.agentHeight, 0.001f, 100) ||
      !within(s.agentRadius, 0, 100) || !within(s.agentMaxClimb, 0, 100) || !within(s.agentMaxSlope, 0, 90) ||
      !within(static_cast<float>(s.maxAgents), 1, 4096)) {
    error =
        "NavMeshSettings: cellSize, cellHeight and agentHeight must be from 0.001 to 100, agentRadius and "
        "agentMaxClimb from 0 to 100, agentMaxSlope from 0 to 90, maxAgents from 1 to 4096";
    return nullptr;
  }
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the cells do not promise more room or
  // reach than the agent has: a height of 2 with cells of 0.3 needs 7, and a climb of 0.4 gets 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(in.vertices.data(), nv, cfg.bmin, cfg.bmax);
  // One tile holds the whole scene; past this the heightfield alone takes gigabytes. Counted in
  // doubles first: the int counts of Recast would overflow on a huge scene.
  constexpr double kMaxCells = 4096.0 * 4096;
  double across = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
  double along = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
  // The sides are tested as well as the product, since a side can count as little as 0.5: 30
  // million by 0.5 gives 15 million, under the limit, with one side over it. The negated tests
  // also refuse NaN.
  if (!(across * along <= kMaxCells) || !(across <= kMaxCells) || !(along <= kMaxCells)) {
    error = "NavMeshSettings: a cellSize of " + std::to_string(s.cellSize) + " makes a " +
            std::to_string(static_cast<long long>(std::min(across, kMaxCells * kMaxCells))) + " x " +
            std::to_string(static_cast<long long>(std::min(along, kMaxCells * kMaxCells))) + " cell mesh (at most " +
            std::to_string(static_cast<long long>(kMaxCells)) + " cells); raise cellSize";
    return nullptr;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Owned<rcHeightfield> hf(rcAllocHeightfield());
  // 0 marks a triangle as not walkable; rcMarkWalkableTriangles() changes only those that are flat
  // enough.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  Owned<rcContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh> mesh(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!hf || !chf || !contours || !mesh || !detail ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for a " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cell mesh";
    return nullptr;
  }
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.vertices.data(), nv, in.triangles.data(), nt, areas.data());
  bool ok =
      rcRasterizeTriangles(&ctx, in.vertices.data(), nv, in.triangles.data(), areas.data(), nt, *hf, cfg.walkableClimb);
  if (ok) {
    // The filters change which spans are walkable, and the compact heightfield takes over only
    // walkable ones, so they have to run before it is built. The chain after them stops at the
    // first failure.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
         rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
         rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
         rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh) &&
         rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
  }
  if (!ok || mesh->npolys == 0) {
    error = ok ? "nothing is walkable for an agent of these settings" : "Recast could not build the mesh";
    return nullptr;
  }
  // Detour's query filter passes only polygons that share a flag with it, so one left at 0 could
  // not be walked on.
  for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams p{};
  p.verts = mesh->verts;
  p.vertCount = mesh->nverts;
  p.polys = mesh->polys;
  p.polyAreas = mesh->areas;
  p.polyFlags = mesh->flags;
  p.polyCount = mesh->npolys;
  p.nvp = mesh->nvp;
  p.detailMeshes = detail->meshes;
  p.detailVerts = detail->verts;
  p.detailVertsCount = detail->nverts;
  p.detailTris = detail->tris;
  p.detailTriCount = detail->ntris;
  // These three are in world units, unlike the cell counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  rcVcopy(p.bmin, mesh->bmin);
  rcVcopy(p.bmax, mesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) {
    error = "Detour could not take the mesh (" + std::to_string(mesh->nverts) + " vertices)";
    return nullptr;
  }
  dtNavMesh* nav = dtAllocNavMesh();
  // DT_TILE_FREE_DATA hands data over to the mesh, which then frees it along with itself. After a
  // failure that has not happened, so data is freed here.
  if (!nav || dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(nav);
    error = "Detour could not load the mesh";
    return nullptr;
  }
  return nav;
}

}  // namespace aw
