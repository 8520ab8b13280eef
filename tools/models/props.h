// Props: small solids without a skeleton (the weapons a character holds), placed so that their
// origin is where the hand's joint is: the grip lies just below it.
#pragma once

#include <string>

#include "glb_writer.h"
#include "mesh.h"

namespace aw::models {

MeshBuilder batMesh();
MeshBuilder pistolMesh();
MeshBuilder knifeMesh();

// A mesh on one node of its own, as the file's scene.
void writeStaticMesh(GlbWriter& glb, const std::string& name, const MeshBuilder& mesh);

}  // namespace aw::models
