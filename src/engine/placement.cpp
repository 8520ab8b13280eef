/*
 * Turns JSON nodes read from content files into trees in which template placements have been
 * replaced by copies of the template's objects. scene() and templ() each run an Expander over one
 * file's nodes; when the Expander meets a placement it calls templ(), which may start another
 * Expander, so inner templates are finished before outer ones copy them. Results are kept by file
 * or template name, and `expanding_`, shared by the nested runs, reveals cycles. Problems are
 * gathered as ContentErrors while expansion goes on with what it can still use.
 */
#include "engine/placement.h"

#include <algorithm>

#include "platform/reflection.h"

namespace aw {

using nlohmann::json;

namespace {

// "index" is absent because added() takes it off a child before expanding it; on a placement
// anywhere else it is reported as an unknown field.
const char* const kPlacementKeys[] = {"template", "id",       "name",  "tag", "layer",      "active",
                                      "position", "rotation", "scale", "set", "components", "children"};
// What `set` may change on a part besides its components ("components" and "children" add to
// the part's).
const char* const kPartKeys[] = {"name",     "active", "tag",        "layer",   "position",
                                 "rotation", "scale",  "components", "children"};

template <std::size_t N>
bool oneOf(const std::string& key, const char* const (&keys)[N]) {
  return std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; }) != std::end(keys);
}

// Builds the paths shown in errors: under("", "Car") gives "Car", under("Car", "Wheel") gives
// "Car/Wheel".
std::string under(const std::string& parentPath, const std::string& part) {
  return parentPath.empty() ? part : parentPath + "/" + part;
}

constexpr std::uint64_t kMaxChildIndex = 1000000;
// Placing copies a template's objects; a copy recurses as deep as they nest.
constexpr std::size_t kMaxPlacedDepth = 400;

// How deep the value nests, counted without recursing.
std::size_t depthOf(const json& value) {
  // A plain value counts as 1, so {"a": [1]} has depth 3.
  std::size_t deepest = 0;
  std::vector<std::pair<const json*, std::size_t>> todo{{&value, 1}};
  while (!todo.empty()) {
    // The pair is copied out, as a reference into the vector would dangle after pop_back.
    auto [v, depth] = todo.back();
    todo.pop_back();
    deepest = std::max(deepest, depth);
    // Iterating a number or string in nlohmann::json yields that same value, so without this test
    // the walk would never end.
    if (v->is_structured())
      for (const json& e : *v) todo.push_back({&e, depth + 1});
  }
  return deepest;
}

// A missing name and one that is not a string both count as empty; callers building a path then
// fall back to the object's slot, such as "children[2]".
std::string nameOf(const json& node) {
  return node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : std::string();
}

// A record merges field by field; any other value replaces.
void mergeInto(json& into, const json& value) {
  // Lists are replaced whole, never joined. Merging {"y": 5} into {"x": 1, "y": 2} gives {"x": 1,
  // "y": 5}.
  if (!into.is_object() || !value.is_object()) {
    into = value;
    return;
  }
  // A key new to `into` is created as null by operator[], and the recursive call then replaces
  // that null with the value.
  for (auto it = value.begin(); it != value.end(); ++it) mergeInto(into[it.key()], it.value());
}

// The template's part at `path` (names joined by '/', empty for the root); a part's children are
// those of its template and those its placement adds.
json* findPart(json& root, const std::string& path, std::string& problem) {
  json* part = &root;
  std::size_t start = 0;
  // For "Body/Wheel" the first round takes "Body" (0 to 4) and the second "Wheel" (5 to 10);
  // `start` then becomes 11, past the size of 10, which ends the loop.
  while (!path.empty() && start <= path.size()) {
    std::size_t slash = std::min(path.find('/', start), path.size());
    std::string name = path.substr(start, slash - start);
    json* found = nullptr;
    int count = 0;
    // Both lists are searched under one count, so a template's child and an added one of the same
    // name make the path ambiguous.
    for (const char* list : {"children", placed::kChildren}) {
      if (!part->contains(list) || !(*part)[list].is_array()) continue;
      for (json& child : (*part)[list])
        if (child.is_object() && nameOf(child) == name && count++ == 0) found = &child;
    }
    // The text is worded to follow "template NAME " in applySet's message. The path is cut at the
    // name that failed, not given whole.
    if (count != 1) {
      problem = count == 0 ? "has no part '" + path.substr(0, slash) + "'"
                           : "has " + std::to_string(count) + " parts named '" + path.substr(0, slash) + "'";
      return nullptr;
    }
    part = found;
    start = slash + 1;
  }
  return part;
}

}  // namespace

// The pointers lead into `node`, so they hold only while its child lists stay unchanged.
std::vector<std::pair<const json*, bool>> childrenInOrder(const json& node) {
  std::vector<std::pair<const json*, bool>> out;
  if (node.contains("children") && node["children"].is_array())
    for (const json& c : node["children"]) out.push_back({&c, false});
  if (node.contains(placed::kChildren))
    for (const json& c : node[placed::kChildren]) {
      // An index applies to the list as built so far: with template children A and B, adding X at
      // 0 and then Y at 0 gives Y, X, A, B. A child without one goes to the end.
      std::size_t at = c.contains(placed::kIndex) ? c[placed::kIndex].get<std::size_t>() : out.size();
      // An index past the end is clamped to it, since inserting beyond end() is undefined.
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(std::min(at, out.size())), {&c, true});
    }
  return out;
}

// Serves one file: its errors carry that file's name and go straight into the Expansion being
// filled, which must outlive it.
struct Placements::Expander {
  Placements& owner;
  std::string file;
  std::vector<ContentError>& errors;

  void error(const std::string& path, const std::string& field, const std::string& message) {
    errors.push_back({file, path, field, message});
  }

  // The expansion takes the file's nodes over (moves them) rather than copying: a value nested
  // deep would overflow the stack of a copy.
  json objects(json& list, const std::string& parentPath, const char* slotName, int depth) {
    // An entry that fails to expand still yields a value, so result i stands for entry i of the
    // file.
    json out = json::array();
    for (std::size_t i = 0; i < list.size(); ++i)
      out.push_back(object(list[i], parentPath, std::string(slotName) + "[" + std::to_string(i) + "]", depth));
    return out;
  }

  // Children a placement adds to its instance: each may give its place among the part's children
  // ("index", 0 first); the others follow the template's.
  json added(json& list, const std::string& path, int depth) {
    json out = json::array();
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string slot = "children[" + std::to_string(i) + "]";
      if (!list[i].is_object() || !list[i].contains("index")) {
        out.push_back(object(list[i], path, slot, depth));
        continue;
      }
      json child = std::move(list[i]);
      // Copied before the erase that destroys the original. The key has to go before object()
      // runs, or a child that is itself a placement would have it reported as unknown.
      const json index = child["index"];
      child.erase("index");
      out.push_back(object(child, path, slot, depth));
      // Negative, fractional and text values fail this test; the child is still added, without a
      // place. The "@index" key is set after object() because object() refuses keys starting with
      // "@".
      if (index.is_number_unsigned() && index.get<std::uint64_t>() <= kMaxChildIndex)
        out.back()[placed::kIndex] = index;
      else
        error(under(path, nameOf(child).empty() ? slot : nameOf(child)), "index",
              "expected the child's place among its parent's children, from 0");
    }
    return out;
  }

  // An object as the builder reads it: a placement becomes the template's objects.
  // Deeper than the builder goes, objects are left as they stand: it refuses them.
  json object(json& node, const std::string& parentPath, const std::string& slot, int depth) {
    if (!node.is_object() || depth >= kMaxNesting) return std::move(node);  // the builder reports it
    // Must be worked out before the loop below, which moves the name out of the node.
    std::string path = under(parentPath, nameOf(node).empty() ? slot : nameOf(node));
    if (node.contains("template")) return placement(node, path, depth);
    json out = json::object();
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key().starts_with("@"))
        error(path, it.key(), "unknown object field");
      else if (it.key() == "children" && it.value().is_array())
        out["children"] = objects(it.value(), path, "children", depth + 1);
      else
        out[it.key()] = std::move(it.value());
    }
    return out;
  }

  json placement(json& node, const std::string& path, int depth) {
    // An unknown field is reported but does not stop the expansion.
    for (auto it = node.begin(); it != node.end(); ++it)
      if (!oneOf(it.key(), kPlacementKeys)) error(path, it.key(), "unknown field of a template placement");
    json standIn = json::object();  // what a placement that cannot be expanded builds
    standIn["name"] = nameOf(node).empty() ? std::string("?") : nameOf(node);
    if (node.contains("id")) standIn["id"] = node["id"];

    const json& nameNode = node["template"];
    if (!nameNode.is_string() || nameNode.get<std::string>().empty()) {
      error(path, "template", "expected a template name");
      return standIn;
    }
    std::string name = nameNode.get<std::string>();
    // Must come before templ(), which stores a template only once it is finished and would
    // otherwise recurse without end. With S, A and B being expanded, placing A gives "A -> B ->
    // A"; S lies outside the cycle and is left out.
    auto cycleStart = std::find(owner.expanding_.begin(), owner.expanding_.end(), name);
    if (cycleStart != owner.expanding_.end()) {
      std::string chain;
      for (auto it = cycleStart; it != owner.expanding_.end(); ++it) chain += *it + " -> ";
      error(path, "template", "templates place one another in a cycle: " + chain + name);
      return standIn;
    }
    // Recorded before the lookup, so placed() also answers true for a name that turns out to have
    // no template.
    owner.placed_.insert(name);
    const Expansion* tmpl = owner.templ(name);
    if (!tmpl) {
      error(path, "template", "unknown template '" + name + "'");
      return standIn;
    }
    // These keep the template's own file name, and thus climb from inner templates through outer
    // ones to the scene.
    errors.insert(errors.end(), tmpl->errors.begin(), tmpl->errors.end());
    if (!tmpl->objects.is_object()) return standIn;
    // Tested ahead of the copy below, since copying is what recurses.
    if (tmpl->depth > kMaxPlacedDepth) {
      error(path, "template", "template '" + name + "' nests too deep to be placed");
      return standIn;
    }

    // A copy, because the kept expansion serves later placements too and must not take on this
    // one's overrides.
    json out = tmpl->objects;
    out[placed::kTemplate] = name;
    // Kept under its own key so that the template root's "id" survives beside it.
    if (node.contains("id")) out[placed::kId] = node["id"];
    for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
      if (node.contains(key)) out[key] = node[key];
    // Added before `set` is applied, so a key such as "#Type" can reach a component this placement
    // brings.
    if (node.contains("components")) {
      if (!node["components"].is_array())
        error(path, "components", "expected a list");
      else
        addComponents(out, node["components"]);
    }
    // The placement's own children are attached after this, so `set` paths cannot reach them.
    if (node.contains("set")) applySet(out, node["set"], path, name, depth);
    if (node.contains("children")) {
      if (node["children"].is_array())
        out[placed::kChildren] = added(node["children"], path, depth + 1);
      else
        error(path, "children", "expected a list");
    }
    return out;
  }

  static void addComponents(json& part, const json& components) {
    // A part without components gets a null here, which the first push_back turns into a list. A
    // value of another kind is left alone, as push_back on it would throw.
    json& list = part["components"];
    for (const json& c : components)
      if (list.is_null() || list.is_array()) list.push_back(c);
  }

  // `set` keys are PATH#Type (a component of the part) or PATH (the part's own fields). Paths name
  // the template's parts by the template's names: a part renamed takes its new name once every
  // key has found its part, the deepest first, so that the paths to the others still hold.
  void applySet(json& root, json& set, const std::string& path, const std::string& name, int depth) {
    if (!set.is_object()) {
      error(path, "set", "expected an object of overrides");
      return;
    }
    std::vector<std::pair<std::string, json>> renames;
    for (auto it = set.begin(); it != set.end(); ++it) {
      const std::string& key = it.key();
      json& value = it.value();
      std::string where = "set." + key;
      // "Body/Wheel#Collider" splits into part "Body/Wheel" and type "Collider"; "#Collider" names
      // the root. Without a '#', substr up to npos takes the whole key as the path.
      std::size_t hash = key.rfind('#');
      std::string partPath = key.substr(0, hash);
      std::string problem;
      json* part = findPart(root, partPath, problem);
      // A key that fails is reported and skipped; the remaining keys still apply.
      if (!part) {
        error(path, where, "template " + name + " " + problem);
        continue;
      }
      if (!value.is_object()) {
        error(path, where, "expected an object of fields");
        continue;
      }
      if (hash == std::string::npos) {
        for (auto f = value.begin(); f != value.end(); ++f) {
          if (f.key() == "children" && f.value().is_array())
            for (json& child : added(f.value(), path, depth + 1)) (*part)[placed::kChildren].push_back(child);
          else if (f.key() == "components" && f.value().is_array())
            addComponents(*part, f.value());
          else if (f.key() == "name")
            renames.emplace_back(partPath, f.value());
          else if (oneOf(f.key(), kPartKeys))
            (*part)[f.key()] = f.value();
          else
            error(path, where + "." + f.key(),
                  "a part's own fields are name, active, tag, layer, position, rotation, scale, components "
                  "and children");
        }
        continue;
      }
      std::string type = key.substr(hash + 1);
      std::string partName = partPath.empty() ? "the root" : "part '" + partPath + "'";
      // The type is compared as a json value, so a component whose "type" is not a string simply
      // does not match instead of throwing.
      json* component = nullptr;
      int count = 0;
      if (part->contains("components") && (*part)["components"].is_array())
        for (json& c : (*part)["components"])
          if (c.is_object() && c.value("type", json()) == type && count++ == 0) component = &c;
      if (count != 1) {
        error(path, where,
              "template " + name + " has " + (count == 0 ? std::string("no ") : std::to_string(count) + " ") + type +
                  (count == 0 ? "" : " components") + " on " + partName);
        continue;
      }
      // For a type the registry does not know, "enabled" is the one field accepted.
      const TypeInfo* info = TypeRegistry::global().find(type);
      for (auto f = value.begin(); f != value.end(); ++f) {
        if (f.key() == "enabled" || (info && info->field(f.key())))
          mergeInto((*component)[f.key()], f.value());
        else
          error(path, where + "." + f.key(), "unknown field of " + type);
      }
    }
    // Gives 0 for the root, 1 for "Body" and 2 for "Body/Wheel".
    auto depthOfPath = [](const std::string& p) { return std::count(p.begin(), p.end(), '/') + (p.empty() ? 0 : 1); };
    // Were "Body" renamed to "Hull" first, "Body/Wheel" would no longer be found.
    std::stable_sort(renames.begin(), renames.end(),
                     [&](const auto& a, const auto& b) { return depthOfPath(a.first) > depthOfPath(b.first); });
    for (auto& [partPath, newName] : renames) {
      std::string problem;
      if (json* part = findPart(root, partPath, problem)) (*part)["name"] = std::move(newName);
    }
  }
};

const Expansion& Placements::scene(const std::string& file, json& objects) {
  auto it = scenes_.find(file);
  // A second call for the same file returns the first result and leaves `objects` untouched.
  if (it != scenes_.end()) return *it->second;
  auto e = std::make_unique<Expansion>();
  Expander x{*this, file, e->errors};
  e->objects = x.objects(objects, "", "objects", 0);
  // The Expansion sits behind a unique_ptr, so the returned reference stays valid as the map
  // grows.
  return *scenes_.emplace(file, std::move(e)).first->second;
}

const Expansion* Placements::templ(std::string_view name) {
  auto it = templates_.find(name);
  if (it != templates_.end()) return it->second.get();
  auto e = std::make_unique<Expansion>();
  Source source = lookup_(name, e->errors);
  // Nothing is stored for an unknown name, so asking again repeats the lookup.
  if (source.file.empty()) return nullptr;
  Expander x{*this, source.file, e->errors};
  // Pushed before the root is expanded and popped after, so that placements inside it can see this
  // template as an ancestor.
  expanding_.emplace_back(name);
  if (source.root && source.root->is_object() && source.root->contains("template"))
    x.error(std::string(name), "template", "a template's root cannot place a template; place it as a child");
  else if (source.root)  // else its errors say why it cannot be read
    e->objects = x.object(*source.root, "", std::string(name), 0);
  // Measured once here, then read by placement() before it copies the objects.
  e->depth = depthOf(e->objects);
  expanding_.pop_back();
  return templates_.emplace(std::string(name), std::move(e)).first->second.get();
}

}  // namespace aw
