// What the content names of models, and the check that each one is there and reads.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/content.h"

namespace aw {

struct ModelReference {
  std::string file;        // the content file that names it
  std::string objectPath;  // the object whose renderer names it; empty for the animation table
  std::string model;
};

// Every model a renderer in a scene or template names, and the clips of the animation table.
std::vector<ModelReference> modelReferences(const ContentSource& source);

// Loads every named model from `folder`/models (each model of a named set of variants); an error
// for each missing or malformed one (all of them without a folder on disk), and for a malformed
// animation table (models/animation.json) or set of variants (models/variants.json).
std::vector<ContentError> checkModels(const ContentSource& source, const std::optional<std::filesystem::path>& folder);

}  // namespace aw
