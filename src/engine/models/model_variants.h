// Sets of models that stand for one name (content/models/variants.json): a renderer naming the
// set draws one of its models, so that a crowd made from one template wears several looks.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace aw {

struct ModelVariants {
  static constexpr const char* kFile = "models/variants.json";

  std::map<std::string, std::vector<std::string>, std::less<>> sets;

  // The models a renderer's `model` stands for: the set's, or the name itself.
  std::vector<std::string> expand(const std::string& model) const;
  // Reads `{"set": ["model", ...], ...}` strictly; false with the place and the problem in `error`.
  static bool read(const std::string& text, ModelVariants& out, std::string& error);
};

}  // namespace aw
