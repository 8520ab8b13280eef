// The scene's Detour navigation mesh: built in tiles with Recast from world-space triangles, or
// taken from one alive elsewhere or baked into the executable for the same input. A mesh is
// known by a key of its input, its settings and the way meshes are built, so that changed
// content never finds a stale mesh.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation.h"

class dtNavMesh;

namespace aw {

struct NavMeshInput {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indices each, wound so the normal points out
  // Adds the twelve triangles of an oriented box.
  void addBox(Vec3 center, Quat rotation, Vec3 halfExtents);
};

std::uint64_t navMeshKey(const NavMeshInput& input, const NavMeshSettings& settings);

// Shared by every engine that has a mesh of the same key; queries and crowds only read it.
using SharedNavMesh = std::shared_ptr<dtNavMesh>;

// The mesh for the input: one alive of the same key, a baked one, or one built now. Null with
// `error` set when nothing walkable came out.
SharedNavMesh navMeshFor(std::uint64_t key, const NavMeshInput& input, const NavMeshSettings& settings,
                         std::string& error);

// A mesh as bytes, for baking; and the baked meshes an executable carries, added before main.
std::string serializeNavMesh(const dtNavMesh& mesh);
void addBakedNavMesh(std::uint64_t key, const unsigned char* data, std::size_t size);

}  // namespace aw
