/*
 * Reads sets of models from JSON and swaps a set's name for its members, leaving other names as
 * they are.
 */
#include "engine/models/model_variants.h"

#include <nlohmann/json.hpp>

namespace aw {

std::vector<std::string> ModelVariants::expand(const std::string& model) const {
  auto it = sets.find(model);
  // One level deep: a member that is itself the name of a set comes back unexpanded.
  return it == sets.end() ? std::vector<std::string>{model} : it->second;
}

bool ModelVariants::read(const std::string& text, ModelVariants& out, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "expected an object of sets, each a list of model names";
    return false;
  }
  // Filled aside and moved over at the end, so a failed read leaves the caller's sets untouched.
  ModelVariants v;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!it->is_array() || it->empty()) {
      error = it.key() + ": expected a list of model names, at least one";
      return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& name = (*it)[i];
      if (!name.is_string() || name.get<std::string>().empty() || name.get<std::string>() == it.key()) {
        error = it.key() + "[" + std::to_string(i) + "]: expected the name of a model other than the set";
        return false;
      }
      v.sets[it.key()].push_back(name.get<std::string>());
    }
  }
  out = std::move(v);
  return true;
}

}  // namespace aw
