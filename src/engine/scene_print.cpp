// A built scene written back in the scene file format, its template placements expanded: one tree
// of ordinary objects whose ids are unique in the file, so that it loads again as it stands.
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/placement.h"

namespace aw {

using nlohmann::json;

namespace {

// A value on one line, in the files' own style: `{"type": "Light", "range": 10}`, `[0, 1, 0]`.
std::string inlineText(const json& v) {
  std::string s;
  if (v.is_array()) {
    for (const json& e : v) s += (s.empty() ? "" : ", ") + inlineText(e);
    return "[" + s + "]";
  }
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it)
      s += (s.empty() ? "" : ", ") + json(it.key()).dump() + ": " + inlineText(it.value());
    return "{" + s + "}";
  }
  return v.dump();
}

std::string member(const char* key, const json& value) { return json(key).dump() + ": " + inlineText(value); }

struct Printer {
  const PrintedIds& ids;
  std::ostream& out;

  // The value with each reference written as its target's printed id.
  json value(const json& node) const {
    if (auto ref = ids.references.find(&node); ref != ids.references.end()) return ref->second;
    json copy = node;
    if (node.is_array())
      for (std::size_t i = 0; i < node.size(); ++i) copy[i] = value(node[i]);
    else if (node.is_object())
      for (auto it = node.begin(); it != node.end(); ++it) copy[it.key()] = value(it.value());
    return copy;
  }

  std::string component(const json& c) const {
    std::string s;
    for (const char* key : {"type", "enabled"})
      if (c.contains(key)) s += (s.empty() ? "" : ", ") + member(key, c[key]);
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled") s += ", " + member(it.key().c_str(), value(it.value()));
    return "{" + s + "}";
  }

  void object(const json& node, int depth) const {
    std::string pad(static_cast<std::size_t>(2 * depth), ' ');
    std::string head;
    if (auto id = ids.objects.find(&node); id != ids.objects.end()) head = member("id", id->second);
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
      if (node.contains(key)) head += (head.empty() ? "" : ", ") + member(key, node[key]);
    out << pad << "{" << head;
    if (node.contains("components") && !node["components"].empty()) {
      out << ", \"components\": [";
      const char* sep = "\n";
      for (const json& c : node["components"]) out << std::exchange(sep, ",\n") << pad << "  " << component(c);
      out << "]";
    }
    std::vector<std::pair<const json*, bool>> children = childrenInOrder(node);
    if (!children.empty()) {
      out << ",\n" << pad << " \"children\": [\n";
      for (std::size_t i = 0; i < children.size(); ++i) {
        object(*children[i].first, depth + 1);
        out << (i + 1 < children.size() ? ",\n" : "]");
      }
    }
    out << "}";
  }
};

}  // namespace

void writeScene(const json& objects, const PrintedIds& ids, std::ostream& out) {
  Printer printer{ids, out};
  out << "{\n  \"objects\": [\n";
  for (std::size_t i = 0; i < objects.size(); ++i) {
    printer.object(objects[i], 2);
    out << (i + 1 < objects.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
}

}  // namespace aw
