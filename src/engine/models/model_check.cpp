/*
 * Gathers the model names that scenes, templates and the animation table mention, then tries to
 * load each model and reports the failures. References are collected first, the variant sets then
 * replace a set's name by its members, and last each distinct model is read once, its verdict
 * being repeated for every place that names it. An animation table or variants file that doesn't
 * read becomes an error of its own, and the check goes on with the rest.
 */
#include "engine/models/model_check.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/models/animation_table.h"
#include "engine/models/model.h"
#include "engine/models/model_variants.h"

namespace aw {

using json = nlohmann::json;

namespace {
// Walks the tree depth first and adds one name to the path per level: a root Crowd with a child
// Guard gives /Crowd/Guard, and a nameless object shows as ?.
void collect(const json& object, const std::string& parentPath, const std::string& file,
             std::vector<ModelReference>& out) {
  if (!object.is_object()) return;
  std::string path = parentPath + "/" + object.value("name", std::string("?"));
  if (auto c = object.find("components"); c != object.end() && c->is_array())
    for (const json& component : *c)
      if (component.is_object())
        if (auto m = component.find("model"); m != component.end() && m->is_string() && !m->get<std::string>().empty())
          out.push_back({file, path, m->get<std::string>()});
  if (auto children = object.find("children"); children != object.end() && children->is_array())
    for (const json& child : *children) collect(child, path, file, out);
}
}  // namespace

std::vector<ModelReference> modelReferences(const ContentSource& source) {
  std::vector<ModelReference> refs;
  for (const auto& [file, text] : source.files) {
    bool scene = file.starts_with("scenes/"), templ = file.starts_with("templates/");
    if (!scene && !templ) continue;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) continue;  // the content check reports it
    // A template's document is itself the root object, while a scene keeps its roots in an array.
    if (templ) collect(doc, "", file, refs);
    if (auto objects = doc.find("objects"); scene && objects != doc.end() && objects->is_array())
      for (const json& o : *objects) collect(o, "", file, refs);
  }
  return refs;
}

std::vector<ContentError> checkModels(const ContentSource& source, const std::optional<std::filesystem::path>& folder) {
  std::vector<ContentError> errors;
  std::vector<ModelReference> refs = modelReferences(source);
  AnimationTable table;
  if (auto it = source.files.find(AnimationTable::kFile); it != source.files.end()) {
    std::string error;
    if (!AnimationTable::read(it->second, table, error))
      errors.push_back({AnimationTable::kFile, "", "", error});
    else {
      refs.push_back({AnimationTable::kFile, "", table.clips});
      for (const auto& [object, model] : table.held) refs.push_back({AnimationTable::kFile, "held." + object, model});
    }
  }
  ModelVariants variants;
  if (auto it = source.files.find(ModelVariants::kFile); it != source.files.end()) {
    std::string error;
    if (!ModelVariants::read(it->second, variants, error)) errors.push_back({ModelVariants::kFile, "", "", error});
  }
  // A set of three models turns one reference into three, each with the file and object path of
  // the original.
  std::vector<ModelReference> expanded;
  for (const ModelReference& ref : refs)
    for (const std::string& model : variants.expand(ref.model)) expanded.push_back({ref.file, ref.objectPath, model});
  std::map<std::string, std::string> verdicts;  // model name → error, "" when it reads
  for (const ModelReference& ref : expanded) {
    // Only the first mention of a name loads the model; forty objects naming a broken one cost one
    // load and give forty errors.
    auto [it, made] = verdicts.try_emplace(ref.model);
    if (made) {
      // An empty verdict means the model reads, so a failed load without a reason must still store
      // some text.
      std::string error;
      if (!folder)
        it->second = "no content folder on disk to read it from (give one with --content)";
      else if (!Model::load(*folder / "models" / (ref.model + ".glb"), error))
        it->second = error.empty() ? "unreadable" : error;
    }
    if (!it->second.empty())
      errors.push_back({ref.file, ref.objectPath, "model",
                        "model '" + ref.model + "' (models/" + ref.model + ".glb): " + it->second});
  }
  return errors;
}

}  // namespace aw
