// The city's modules and vehicles: static meshes the viewer places along the scenes' collider
// boxes (facade cells, corners, roofs, pavements, lane marks) or draws at an object (lamps, crates,
// barrels, the safe, stalls, the car and its wheels, the van, the raft).
#pragma once

#include <filesystem>
#include <string>

namespace aw::models {

// Writes every world model into `out`; the number written, or -1 with the reason in `error`.
int writeWorldModels(const std::filesystem::path& out, std::string& error);

}  // namespace aw::models
