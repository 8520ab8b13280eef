// Humanoid models: a look (build, skin, hair, clothes and their colours) made into a mesh of
// rigid parts on the skeleton, and the skeleton, skin and clips written into a glTF file.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "clips.h"
#include "glb_writer.h"
#include "mesh.h"
#include "skeleton.h"

namespace aw::models {

struct Look {
  std::string name;
  Build build;
  Color skin, hair, top, legs, shoes;
  std::string hairStyle = "short";  // short, long, bald
  bool sleeves = true;              // the top covers the arms (else they show skin)
  // Parts worn only by some: a vest over the top, a cap, a skirt, a long coat, a bag.
  std::optional<Color> vest, cap, skirt, coat, bag;

  // Reads one entry of the looks file; throws std::runtime_error naming the field.
  static Look read(const nlohmann::json& entry);
};

MeshBuilder humanoidMesh(const Look& look, const Skeleton& skeleton);

// The skeleton's nodes (the hips first, children after their parent); returns the first node.
int writeSkeleton(GlbWriter& glb, const Skeleton& skeleton);
// A skinned mesh on the skeleton whose nodes start at `firstJoint`.
void writeSkinnedMesh(GlbWriter& glb, const std::string& name, const MeshBuilder& mesh, const Skeleton& skeleton,
                      int firstJoint);
// The clips as animations of the skeleton's nodes.
void writeClips(GlbWriter& glb, const std::vector<Clip>& clips, const Skeleton& skeleton, int firstJoint);

}  // namespace aw::models
