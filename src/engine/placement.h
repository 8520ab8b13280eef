// Templates placed in content files: a placement is expanded into the template's objects with the
// placement's overrides applied, before the objects are built. The engine's own header.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content.h"

namespace aw {

// Keys an expanded instance root carries besides the ordinary object keys. Their "@" keeps them
// apart from anything a file may write: the expansion refuses them in files.
namespace placed {
inline constexpr const char* kTemplate = "@template";  // the template's name
inline constexpr const char* kId = "@id";              // the placement's id, in the placing file
inline constexpr const char* kChildren = "@children";  // the placement's own children
inline constexpr const char* kIndex = "@index";        // an added child's place among its siblings
}  // namespace placed

// Objects nest at most so deep; the builder refuses deeper ones.
inline constexpr int kMaxNesting = 100;

// A file's objects with every placement expanded, and the errors found on the way.
struct Expansion {
  nlohmann::json objects;  // a list for a scene, one object for a template
  std::vector<ContentError> errors;
  std::size_t depth = 0;  // of a template's objects, as values nest
};

// What printing a built scene needs: the id each object's node is printed with, and the printed
// id each reference's node resolved to.
struct PrintedIds {
  std::map<const nlohmann::json*, std::string> objects, references;
};

// An expanded object's children in the order they are built: the template's, with those its
// placement adds (`true`) at their places.
std::vector<std::pair<const nlohmann::json*, bool>> childrenInOrder(const nlohmann::json& node);

// Writes a scene's expanded objects as a scene file (scene_print.cpp).
void writeScene(const nlohmann::json& objects, const PrintedIds& ids, std::ostream& out);

class Placements {
 public:
  struct Source {
    std::string file;
    nlohmann::json* root = nullptr;
  };
  // Finds a template's file (empty when there is no such template) and authored root (null when
  // it cannot be read, with the errors added). The expansion takes the root's nodes over.
  using Lookup = std::function<Source(std::string_view name, std::vector<ContentError>& errors)>;
  explicit Placements(Lookup lookup) : lookup_(std::move(lookup)) {}

  // Each is expanded once and kept: the nodes are the ones objects are built from. The
  // expansion takes the file's nodes over.
  const Expansion& scene(const std::string& file, nlohmann::json& objects);
  const Expansion* templ(std::string_view name);  // null when there is no such template
  // Whether a file expanded so far places the template.
  bool placed(std::string_view name) const { return placed_.count(name) > 0; }

 private:
  struct Expander;
  Lookup lookup_;
  std::map<std::string, std::unique_ptr<Expansion>, std::less<>> scenes_, templates_;
  std::vector<std::string> expanding_;  // the templates being expanded, outermost first
  std::set<std::string, std::less<>> placed_;
};

}  // namespace aw
