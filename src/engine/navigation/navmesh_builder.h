// Builds a single-tile Detour navigation mesh from world-space triangles with Recast.
#pragma once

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

// Null with `error` set when nothing walkable came out.
dtNavMesh* buildNavMesh(const NavMeshInput& input, const NavMeshSettings& settings, std::string& error);

}  // namespace aw
