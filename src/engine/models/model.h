// Models: glTF 2.0 binary files (.glb) in the content folder's models/, read with tinygltf and
// turned once into the engine's frame (docs/models.md). The headless runner never reads one; the
// content check and the viewer do.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maths.h"

namespace aw {

struct ModelVertex {
  Vec3 position, normal;
  Color color{1, 1, 1, 1};
  std::array<std::uint8_t, 4> joints{};
  std::array<float, 4> weights{};  // all 0 on a vertex that no joint moves
};

// A joint at rest, relative to its parent (-1 for a root); parents come before their children.
struct ModelJoint {
  std::string name;
  int parent = -1;
  Vec3 translation;
  Quat rotation;
  Vec3 scale = Vec3::one();
};

// One animated value of one joint over time, linear between keys (or stepped).
struct ModelTrack {
  int joint = 0;
  bool translation = false;  // else a rotation
  bool step = false;
  std::vector<float> times;
  std::vector<Quat> rotations;
  std::vector<Vec3> translations;
};

struct ModelClip {
  std::string name;
  float length = 0;  // seconds: the last key's time
  std::vector<ModelTrack> tracks;
};

struct Model {
  std::vector<ModelVertex> vertices;
  std::vector<std::uint32_t> indices;              // triangles, front faces clockwise as the engine draws them
  std::vector<ModelJoint> joints;                  // a skinned model's joints, else every named node
  std::vector<std::array<float, 16>> inverseBind;  // per joint, column major; empty unless skinned
  std::vector<ModelClip> clips;

  bool skinned() const { return !inverseBind.empty(); }
  std::size_t triangles() const { return indices.size() / 3; }
  int joint(std::string_view name) const;  // -1 when it has none of that name
  const ModelClip* clip(std::string_view name) const;

  // Reads `file`; nullopt with the reason in `error` when it is missing or malformed.
  static std::optional<Model> load(const std::filesystem::path& file, std::string& error);
};

}  // namespace aw
