#include "engine/navigation/navmesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace aw {

void NavMeshInput::addBox(Vec3 center, Quat rotation, Vec3 h) {
  int base = static_cast<int>(vertices.size() / 3);
  for (int i = 0; i < 8; ++i) {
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
      int a = q[0], b = q[1 + t], c = q[2 + t];
      // Recast reads the normal as (b - a) x (c - a); it must point away from the box.
      Vec3 n = Vec3::cross(at(b) - at(a), at(c) - at(a));
      if (Vec3::dot(n, (at(a) + at(b) + at(c)) / 3 - center) < 0) std::swap(b, c);
      triangles.insert(triangles.end(), {a, b, c});
    }
  }
}

namespace {

struct FreeRecast {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeRecast>;

struct FreeNavMesh {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};

// Tiles of at most this many cells a side, split evenly: a tile's heightfield is all that is
// held at once, and few tile edges cross the walkable areas.
constexpr int kMaxTileCells = 256;
// Part of every key: a change to how meshes are built must not find meshes built the old way.
constexpr std::string_view kRecipe = "navmesh: tiles of up to 256 cells, watershed regions, format 1";

struct Tile {
  unsigned char* data = nullptr;  // Detour's, freed by the mesh that takes it
  int size = 0;
};

// One tile of the mesh: Recast's pipeline over the triangles near it, its border included so
// that tiles meet. No data where nothing is walkable.
bool buildTile(const NavMeshInput& in, const rcConfig& base, int tx, int ty, const NavMeshSettings& s, Tile& out,
               std::string& error) {
  const std::vector<int>& triangles = in.triangles;
  rcConfig cfg = base;
  float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  float width = static_cast<float>(cfg.width - 2 * cfg.borderSize) * cfg.cs;
  float depth = static_cast<float>(cfg.height - 2 * cfg.borderSize) * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + static_cast<float>(tx) * width - border;
  cfg.bmin[2] = base.bmin[2] + static_cast<float>(ty) * depth - border;
  cfg.bmax[0] = base.bmin[0] + static_cast<float>(tx + 1) * width + border;
  cfg.bmax[2] = base.bmin[2] + static_cast<float>(ty + 1) * depth + border;
  // The triangles that reach into the tile.
  std::vector<int> near;
  for (std::size_t t = 0; t < triangles.size(); t += 3) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &in.vertices[static_cast<std::size_t>(triangles[t + static_cast<std::size_t>(k)]) * 3];
      lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    if (hi[0] >= cfg.bmin[0] && lo[0] <= cfg.bmax[0] && hi[1] >= cfg.bmin[2] && lo[1] <= cfg.bmax[2])
      near.insert(near.end(), triangles.begin() + static_cast<std::ptrdiff_t>(t),
                  triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
  }
  const int nv = static_cast<int>(in.vertices.size() / 3), nt = static_cast<int>(near.size() / 3);
  if (nt == 0) return true;

  rcContext ctx(false);
  Owned<rcHeightfield> hf(rcAllocHeightfield());
  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  Owned<rcContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh> mesh(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!hf || !chf || !contours || !mesh || !detail ||
      !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for a " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cell tile";
    return false;
  }
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, in.vertices.data(), nv, near.data(), nt, areas.data());
  bool ok = rcRasterizeTriangles(&ctx, in.vertices.data(), nv, near.data(), areas.data(), nt, *hf, cfg.walkableClimb);
  if (ok) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
  }
  hf.reset();  // the compact heightfield is all that is needed from here
  if (ok)
    ok = rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
         rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) &&
         rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
         rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh) &&
         rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
  if (!ok) {
    error = "Recast could not build the mesh";
    return false;
  }
  if (mesh->npolys == 0) return true;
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
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = tx;
  p.tileY = ty;
  rcVcopy(p.bmin, mesh->bmin);
  rcVcopy(p.bmax, mesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
    error = "Detour could not take the mesh (" + std::to_string(mesh->nverts) + " vertices)";
    return false;
  }
  return true;
}

SharedNavMesh build(const NavMeshInput& in, const NavMeshSettings& s, std::string& error) {
  if (in.triangles.empty()) {
    error = "the scene has no static, non-trigger colliders to walk on";
    return nullptr;
  }
  // Recast counts these in whole cells: the bounds keep every count an int.
  auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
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
  cfg.borderSize = cfg.walkableRadius + 3;
  rcCalcBounds(in.vertices.data(), static_cast<int>(in.vertices.size() / 3), cfg.bmin, cfg.bmax);
  // Past this the mesh alone would take gigabytes. Counted in doubles first: the int counts of
  // Recast would overflow on a huge scene.
  constexpr double kMaxCells = 4096.0 * 4096;
  double across = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 0.5;
  double along = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 0.5;
  if (!(across * along <= kMaxCells) || !(across <= kMaxCells) || !(along <= kMaxCells)) {
    error = "NavMeshSettings: a cellSize of " + std::to_string(s.cellSize) + " makes a " +
            std::to_string(static_cast<long long>(std::min(across, kMaxCells * kMaxCells))) + " x " +
            std::to_string(static_cast<long long>(std::min(along, kMaxCells * kMaxCells))) + " cell mesh (at most " +
            std::to_string(static_cast<long long>(kMaxCells)) + " cells); raise cellSize";
    return nullptr;
  }
  int gw = 0, gh = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
  const int tw = (gw + kMaxTileCells - 1) / kMaxTileCells, th = (gh + kMaxTileCells - 1) / kMaxTileCells;
  const int tileW = (gw + tw - 1) / tw, tileH = (gh + th - 1) / th;
  cfg.width = tileW + 2 * cfg.borderSize;
  cfg.height = tileH + 2 * cfg.borderSize;
  // Detour's 32-bit references hold the tile and the polygon within it.
  int tileBits = std::max(1, static_cast<int>(std::bit_width(static_cast<unsigned>(tw * th - 1))));
  dtNavMeshParams params{};
  rcVcopy(params.orig, cfg.bmin);
  params.tileWidth = static_cast<float>(tileW) * cfg.cs;
  params.tileHeight = static_cast<float>(tileH) * cfg.cs;
  params.maxTiles = tw * th;
  params.maxPolys = 1 << (22 - tileBits);
  SharedNavMesh nav(dtAllocNavMesh(), FreeNavMesh());
  if (!nav || dtStatusFailed(nav->init(&params))) {
    error = "Detour could not load the mesh";
    return nullptr;
  }
  bool any = false;
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      Tile tile;
      if (!buildTile(in, cfg, tx, ty, s, tile, error)) return nullptr;
      if (!tile.data) continue;
      if (dtStatusFailed(nav->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(tile.data);
        error = "Detour could not load the mesh";
        return nullptr;
      }
      any = true;
    }
  if (!any) {
    error = "nothing is walkable for an agent of these settings";
    return nullptr;
  }
  return nav;
}

// --- bytes: "AWNM", the mesh's parameters, then each tile's size and data

constexpr char kMagic[4] = {'A', 'W', 'N', 'M'};

template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
template <class T>
bool take(const unsigned char*& p, const unsigned char* end, T& v) {
  if (static_cast<std::size_t>(end - p) < sizeof v) return false;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return true;
}

SharedNavMesh deserialize(const unsigned char* data, std::size_t size) {
  const unsigned char *p = data, *end = data + size;
  char magic[4];
  dtNavMeshParams params;
  std::uint32_t tiles = 0;
  if (!take(p, end, magic) || std::memcmp(magic, kMagic, 4) != 0 || !take(p, end, params) || !take(p, end, tiles))
    return nullptr;
  SharedNavMesh nav(dtAllocNavMesh(), FreeNavMesh());
  if (!nav || dtStatusFailed(nav->init(&params))) return nullptr;
  for (std::uint32_t i = 0; i < tiles; ++i) {
    std::uint32_t n = 0;
    if (!take(p, end, n) || static_cast<std::size_t>(end - p) < n) return nullptr;
    auto* tile = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
    if (!tile) return nullptr;
    std::memcpy(tile, p, n);
    p += n;
    if (dtStatusFailed(nav->addTile(tile, static_cast<int>(n), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile);
      return nullptr;
    }
  }
  return nav;
}

struct Baked {
  const unsigned char* data;
  std::size_t size;
};

// The meshes alive now, by key, and the baked ones.
struct Meshes {
  std::mutex mutex;
  std::map<std::uint64_t, std::weak_ptr<dtNavMesh>> alive;
  std::map<std::uint64_t, Baked> baked;
};
Meshes& meshes() {
  static Meshes m;
  return m;
}

}  // namespace

std::uint64_t navMeshKey(const NavMeshInput& in, const NavMeshSettings& s) {
  std::uint64_t h = 1469598103934665603ULL;  // FNV-1a
  auto bytes = [&](const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ULL;
  };
  bytes(kRecipe.data(), kRecipe.size());
  const float settings[] = {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight};
  bytes(settings, sizeof settings);
  bytes(in.vertices.data(), in.vertices.size() * sizeof(float));
  bytes(in.triangles.data(), in.triangles.size() * sizeof(int));
  return h;
}

SharedNavMesh navMeshFor(std::uint64_t key, const NavMeshInput& in, const NavMeshSettings& s, std::string& error) {
  Meshes& m = meshes();
  std::lock_guard lock(m.mutex);
  if (SharedNavMesh live = m.alive[key].lock()) return live;
  SharedNavMesh mesh;
  if (auto it = m.baked.find(key); it != m.baked.end()) mesh = deserialize(it->second.data, it->second.size);
  if (!mesh) mesh = build(in, s, error);
  if (mesh) m.alive[key] = mesh;
  std::erase_if(m.alive, [](const auto& entry) { return entry.second.expired(); });
  return mesh;
}

std::string serializeNavMesh(const dtNavMesh& mesh) {
  std::string out(kMagic, 4);
  put(out, *mesh.getParams());
  std::vector<const dtMeshTile*> tiles;
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t->header && t->dataSize > 0) tiles.push_back(t);
  put(out, static_cast<std::uint32_t>(tiles.size()));
  for (const dtMeshTile* t : tiles) {
    put(out, static_cast<std::uint32_t>(t->dataSize));
    out.append(reinterpret_cast<const char*>(t->data), static_cast<std::size_t>(t->dataSize));
  }
  return out;
}

void addBakedNavMesh(std::uint64_t key, const unsigned char* data, std::size_t size) {
  Meshes& m = meshes();
  std::lock_guard lock(m.mutex);
  m.baked[key] = {data, size};
}

}  // namespace aw
