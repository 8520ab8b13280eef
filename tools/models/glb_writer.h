// Writes glTF 2.0 binary files (.glb): one buffer, accessors over it, and the JSON document the
// caller fills with nodes, meshes, skins and animations. The same calls give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/maths.h"

namespace aw::models {

class GlbWriter {
 public:
  GlbWriter();
  nlohmann::json& document() { return doc_; }
  // Adds an element to one of the document's top-level arrays ("nodes", "meshes"…); its index.
  int add(const std::string& list, nlohmann::json element);

  // Accessors over new data in the buffer; vertex data gets its array-buffer target, and
  // positions their bounds as glTF requires.
  int floats(const std::vector<float>& values, int components, bool vertexData);
  int positions(const std::vector<Vec3>& values);
  int bytes(const std::vector<std::uint8_t>& values, int components);  // unsigned, for joint indices
  int indices(const std::vector<std::uint16_t>& values);

  // The whole file.
  std::vector<std::uint8_t> bytes() const;
  bool write(const std::filesystem::path& file, std::string& error) const;

 private:
  int view(const void* data, std::size_t size, int target);
  int accessor(int view, int componentType, std::size_t count, int components);
  nlohmann::json doc_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace aw::models
