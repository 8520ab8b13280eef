#include "engine/content.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>
#include <sstream>

#include "engine/engine.h"
#include "engine/placement.h"
#include "platform/trace.h"

namespace aw {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ContentError::text() const {
  std::string s = file.empty() ? std::string("content") : file;
  if (!objectPath.empty()) s += ": " + objectPath;
  if (!field.empty()) s += ": " + field;
  return s + ": " + message;
}

// A scene or template file of the content compiled into the executable, unchanged, is parsed
// when first needed (`pending` holds its text), so a run parses only the scene it plays and the
// templates that scene builds; `alleyway check` and the tests read them all. Any other file is
// parsed as the content loads, so that its errors come at once.
struct Content::SceneFile {
  std::string name;
  std::string file;
  json doc;
  bool valid = false;  // its errors were reported when it was read
  const std::string* pending = nullptr;
  bool read(std::vector<ContentError>& errors);  // false when it is not a scene
};

struct Content::TemplateFile : Template {
  std::string file;
  json root;
  const std::string* pending = nullptr;
  bool read(std::vector<ContentError>& errors);
};

// The objects one build of a file gave its ids (a scene, a template copy, an object copy, an
// instance of a template placed in a file), and the table references not found here go to: for a
// copy the one its original resolved against, for a placed instance the placing file's.
struct FileObjects {
  std::shared_ptr<const Content> content;
  std::string file;
  std::string where;  // "scenes/mission1.json", "template FistFighter"
  std::map<std::string, Ref<SceneObject>, std::less<>> ids;
  std::shared_ptr<const FileObjects> outer;

  // The id's entry, nearest table first; null when no table knows it.
  const Ref<SceneObject>* find(std::string_view id) const {
    for (const FileObjects* f = this; f; f = f->outer.get()) {
      auto it = f->ids.find(id);
      if (it != f->ids.end()) return &it->second;
    }
    return nullptr;
  }
};

// Where an object came from: its JSON node, and the table of the build that made it. The node
// pointer does not own anything; it stays valid because file->content holds the document.
struct ObjectSource {
  const json* node;
  std::shared_ptr<FileObjects> file;
};

namespace {

const char* jsonKindName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "int";
    case json::value_t::number_float: return "float";
    case json::value_t::string: return "string";
    case json::value_t::array: return "list";
    case json::value_t::object: return "object";
    default: return "value";
  }
}

// The state of building one file's objects.
struct Build {
  std::string file;
  const Content& content;
  std::vector<ContentError>& errors;
  std::shared_ptr<FileObjects> objects;  // the build's table, kept for later copies
  struct PendingFields {
    Component* component;
    const json* node;
    std::string objectPath;
    std::shared_ptr<const FileObjects> ids;  // where its references resolve first
  };
  std::vector<PendingFields> pending;
  PrintedIds* print = nullptr;  // filled when the build is to be printed
  std::map<const SceneObject*, std::string> printedId;
  int unnamedInstances = 0;

  void error(const std::string& objectPath, const std::string& field, const std::string& message) {
    errors.push_back({file, objectPath, field, message});
  }
};

const std::string kNoObjectPath;

// A reader's file, object path and skipped keys outlive it; a child knows its parent and its key
// or index, and spells its field ("walk.speed", "states[2]") only for an error.
class JsonReader final : public ContentReader {
 public:
  // `ids`: where references resolve first (none outside a build of objects); `skip`: keys
  // members() passes over.
  JsonReader(const json& node, Build* build, const Content& content, std::vector<ContentError>& errors,
             const std::string& file, const std::string& objectPath, std::span<const char* const> skip = {},
             const FileObjects* ids = nullptr)
      : node_(node),
        build_(build),
        ids_(ids),
        content_(content),
        errors_(errors),
        file_(file),
        objectPath_(objectPath),
        skip_(skip) {}

  Kind kind() const override {
    switch (node_.type()) {
      case json::value_t::boolean: return Kind::Bool;
      case json::value_t::number_integer:
      case json::value_t::number_unsigned: return Kind::Int;
      case json::value_t::number_float: return Kind::Float;
      case json::value_t::string: return Kind::String;
      case json::value_t::array: return Kind::List;
      case json::value_t::object: return Kind::Map;
      default: return Kind::Null;
    }
  }
  bool boolean() const override { return node_.is_boolean() && node_.get<bool>(); }
  // Every integer field is an int and every number field a float: a value past their range is
  // an error here rather than a silent wrap or an infinity.
  long long integer() const override {
    if (!node_.is_number_integer()) return 0;
    bool fits = node_.is_number_unsigned() ? node_.get<std::uint64_t>() <= INT_MAX
                                           : node_.get<long long>() >= INT_MIN && node_.get<long long>() <= INT_MAX;
    if (fits) return node_.get<long long>();
    outOfRange("an integer from -2147483648 to 2147483647");
    return 0;
  }
  double number() const override {
    if (!node_.is_number()) return 0;
    double x = node_.get<double>();
    if (std::fabs(x) <= FLT_MAX) return x;
    outOfRange("a number from -3.4e38 to 3.4e38");
    return 0;
  }
  std::string string() const override { return node_.is_string() ? node_.get<std::string>() : std::string(); }
  std::size_t size() const override { return node_.is_array() ? node_.size() : 0; }
  void element(std::size_t i, const std::function<void(ContentReader&)>& f) override {
    if (!node_.is_array() || i >= node_.size()) return;
    JsonReader child(node_[i], *this, {}, i);
    f(child);
  }
  void members(const std::function<void(std::string_view, ContentReader&)>& f) override {
    if (!node_.is_object()) return;
    for (auto it = node_.begin(); it != node_.end(); ++it) {
      if (std::find(skip_.begin(), skip_.end(), it.key()) != skip_.end()) continue;
      JsonReader child(it.value(), *this, it.key(), kMember);
      f(it.key(), child);
    }
  }
  SceneObject* object(std::string_view id) override {
    const Ref<SceneObject>* entry = ids_ ? ids_->find(id) : nullptr;
    SceneObject* o = entry ? entry->get() : nullptr;
    if (o && build_ && build_->print) build_->print->references[&node_] = build_->printedId[o];
    return o;
  }
  bool knownObjectId(std::string_view id) override { return ids_ && ids_->find(id); }
  // Every table a reference looks in, when there is more than one.
  std::string idTables() const override {
    std::vector<std::string> names;
    for (const FileObjects* f = ids_; f; f = f->outer.get())
      if (names.empty() || names.back() != f->where) names.push_back(f->where);
    if (names.size() < 2) return {};
    std::string s = names[0];
    for (std::size_t i = 1; i < names.size(); ++i) s += (i + 1 == names.size() ? " or " : ", ") + names[i];
    return s;
  }
  const Asset* asset(const AssetKind& kind, std::string_view name) override { return content_.findAsset(kind, name); }
  const Template* findTemplate(std::string_view name) override { return content_.templateForField(name); }
  int layer(std::string_view name) override { return content_.layer(name); }
  void error(const std::string& message) override { errors_.push_back({file_, objectPath_, field(), message}); }

 private:
  // Reported once, however often the value is asked for.
  void outOfRange(const char* range) const {
    if (std::exchange(rangeReported_, true)) return;
    errors_.push_back({file_, objectPath_, field(), std::string("must be ") + range + ", found " + node_.dump()});
  }

  static constexpr std::size_t kMember = std::size_t(-1);

  // A member (`key`, index kMember) or an element (`index`) of `parent`.
  JsonReader(const json& node, const JsonReader& parent, std::string_view key, std::size_t index)
      : JsonReader(node, parent.build_, parent.content_, parent.errors_, parent.file_, parent.objectPath_, {},
                   parent.ids_) {
    parent_ = &parent;
    key_ = key;
    index_ = index;
  }

  std::string field() const {
    if (!parent_) return {};
    std::string s = parent_->field();
    if (index_ != kMember) return s + "[" + std::to_string(index_) + "]";
    return s.empty() ? std::string(key_) : s + "." + std::string(key_);
  }

  const json& node_;
  Build* build_;
  const FileObjects* ids_;
  const Content& content_;
  std::vector<ContentError>& errors_;
  const std::string& file_;
  const std::string& objectPath_;
  std::span<const char* const> skip_;
  const JsonReader* parent_ = nullptr;
  std::string_view key_;
  std::size_t index_ = 0;
  mutable bool rangeReported_ = false;
};

bool parseText(const std::string& file, const std::string& text, json& out, std::vector<ContentError>& errors) {
  try {
    out = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error, or a number past a double's range
    errors.push_back({file, "", "", std::string("invalid JSON: ") + e.what()});
    return false;
  }
  return true;
}

bool parseJson(const ContentSource& src, const std::string& file, json& out, std::vector<ContentError>& errors) {
  auto it = src.files.find(file);
  if (it == src.files.end()) {
    errors.push_back({file, "", "", "file is missing"});
    return false;
  }
  return parseText(file, it->second, out, errors);
}

// The compiled-in text of `file` when the source holds it unchanged, else null.
const std::string* builtInText(const ContentSource& src, const std::string& file) {
  const auto& builtIn = ContentSource::embedded().files;
  auto mine = src.files.find(file);
  auto theirs = builtIn.find(file);
  if (mine == src.files.end() || theirs == builtIn.end()) return nullptr;
  return &mine->second == &theirs->second || mine->second == theirs->second ? &theirs->second : nullptr;
}

// Reports keys of node that are not in allowed, so a misspelt field is an error instead of being
// ignored. node must be a JSON object, since its iterators have no key otherwise.
void checkKeys(const json& node, std::initializer_list<const char*> allowed,
               const std::function<void(const std::string&)>& report) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) report(it.key());
  }
}

// A position, rotation or scale: 3 numbers within the world's bounds; false after reporting.
bool readVec3(const json& node, Vec3& out, const std::function<void(const std::string&)>& report) {
  bool numbers = node.is_array() && node.size() == 3;
  for (std::size_t i = 0; numbers && i < 3; ++i) numbers = node[i].is_number();
  if (!numbers) {
    report("expected a list of 3 numbers");
    return false;
  }
  double v[3];
  for (std::size_t i = 0; i < 3; ++i) {
    v[i] = node[i].get<double>();
    // Checked as doubles, before the narrowing to float below. The comparison is negated so that
    // NaN would fail too. On failure out is left as it was.
    if (!(std::fabs(v[i]) <= math::kWorldLimit)) {
      report("every number must lie within the world's bounds (-100000 to 100000), found " + node.dump());
      return false;
    }
  }
  out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  return true;
}

// The project file's layer names, written as {"8": "Ground"}: layers 8 to 31 can be named.
struct LayerNames {
  std::array<std::string, 32>* names = nullptr;
};

}  // namespace

template <>
struct FieldTraits<LayerNames> {
  static FieldShape shape() {
    FieldShape s;
    s.schema = R"({"type": "object", "additionalProperties": false, "description": "names of layers 8 to 31",
                   "patternProperties": {"^([89]|[12][0-9]|3[01])$": {"type": "string", "minLength": 1}}})";
    return s;
  }
  static void read(ContentReader& r, LayerNames& v) {
    if (!r.expect(ContentReader::Kind::Map)) return;
    r.members([&](std::string_view key, ContentReader& name) {
      int index = -1;
      std::from_chars(key.data(), key.data() + key.size(), index);
      if (index < 8 || index > 31 || std::to_string(index) != key)
        name.error("layers 8 to 31 can be named");
      else if (name.kind() != ContentReader::Kind::String || name.string().empty())
        name.error("expected a layer name");
      else
        (*v.names)[static_cast<std::size_t>(index)] = name.string();
    });
  }
};

namespace {

// The shape of project.json. layers.names must point at the target array before reading starts,
// because the names are written straight through it.
struct ProjectFile {
  std::vector<std::string> scenes;
  LayerNames layers;
  std::vector<std::string> tags;
  PhysicsSettings physics;
  AdProjectSettings ads;
  AW_RECORD(ProjectFile)
};
void ProjectFile::reflect(Reflect<ProjectFile>& r) { AW_FIELDS(scenes, layers, tags, physics, ads); }

// Pass one: the objects and their components, with ids recorded; fields wait for pass two.
// Deeper trees are refused: the scene graph walks them recursively.
constexpr int kMaxDepth = kMaxNesting;

// Where a tree's ids go: its file's table, or that of a template instance placed in the file.
// `prefix` leads the ids its objects are printed with: the instance's id in the placing file.
struct Scope {
  std::shared_ptr<FileObjects> ids;
  std::string prefix;
  const Scope* placing = nullptr;  // inside an instance: the scope of the file that placed it
  std::string printed(const std::string& id) const { return prefix.empty() ? id : prefix + "/" + id; }
};

// The object's id under `key`, "" after reporting one that is not a non-empty string.
std::string idOf(const json& node, const char* key, const std::string& path, Build& b) {
  if (!node.contains(key)) return {};
  const json& id = node[key];
  if (id.is_string() && !id.get<std::string>().empty()) return id.get<std::string>();
  b.error(path, "id", "must be a non-empty string");
  return {};
}

void addId(Build& b, FileObjects& table, const std::string& id, SceneObject& o, const std::string& path) {
  if (!table.ids.emplace(id, Ref<SceneObject>(&o)).second) b.error(path, "id", "duplicate id '" + id + "'");
}

// `slot` names the object's place in its list ("objects[2]", "children[0]") for paths of objects
// that have no name. A template instance's objects get ids of their own (`scope`).
SceneObject* createTree(const json& node, Transform* parent, const std::string& parentPath, const std::string& slot,
                        Engine& engine, Build& b, const Scope& scope, int depth = 0) {
  auto under = [&](const std::string& part) { return parentPath.empty() ? part : parentPath + "/" + part; };
  if (!node.is_object()) {
    b.error(under(slot), "", std::string("an object must be a JSON object, found ") + jsonKindName(node));
    return nullptr;
  }
  std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
  const bool instance = node.contains(placed::kTemplate);
  std::string templateName = instance ? node[placed::kTemplate].get<std::string>() : std::string();
  // Inside an instance, paths name the template: "Thug1 (template FistFighter)/rightforearm".
  std::string ownPath = under(name.empty() ? slot : name);
  std::string path = instance ? ownPath + " (template " + templateName + ")" : ownPath;
  if (name.empty()) b.error(path, "name", "every object needs a non-empty \"name\" string");
  checkKeys(node, {"id", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
            [&](const std::string& k) {
              if (!k.starts_with('@')) b.error(path, k, "unknown object field");
            });

  SceneObject& o = engine.createObject(name, parent, false);
  Content::setSource(o, std::make_shared<ObjectSource>(ObjectSource{&node, scope.ids}));
  Scope inner = scope;
  std::string instanceId;
  if (instance) {
    inner.ids = std::make_shared<FileObjects>(
        FileObjects{scope.ids->content, scope.ids->file, "template " + templateName, {}, scope.ids});
    inner.placing = &scope;
    instanceId = idOf(node, placed::kId, ownPath, b);
    if (!instanceId.empty()) {
      addId(b, *scope.ids, instanceId, o, ownPath);
      b.printedId.emplace(&o, scope.printed(instanceId));
    }
    inner.prefix = scope.printed(instanceId.empty() ? name + "#" + std::to_string(++b.unnamedInstances) : instanceId);
  }
  if (std::string id = idOf(node, "id", path, b); !id.empty()) {
    addId(b, *inner.ids, id, o, path);
    b.printedId.emplace(&o, inner.printed(id));
  }
  if (b.print && b.printedId.count(&o)) b.print->objects[&node] = b.printedId[&o];
  if (node.contains("tag")) {
    const json& t = node["tag"];
    if (!t.is_string())
      b.error(path, "tag", std::string("expected string, found ") + jsonKindName(t));
    else if (!b.content.knownTag(t.get<std::string>()))
      b.error(path, "tag", "unknown tag '" + t.get<std::string>() + "'");
    else
      o.setTag(t.get<std::string>());
  }
  if (node.contains("layer")) {
    const json& l = node["layer"];
    int layer = l.is_string() ? b.content.layer(l.get<std::string>()) : -1;
    if (!l.is_string())
      b.error(path, "layer", std::string("expected a layer name, found ") + jsonKindName(l));
    else if (layer < 0)
      b.error(path, "layer", "unknown layer \"" + l.get<std::string>() + "\"");
    else
      o.setLayer(layer);
  }
  if (node.contains("active")) {
    if (!node["active"].is_boolean())
      b.error(path, "active", "expected bool");
    else
      o.setActive(node["active"].get<bool>());
  }
  Vec3 v;
  auto reporter = [&](const char* field) {
    return [&b, &path, field](const std::string& m) { b.error(path, field, m); };
  };
  if (node.contains("position") && readVec3(node["position"], v, reporter("position")))
    o.transform().setLocalPosition(v);
  if (node.contains("rotation") && readVec3(node["rotation"], v, reporter("rotation")))  // Euler angles in degrees
    o.transform().setLocalEulerAngles(v);
  if (node.contains("scale") && readVec3(node["scale"], v, reporter("scale"))) o.transform().setLocalScale(v);
  if (node.contains("components")) {
    const json& list = node["components"];
    if (!list.is_array()) b.error(path, "components", "expected a list");
    for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
      const json& c = list[i];
      std::string where = "components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        b.error(path, where, "a component needs a \"type\" string");
        continue;
      }
      std::string typeName = c["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::global().find(typeName);
      if (!type || !type->create) {
        b.error(path, where,
                type ? "type '" + typeName + "' cannot be added to an object" : "unknown type '" + typeName + "'");
        continue;
      }
      Component* comp = o.addComponent(*type);
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean())
          b.error(path, where + ".enabled", "expected bool");
        else
          comp->setEnabled(c["enabled"].get<bool>());
      }
      b.pending.push_back({comp, &c, path, inner.ids});
    }
  }
  // A template's children belong to the instance; those its placement adds (to the root or to a
  // part), to the placing file.
  std::vector<std::pair<const json*, bool>> kids = childrenInOrder(node);
  if (node.contains("children") && !node["children"].is_array()) b.error(path, "children", "expected a list");
  if (!kids.empty() && depth + 1 >= kMaxDepth)
    b.error(path, "children", "objects may nest at most " + std::to_string(kMaxDepth) + " levels deep");
  const Scope& placing = instance || !scope.placing ? scope : *scope.placing;
  for (std::size_t i = 0; depth + 1 < kMaxDepth && i < kids.size(); ++i)
    createTree(*kids[i].first, &o.transform(), kids[i].second ? ownPath : path, "children[" + std::to_string(i) + "]",
               engine, b, kids[i].second ? placing : inner, depth + 1);
  // The placing file reaches the instance's objects by the instance's id: "thug1/rightforearm".
  if (!instanceId.empty())
    for (auto& [id, object] : inner.ids->ids) addId(b, *scope.ids, instanceId + "/" + id, *object.get(), path);
  return &o;
}

// Pass two: every field, now that every id of the file resolves.
void readAllFields(Build& b) {
  for (auto& p : b.pending) {
    const TypeInfo& type = *p.component->typeInfo();
    static constexpr const char* kComponentKeys[] = {"type", "enabled"};
    JsonReader reader(*p.node, &b, b.content, b.errors, b.file, p.objectPath, kComponentKeys, p.ids.get());
    reader.members([&](std::string_view name, ContentReader& value) {
      const FieldInfo* f = type.field(name);
      if (!f)
        value.error("unknown field of " + type.name);
      else
        readField(*f, static_cast<void*>(p.component), value);
    });
  }
}

}  // namespace

// ------------------------------------------------------------------------------------------

const TypeInfo& Content::projectFields() { return recordInfo<ProjectFile>(); }

const std::array<std::string, 32>& Content::builtinLayers() {
  // Built once, on first use. Slots 8 to 31 stay empty for the project file to name.
  static const std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[3] = "IgnoreWallClipping";
    n[4] = "Water";
    n[5] = "UI";
    n[6] = "Radar";
    n[7] = "Invisible";
    return n;
  }();
  return names;
}

Content::Content()
    : layers_(builtinLayers()),
      tags_{"Untagged", "MainCamera"},
      placements_(std::make_unique<Placements>([this](std::string_view name, std::vector<ContentError>& errors) {
        auto it = templates_.find(name);
        if (it == templates_.end()) return Placements::Source{};
        TemplateFile& t = *it->second;
        return Placements::Source{t.file, t.read(errors) ? &t.root : nullptr};
      })) {}
Content::~Content() = default;

int Content::layer(std::string_view name) const {
  // Unnamed slots are passed over, so a lookup cannot land on a layer that has no name.
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string Content::sceneName(int index) const {
  return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)]->name : std::string();
}

std::string Content::sceneFile(int index) const {
  return index >= 0 && index < sceneCount() ? scenes_[static_cast<std::size_t>(index)]->file : std::string();
}

const Template* Content::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

const Template* Content::templateForField(std::string_view name) const {
  const Template* t = findTemplate(name);
  if (t) namedTemplates_.insert(t);
  return t;
}

const Asset* Content::findAsset(const AssetKind& kind, std::string_view name) const {
  // Kinds are compared by address, so kind must be the registry's own object and not a copy. Two
  // kinds may each have an asset of the same name.
  auto it = assets_.find(std::make_pair(&kind, std::string(name)));
  return it == assets_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Content> Content::load(const ContentSource& src, std::vector<ContentError>& errors) {
  auto content = std::make_shared<Content>();
  Content& c = *content;

  // Project: scenes by build index, extra layers and tags, physics and ad settings.
  const std::string projectFile = "project.json";
  json projectDoc;
  if (parseJson(src, projectFile, projectDoc, errors)) {
    ProjectFile project;
    project.layers.names = &c.layers_;
    JsonReader r(projectDoc, nullptr, c, errors, projectFile, kNoObjectPath);
    FieldTraits<ProjectFile>::read(r, project);
    c.tags_.insert(project.tags.begin(), project.tags.end());
    c.physics_ = project.physics;
    checkAdSettings(project.ads, projectFile, errors);
    c.ads_ = project.ads;
    if (project.scenes.empty()) errors.push_back({projectFile, "", "scenes", "expected a list of scene names"});
    for (const std::string& name : project.scenes) {
      auto scene = std::make_unique<SceneFile>();
      scene->name = name;
      scene->file = "scenes/" + name + ".json";
      scene->pending = builtInText(src, scene->file);
      if (auto it = src.files.find(scene->file); !scene->pending && it == src.files.end()) {
        errors.push_back({scene->file, "", "", "file is missing"});
      } else if (!scene->pending) {
        scene->pending = &it->second;
        scene->read(errors);
      }
      c.scenes_.push_back(std::move(scene));
    }
  }

  // Assets: lists per kind in assets.json, and one file per asset for folder kinds.
  auto addAsset = [&](const AssetKind& kind, const std::string& name, std::unique_ptr<Asset> a,
                      const std::string& file) {
    a->name = name;
    if (!c.assets_.emplace(std::make_pair(&kind, name), std::move(a)).second)
      errors.push_back({file, "", "", "duplicate " + kind.name + " '" + name + "'"});
  };
  const std::string assetsFile = "assets.json";
  if (src.files.count(assetsFile)) {
    json assets;
    if (parseJson(src, assetsFile, assets, errors)) {
      // In registration order, so that a kind may name assets of the kinds registered before it.
      for (auto it = assets.begin(); assets.is_object() && it != assets.end(); ++it) {
        const AssetKind* kind = TypeRegistry::global().findAssetKind(it.key());
        if (!kind || kind->folder)
          errors.push_back({assetsFile, "", it.key(), "unknown asset kind"});
        else if (!it.value().is_array())
          errors.push_back({assetsFile, "", it.key(), "expected a list"});
      }
      for (const auto& kindPtr : TypeRegistry::global().assetKinds()) {
        const AssetKind& kind = *kindPtr;
        if (kind.folder || !assets.is_object() || !assets.contains(kind.name) || !assets[kind.name].is_array())
          continue;
        const json& list = assets[kind.name];
        for (std::size_t i = 0; i < list.size(); ++i) {
          const json& e = list[i];
          std::string where = kind.name + "[" + std::to_string(i) + "]";
          if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            errors.push_back({assetsFile, "", where, "an asset needs a \"name\" string"});
            continue;
          }
          static constexpr const char* kAssetKeys[] = {"name"};
          const std::string name = e["name"].get<std::string>();
          JsonReader r(e, nullptr, c, errors, assetsFile, name, kAssetKeys);
          addAsset(kind, name, kind.read(r), assetsFile);
        }
      }
      if (!assets.is_object()) errors.push_back({assetsFile, "", "", "expected an object of asset lists"});
    }
  }
  for (auto& [path, text] : src.files) {
    std::size_t slash = path.find('/');
    if (slash == std::string::npos || !path.ends_with(".json")) continue;
    std::string folder = path.substr(0, slash);
    std::string stem = path.substr(slash + 1, path.size() - slash - 1 - 5);
    if (folder == "templates") {
      auto t = std::make_unique<TemplateFile>();
      t->name = stem;
      t->file = path;
      t->pending = builtInText(src, path);
      if (t->pending || parseText(path, text, t->root, errors)) c.templates_[stem] = std::move(t);
      continue;
    }
    const AssetKind* kind = TypeRegistry::global().findAssetKind(folder);
    if (!kind || !kind->folder) continue;
    json doc;
    if (!parseJson(src, path, doc, errors)) continue;
    JsonReader r(doc, nullptr, c, errors, path, kNoObjectPath);
    addAsset(*kind, stem, kind->read(r), path);
  }
  return content;
}

namespace {
// A build of `file` whose ids are kept for later copies; a copy's references outside itself
// resolve against `outer`, the table its original was built with.
Build startBuild(const Content& content, const std::string& file, std::vector<ContentError>& errors,
                 std::shared_ptr<const FileObjects> outer = nullptr) {
  Build b{file, content, errors, std::make_shared<FileObjects>(), {}, nullptr, {}, 0};
  b.objects->content = content.shared_from_this();
  b.objects->file = file;
  b.objects->where = file;
  b.objects->outer = std::move(outer);
  return b;
}
// Pass two, then the components' own checks of what they were given.
void finishBuild(Build& b) {
  readAllFields(b);
  for (auto& p : b.pending) p.component->validate();
}
}  // namespace

bool Content::SceneFile::read(std::vector<ContentError>& errors) {
  const std::string* text = std::exchange(pending, nullptr);
  if (!text) return valid;
  if (!parseText(file, *text, doc, errors)) return false;
  valid = doc.is_object() && doc.contains("objects") && doc["objects"].is_array();
  if (!valid)
    errors.push_back({file, "", "objects", "a scene is an object with an \"objects\" list"});
  else
    checkKeys(doc, {"objects"}, [&](const std::string& k) { errors.push_back({file, "", k, "unknown field"}); });
  return valid;
}

bool Content::TemplateFile::read(std::vector<ContentError>& errors) {
  const std::string* text = std::exchange(pending, nullptr);
  return !text || parseText(file, *text, root, errors);
}

std::vector<SceneObject*> Content::buildScene(int index, Engine& engine, std::vector<ContentError>& errors,
                                              PrintedIds* print) const {
  SceneFile& scene = *scenes_.at(static_cast<std::size_t>(index));
  std::vector<SceneObject*> roots;
  if (!scene.read(errors)) {
    errors.push_back({scene.file, "", "", "the scene file could not be read"});
    return roots;
  }
  const Expansion& expanded = placements_->scene(scene.file, scene.doc["objects"]);
  errors.insert(errors.end(), expanded.errors.begin(), expanded.errors.end());
  Build b = startBuild(*this, scene.file, errors);
  b.print = print;
  Engine::ContentScope scope(engine, scene.file, errors);
  const json& objects = expanded.objects;
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (SceneObject* o =
            createTree(objects[i], nullptr, "", "objects[" + std::to_string(i) + "]", engine, b, {b.objects, ""}))
      roots.push_back(o);
  finishBuild(b);
  return roots;
}

SceneObject* Content::buildTemplate(const Template& tmpl, Engine& engine, Transform* parent,
                                    std::vector<ContentError>& errors) const {
  const auto& t = static_cast<const TemplateFile&>(tmpl);
  const Expansion* expanded = placements_->templ(t.name);
  errors.insert(errors.end(), expanded->errors.begin(), expanded->errors.end());
  if (expanded->objects.is_null()) return nullptr;  // the file could not be read
  Build b = startBuild(*this, t.file, errors);
  Engine::ContentScope scope(engine, t.file, errors);
  SceneObject* root = createTree(expanded->objects, parent, "", t.name, engine, b, {b.objects, ""});
  finishBuild(b);
  return root;
}

std::string Content::placedPath(const SceneObject& object) {
  std::string path;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    std::string part = o->name();
    if (const ObjectSource* source = o->source_.get(); source && source->node->contains(placed::kTemplate))
      part += " (template " + (*source->node)[placed::kTemplate].get<std::string>() + ")";
    path = path.empty() ? part : part + "/" + path;
  }
  return path;
}

SceneObject* Content::buildCopy(const SceneObject& original, Engine& engine, Transform* parent,
                                std::vector<ContentError>& errors) {
  const ObjectSource* source = original.source_.get();
  if (!source) return nullptr;
  const FileObjects& file = *source->file;
  Build b = startBuild(*file.content, file.file, errors, source->file);
  Engine::ContentScope scope(engine, file.file, errors);
  SceneObject* root = createTree(*source->node, parent, "", original.name(), engine, b, {b.objects, ""});
  finishBuild(b);
  return root;
}

namespace {
// The scratch engine's log would repeat the errors its user returns.
EngineOptions quiet() {
  static std::ostream discard(nullptr);
  EngineOptions options;
  options.diagnostics = &discard;
  return options;
}
}  // namespace

std::vector<ContentError> Content::templateErrors(const Inspector& inspect) const {
  std::vector<ContentError> errors;
  Engine scratch(quiet());
  scratch.setContent(shared_from_this());
  // A template only placed is checked where it is placed: it may refer to what its placing file
  // holds. The others, named by a field or placed nowhere, a run may copy as they stand.
  for (const auto& scene : scenes_)
    if (scene->read(errors)) placements_->scene(scene->file, scene->doc["objects"]);
  std::set<const Template*> built;
  for (bool more = true; more;) {
    more = false;
    for (auto& [name, t] : templates_)
      if ((namedTemplates_.count(t.get()) || !placements_->placed(name)) && built.insert(t.get()).second) {
        SceneObject* root = buildTemplate(*t, scratch, nullptr, errors);
        if (root && inspect) inspect(t->file, {root}, false);
        more = true;
      }
  }
  return errors;
}

bool Content::printScene(int index, std::ostream& out, std::vector<ContentError>& errors) const {
  if (index < 0 || index >= sceneCount()) {
    errors.push_back({"", "", "", "no scene with build index " + std::to_string(index)});
    return false;
  }
  Engine scratch(quiet());
  scratch.setContent(shared_from_this());
  PrintedIds ids;
  std::size_t before = errors.size();
  buildScene(index, scratch, errors, &ids);
  if (errors.size() > before) return false;
  SceneFile& scene = *scenes_[static_cast<std::size_t>(index)];
  writeScene(placements_->scene(scene.file, scene.doc["objects"]).objects, ids, out);
  return true;
}

std::vector<ContentError> Content::check(const ContentSource& source, const Inspector& inspect) {
  std::vector<ContentError> errors;
  std::shared_ptr<Content> content = load(source, errors);
  Engine scratch(quiet());
  scratch.setContent(content);
  for (int i = 0; i < content->sceneCount(); ++i) {
    SceneFile& scene = *content->scenes_[static_cast<std::size_t>(i)];
    if (!scene.read(errors)) continue;
    std::vector<ContentError> found;
    if (scratch.loadScene(i, &found)) {
      Engine::ContentScope scope(scratch, scene.file, found);
      scratch.runFrame();
      if (inspect) {
        std::vector<SceneObject*> roots;
        for (const auto& o : scratch.objects())
          if (!o->parent()) roots.push_back(o.get());
        inspect(scene.file, roots, true);
      }
    }
    errors.insert(errors.end(), found.begin(), found.end());
  }
  std::vector<ContentError> templates = content->templateErrors(inspect);
  errors.insert(errors.end(), templates.begin(), templates.end());
  // A template's errors come again with every file that places it: each is listed once.
  std::set<std::string> seen;
  std::erase_if(errors, [&](const ContentError& e) { return !seen.insert(e.text()).second; });
  return errors;
}

namespace {

// Compares whole path components, so "/data/content2" is not inside "/data/content". The root
// itself counts as inside. Both paths must be canonical, as ".." would be compared like a plain
// name.
bool inside(const fs::path& root, const fs::path& p) {
  auto [r, q] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return r == root.end();
}

// Reads the JSON files under `dir` (the real folder `real`, reached as `rel`). Links are followed
// while they stay inside the content folder `root`; one that leaves it, dangles or loops is an
// error, as is a folder reached again through a link (`chain`: the real folders being walked).
bool walk(const fs::path& root, const fs::path& dir, const fs::path& rel, std::vector<fs::path>& chain,
          ContentSource& out, std::string& error) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    // The name follows the link, not its target: a linked folder's files are listed under the name
    // the link has in the content folder.
    fs::path name = rel / p.filename();
    fs::path real = fs::canonical(p, ec);
    if (ec) {
      error = "content link " + name.generic_string() + " cannot be followed: " + ec.message();
      return false;
    }
    if (!inside(root, real)) {
      error = "content link " + name.generic_string() + " leads outside the content folder, to " + real.string();
      return false;
    }
    fs::file_status st = fs::status(real, ec);
    if (fs::is_directory(st)) {
      // chain holds only the folders on the way down to here, so two links side by side to one
      // folder are allowed, and it is read under both names.
      if (std::find(chain.begin(), chain.end(), real) != chain.end()) {
        error = "content link " + name.generic_string() + " loops back to " + real.string();
        return false;
      }
      chain.push_back(real);
      if (!walk(root, real, name, chain, out, error)) return false;
      chain.pop_back();
      continue;
    }
    if (!fs::is_regular_file(st) || p.extension() != ".json") continue;
    std::ifstream in(real, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    // Catches a file that could not be opened. An empty file marks buf as failed rather than in,
    // so it is stored as an empty text.
    if (!in) {
      error = "cannot read " + p.string();
      return false;
    }
    // generic_string writes forward slashes on every platform, which load needs to find "scenes/"
    // files and to split off the folder.
    out.files[name.generic_string()] = buf.str();
  }
  // The loop also ends when listing fails, so ec tells a complete listing from a broken one.
  if (ec) {
    error = "cannot list " + dir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

// Replaces out with the JSON files under dir, keyed by their path relative to it. On false, error
// says why; out is unchanged if dir itself was the problem, and may otherwise hold the files read
// so far.
bool ContentSource::fromDirectory(const fs::path& dir, ContentSource& out, std::string& error) {
  std::error_code ec;
  fs::path root = fs::canonical(dir, ec);
  if (ec || !fs::is_directory(root, ec)) {
    error = "content folder " + dir.string() + " does not exist";
    return false;
  }
  out.files.clear();
  // The root is in the chain from the start, so a link back to it counts as a loop.
  std::vector<fs::path> chain{root};
  return walk(root, root, {}, chain, out, error);
}

}  // namespace aw
