/*
 * Builds one JSON Schema (draft 2020-12) for the content files out of the type registry, and
 * returns it as text for one kind of file or for a file of any kind. The writer fills a flat table
 * of definitions under "$defs", which name each other by "$ref", so a definition may be used
 * before it is written and objects may nest to any depth. Field tables give the property names,
 * shapes and ranges, and a freshly created sample gives the defaults. The result shows the types
 * registered at the time of the call, so registration has to come first.
 */
#include "engine/content_schema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content.h"
#include "platform/animation.h"
#include "platform/maths.h"

namespace aw {

using nlohmann::json;

namespace {

const std::string kDefs = "#/$defs/";

// Nothing checks that the name has been defined: a misspelt one gives a reference that leads
// nowhere. defRef("object") yields {"$ref": "#/$defs/object"}.
json defRef(const std::string& def) { return {{"$ref", kDefs + def}}; }

// A float as its shortest decimal form, so that 0.1f shows as 0.1.
double shortest(float f) {
  // Widening 0.1f straight to double gives 0.10000000149011612. Without a precision, to_chars
  // writes the fewest digits that read back as the same float, here "0.1", and parsing that text
  // gives the double that prints as 0.1.
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, f).ptr;
  double d = 0;
  // The text has no terminating zero, so its end must be passed along.
  std::from_chars(text, end, d);
  return d;
}

// An empty value becomes null, which fieldSchema takes as "no default to show". A new alternative
// in PlainValue needs its own overload here, since an implicit conversion could otherwise pick one
// of the others.
json plainJson(const PlainValue& v) {
  struct {
    json operator()(std::monostate) const { return nullptr; }
    json operator()(bool b) const { return b; }
    json operator()(int i) const { return i; }
    json operator()(float f) const { return shortest(f); }
    json operator()(const std::string& s) const { return s; }
    json operator()(const std::vector<float>& list) const {
      json a = json::array();
      for (float f : list) a.push_back(shortest(f));
      return a;
    }
  } visit;
  return std::visit(visit, v);
}

// The limit applies to each of the three numbers. Positions, rotations and scales all use it, so
// changing it here changes all three.
json worldVector(const char* description) {
  return {{"type", "array"},
          {"items", {{"type", "number"}, {"minimum", -math::kWorldLimit}, {"maximum", math::kWorldLimit}}},
          {"minItems", 3},
          {"maxItems", 3},
          {"description", description}};
}

// The fields of a type and of the types below it, nearest first; a name the nearer type has hides
// the farther one's.
std::vector<const FieldInfo*> allFields(const TypeInfo& type) {
  // Walks from the type up its bases, and insert() fails for a name already met: if a type and its
  // base both have "speed", only the type's own is kept. The pointers refer into the TypeInfo
  // tables and own nothing.
  std::vector<const FieldInfo*> fields;
  std::set<std::string> seen;
  for (const TypeInfo* t = &type; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (seen.insert(f.name).second) fields.push_back(&f);
  return fields;
}

// The schema of each number a value holds: the value's own, or its lists' items.
json& numbersOf(json& schema) {
  // A plain number has no "items" and is returned itself; a list of lists is followed down two
  // levels. The reference points into the given schema, so edits through it change that schema.
  json* node = &schema;
  while (node->contains("items")) node = &(*node)["items"];
  return *node;
}

// A bound as written: one given as a float (0.01f) shows as its shortest decimal form.
double bound(double v) {
  // 0.01f arrives as about 0.00999999978, survives the trip through float unchanged and so is
  // shown as 0.01. The double 0.01 does not survive it and is kept as it is.
  float f = static_cast<float>(v);
  return static_cast<double>(f) == v ? shortest(f) : v;
}

// A field's or argument's valid values, on each number of its schema.
void applyRange(json& schema, const std::optional<Range>& range) {
  if (!range) return;
  json& number = numbersOf(schema);
  // An infinite bound leaves that side as the shape wrote it, such as the -3.4e38 of a Float.
  if (std::isfinite(range->min)) {
    // The shape's own limit goes first because an exclusive bound is stored under another key. A
    // Float that must be above 0 ends with "exclusiveMinimum": 0 alone, not with "minimum":
    // -3.4e38 beside it.
    number.erase("minimum");
    number[range->minInclusive ? "minimum" : "exclusiveMinimum"] = bound(range->min);
  }
  if (std::isfinite(range->max)) {
    number.erase("maximum");
    number[range->maxInclusive ? "maximum" : "exclusiveMaximum"] = bound(range->max);
  }
}

// Collects the definitions for a single document. The helpers that store definitions do so through
// defs_, so they may run only from within build().
class SchemaWriter {
 public:
  json build() {
    json root = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                 {"title", "Alleyway content"},
                 {"$defs", json::object()}};
    // The default json object is a std::map, whose nodes stay put when keys are added, so this
    // pointer and the references def() returns hold while the table grows.
    defs_ = &root["$defs"];
    writeObjects();
    writeComponents();
    writeActionCall();
    def("scene") = {{"type", "object"},
                    {"description", "a scene: scenes/NAME.json"},
                    {"required", json::array({"objects"})},
                    {"additionalProperties", false},
                    {"properties", {{"objects", {{"type", "array"}, {"items", defRef("objectEntry")}}}}}};
    def("template") = defRef("object");  // a template's root cannot place a template
    // Draft 2020-12 allows other keywords beside "$ref", so the description can be added without
    // wrapping the reference.
    def("template")["description"] = "a template: templates/NAME.json, one object with its children";
    def("project") = recordSchema(Content::projectFields());
    def("project")["description"] = "project.json: the scenes by build index, layers, tags, physics, ads";
    // Added after the assignment above, which would replace it. The other project keys may be left
    // out.
    def("project")["required"] = json::array({"scenes"});
    writeAssets();
    writeAnimator();
    return root;
  }

 private:
  // Creates the entry when it is absent, and assigning to an existing name replaces it silently.
  // The prefixes "fields." and "component." keep type names apart from fixed names such as
  // "scene".
  json& def(const std::string& name) { return (*defs_)[name]; }

  // Lists and records are written out in place instead of by "$ref", so a record type must not
  // contain itself, directly or through a list: the recursion would not end.
  json shapeSchema(const FieldShape& s) {
    using K = FieldShape::Kind;
    switch (s.kind) {
      // A shape may bring its schema as JSON text; json::parse throws if that text is malformed.
      // Without one, the empty schema accepts every value.
      case K::Any: return s.schema ? json::parse(s.schema) : json::object();
      case K::Bool: return {{"type", "boolean"}};
      case K::Int: return {{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}};
      case K::Float: return {{"type", "number"}, {"minimum", -3.4e38}, {"maximum", 3.4e38}};
      case K::String: return {{"type", "string"}};
      // A value may be a member's name or its number, the number limited to the span from first to
      // last.
      case K::Enum: {
        const EnumTable& e = *s.enumeration;
        json names = json::array();
        for (int i = 0; i < e.count; ++i) names.push_back(e.members[i]);
        return {{"anyOf", {{{"enum", names}}, {{"type", "integer"}, {"minimum", e.first}, {"maximum", e.last()}}}},
                {"description", std::string(e.name) + ": " + e.describe()}};
      }
      case K::Numbers:
        return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", s.minCount}, {"maxItems", s.maxCount}};
      case K::ObjectRef: return {{"type", {"string", "null"}}, {"description", "an object id"}};
      case K::ComponentRef: {
        // The shape holds the address of a type pointer, which is read only now, when the schema
        // is built. If it is still null the description falls back to a general word.
        const TypeInfo* type = *s.componentType;
        return {{"type", {"string", "null"}},
                {"description", "the id of an object with a " + (type ? type->name : std::string("component"))}};
      }
      case K::TemplateRef: return {{"type", {"string", "null"}}, {"description", "a template's name"}};
      case K::AssetRef: {
        const AssetKind* kind = *s.assetKind;
        return {{"type", {"string", "null"}},
                {"description", "the name of one of the " + (kind ? kind->name : "assets")}};
      }
      case K::LayerMask:
        return {{"anyOf", {{{"type", "array"}, {"items", {{"type", "string"}}}}, {{"type", "integer"}}}},
                {"description", "layer names, or the bit mask"}};
      case K::ActionList: return {{"type", "array"}, {"items", defRef("actionCall")}};
      case K::List: return {{"type", "array"}, {"items", shapeSchema(s.element())}};
      case K::Record: return recordSchema(s.record());
    }
    return json::object();
  }

  // `sample` must be null or point to an object of the type whose table holds the field, as the
  // accessor reads through an untyped pointer. With no sample, no accessor or an empty value,
  // "default" is left out; a field without a shape accepts anything.
  json fieldSchema(const FieldInfo& f, const void* sample) {
    json schema = f.shape ? shapeSchema(f.shape()) : json::object();
    applyRange(schema, f.range);
    if (sample && f.value) {
      json value = plainJson(f.value(sample));
      if (!value.is_null()) schema["default"] = value;
    }
    return schema;
  }

  // The fields of a table as schema properties, with the defaults a fresh `sample` holds.
  json properties(const TypeInfo& type, const void* sample) {
    json props = json::object();
    for (const FieldInfo* f : allFields(type)) props[f->name] = fieldSchema(*f, sample);
    return props;
  }

  json recordSchema(const TypeInfo& record) {
    // The local keeps the record alive until its defaults have been read below. A record type
    // without makeRecord gets properties but no defaults.
    std::shared_ptr<void> sample = record.makeRecord ? record.makeRecord() : nullptr;
    return {{"type", "object"}, {"additionalProperties", false}, {"properties", properties(record, sample.get())}};
  }

  // An object's own keys: what an object spells out, and what a placement sets on its root.
  json objectProperties() {
    // Each call returns a separate copy, so callers can drop or replace keys for their own
    // variant. Components and children go by "$ref", which lets objects contain objects without
    // endless expansion.
    return {{"name", {{"type", "string"}, {"minLength", 1}}},
            {"id", {{"type", "string"}, {"minLength", 1}, {"description", "unique in the file"}}},
            {"tag", {{"type", "string"}, {"default", "Untagged"}}},
            {"layer", {{"type", "string"}, {"default", "Default"}}},
            {"active", {{"type", "boolean"}, {"default", true}}},
            {"position", worldVector("local position")},
            {"rotation", worldVector("Euler angles in degrees")},
            {"scale", worldVector("local scale")},
            {"components", {{"type", "array"}, {"items", defRef("component")}}},
            {"children", {{"type", "array"}, {"items", defRef("objectEntry")}}}};
  }

  // Unknown keys are refused, so a misspelt one is reported. json::array keeps the single required
  // name a list, where plain braces around one value may give just that value, depending on the
  // compiler.
  static json closedObject(json properties, const char* required) {
    return {{"type", "object"},
            {"required", json::array({required})},
            {"additionalProperties", false},
            {"properties", std::move(properties)}};
  }

  // An entry of a list of objects: an object, or a template placed ("template") with its changes.
  void writeObjects() {
    json object = objectProperties();
    json placement = objectProperties();
    placement.erase("name");
    placement["name"] = {{"type", "string"}, {"minLength", 1}, {"description", "replaces the template root's"}};
    placement["template"] = {{"type", "string"}, {"minLength", 1}, {"description", "templates/NAME.json"}};
    placement["set"] = defRef("set");
    // Children added under a placed template may carry "index"; those of a plain object go through
    // "objectEntry", which has no such key.
    placement["children"]["items"] = defRef("addedChild");
    def("object") = closedObject(object, "name");
    def("placement") = closedObject(placement, "template");
    // The presence of "template" picks the branch, so an entry is held to one form only:
    // {"template": "Thug"} is checked as a placement, {"name": "Lamp"} as an object.
    def("objectEntry") = {
        {"if", {{"required", json::array({"template"})}}}, {"then", defRef("placement")}, {"else", defRef("object")}};
    // A child added to an instance may give its place among the part's children.
    json index = {{"type", "integer"}, {"minimum", 0}, {"maximum", 1000000}, {"description", "0 first"}};
    // The definitions above hold copies, so adding the key now affects only the "addedChild"
    // variants built below.
    object["index"] = index;
    placement["index"] = index;
    def("addedChild") = {{"if", {{"required", json::array({"template"})}}},
                         {"then", closedObject(placement, "template")},
                         {"else", closedObject(object, "name")}};

    // `set`: "PATH" changes a part's own keys (its name too, not its id), "PATH#Type" the fields of
    // its component of that type.
    json part = objectProperties();
    part.erase("id");
    part["children"]["items"] = defRef("addedChild");
    // A key without "#" is a path, the empty one included. "body/arm#Thug" matches "#Thug$"; the
    // "#" in that pattern keeps Thug from also matching a key that ends in "#BigThug". The fields
    // come in through "$ref", which additionalProperties does not see into, hence
    // unevaluatedProperties to refuse the rest.
    json patterns = {{"^[^#]*$", {{"type", "object"}, {"additionalProperties", false}, {"properties", part}}}};
    for (const auto& [name, type] : TypeRegistry::global().types())
      if (type->create)
        patterns["#" + name + "$"] = {{"$ref", kDefs + "fields." + name}, {"unevaluatedProperties", false}};
    // A key that matches no pattern is refused, which catches a "#Type" that is unknown or cannot
    // be created.
    def("set") = {{"type", "object"},
                  {"description", "changes to the template's parts: PATH#Type or PATH (empty: the root)"},
                  {"additionalProperties", false},
                  {"patternProperties", patterns}};
  }

  // A component of each type that can be added to an object, chosen by its "type".
  void writeComponents() {
    // Each type gets two definitions: "fields.NAME", shared with `set`, and "component.NAME",
    // which adds "type" and closes the object.
    json names = json::array(), cases = json::array();
    for (const auto& [name, type] : TypeRegistry::global().types()) {
      // A type that cannot be created is no choice for a component, but its fields still reach the
      // types derived from it through allFields.
      if (!type->create) continue;
      std::unique_ptr<Component> sample = type->create();
      json fields = {{"type", "object"}, {"properties", properties(*type, static_cast<const void*>(sample.get()))}};
      // Set after the table's properties, so it replaces a field of the same name.
      fields["properties"]["enabled"] = {{"type", "boolean"}, {"default", true}};
      // Left open on purpose: if it refused unknown keys itself, it would refuse the "type" that
      // the definition below adds.
      def("fields." + name) = fields;
      def("component." + name) = {{"$ref", kDefs + "fields." + name},
                                  {"properties", {{"type", {{"const", name}}}}},
                                  {"unevaluatedProperties", false}};
      names.push_back(name);
      // The "required" inside "if" matters: "properties" alone holds for an object with no "type",
      // and every case would then apply at once.
      cases.push_back({{"if", {{"properties", {{"type", {{"const", name}}}}}, {"required", json::array({"type"})}}},
                       {"then", defRef("component." + name)}});
    }
    def("component") = {{"type", "object"},
                        {"required", json::array({"type"})},
                        {"properties", {{"type", {{"enum", names}}}}},
                        {"allOf", cases}};
  }

  static json argSchema(ValueKind kind) {
    switch (kind) {
      case ValueKind::Bool: return {{"type", "boolean"}};
      case ValueKind::Int: return {{"type", "integer"}};
      case ValueKind::Float: return {{"type", "number"}};
      case ValueKind::String: return {{"type", "string"}};
      case ValueKind::Object: return {{"type", {"string", "null"}}, {"description", "an object id"}};
      case ValueKind::None: break;
    }
    return json::object();
  }

  // The operation every behaviour has (registered with Behaviour): its argument names a routine of
  // the component's own type, which may be any type derived from the one the call names.
  static constexpr const char* kStartRoutine = "StartRoutine";
  // Collects from each registered type that is a `called`, along its whole base chain. If B and C
  // derive from A, a call naming A may start the routines of A, B or C. The set sorts the names
  // and drops repeats.
  static void addRoutineNames(json& arg, const TypeInfo& called) {
    std::set<std::string> names;
    for (const auto& [name, type] : TypeRegistry::global().types())
      if (type->isA(called))
        for (const TypeInfo* t = type.get(); t; t = t->base)
          for (const RoutineInfo& r : t->routines) names.insert(r.name);
    // With no routines found the argument stays a free string; an empty "enum" would refuse every
    // value.
    if (!names.empty()) arg["enum"] = names;
  }

  // {"target": id, "type": T, "op": O, "arg": A}: the type's operations, each with its argument.
  void writeActionCall() {
    // Types that cannot be created are included here, unlike in writeComponents, so a call may
    // name a base type that has operations.
    json names = json::array(), cases = json::array();
    for (const auto& [name, type] : TypeRegistry::global().types()) {
      json ops = json::array();
      std::set<std::string> seen;
      for (const TypeInfo* t = type.get(); t; t = t->base)
        for (const OperationInfo& op : t->operations) {
          // The nearest type's operation hides one of the same name further down the chain,
          // together with its argument kind and range.
          if (!seen.insert(op.name).second) continue;
          json entry = {{"properties", {{"op", {{"const", op.name}}}}}};
          if (op.arg == ValueKind::None) {
            // An operation without an argument forbids the "arg" key outright; one with an
            // argument requires it.
            entry["not"] = {{"required", json::array({"arg"})}};
          } else {
            entry["required"] = json::array({"arg"});
            entry["properties"]["arg"] = argSchema(op.arg);
            applyRange(entry["properties"]["arg"], op.range);
            if (op.name == kStartRoutine) addRoutineNames(entry["properties"]["arg"], *type);
          }
          ops.push_back(entry);
        }
      if (ops.empty()) continue;
      names.push_back(name);
      // The operation names within a type are distinct, so a given "op" can match only one entry
      // of the "anyOf", and that entry decides about "arg".
      cases.push_back({{"if", {{"properties", {{"type", {{"const", name}}}}}, {"required", json::array({"type"})}}},
                       {"then", {{"anyOf", ops}}}});
    }
    // "op" and "arg" are listed loosely here so that the closed object admits them; the case for
    // the named type then narrows both.
    def("actionCall") = {{"type", "object"},
                         {"required", {"target", "type", "op"}},
                         {"additionalProperties", false},
                         {"properties",
                          {{"target", {{"type", "string"}, {"description", "the id of the object called"}}},
                           {"type", {{"enum", names}}},
                           {"op", {{"type", "string"}}},
                           {"arg", {{"description", "given exactly when the operation takes one"}}}}},
                         {"allOf", cases}};
  }

  // assets.json: a list per kind, each asset named.
  void writeAssets() {
    json props = json::object();
    for (const auto& kind : TypeRegistry::global().assetKinds()) {
      // Kinds marked as folders get no list in assets.json.
      if (kind->folder) continue;
      json asset = kind->shape ? shapeSchema(kind->shape()) : json::object();
      // A record shape refuses unknown keys, so "name" has to join its properties before an asset
      // may carry one.
      asset["properties"]["name"] = {{"type", "string"}, {"minLength", 1}};
      // push_back turns a missing "required" into a list, and extends one the shape already has.
      asset["required"].push_back("name");
      props[kind->name] = {{"type", "array"}, {"items", asset}};
    }
    def("assets") = {{"type", "object"},
                     {"description", "assets.json: named assets by kind"},
                     {"additionalProperties", false},
                     {"properties", props}};
  }

  // animators/NAME.json: one controller; its states' behaviours are the registry's state behaviours.
  void writeAnimator() {
    json name = {{"type", "string"}, {"minLength", 1}};
    json atLeast0 = {{"type", "number"}, {"minimum", 0}};
    json constant = {{"type", {"boolean", "number", "string"}}};
    // A transition needs "conditions", "exitTime" or both; one with neither is refused.
    json transition = {
        {"type", "object"},
        {"required", json::array({"to"})},
        {"anyOf", {{{"required", json::array({"conditions"})}}, {{"required", json::array({"exitTime"})}}}},
        {"properties",
         {{"to", name},
          {"conditions", {{"type", "array"}, {"items", defRef("animatorCondition")}}},
          {"duration", atLeast0},
          {"exitTime", atLeast0}}}};
    json anyStateTransition = transition;
    // From any state, conditions are the only way to fire: "exitTime" is erased from the copy, and
    // closing the object below then refuses it.
    anyStateTransition["anyOf"] = json::array({{{"required", json::array({"conditions"})}}});
    anyStateTransition["properties"].erase("exitTime");
    anyStateTransition["properties"]["toSelf"] = {{"type", "boolean"}};
    transition["additionalProperties"] = false;
    anyStateTransition["additionalProperties"] = false;
    def("animatorCondition") = {{"type", "object"},
                                {"required", {"parameter", "mode"}},
                                {"additionalProperties", false},
                                {"properties",
                                 {{"parameter", name},
                                  {"mode", {{"enum", {"greater", "less", "equals", "notEquals", "if", "ifNot"}}}},
                                  {"value", {{"type", {"boolean", "number"}}}}}}};

    json names = json::array(), cases = json::array();
    for (const auto& [typeName, type] : TypeRegistry::global().types()) {
      // The registry holds other types too; those that are not state behaviours return null and
      // are passed over.
      const StateBehaviourKind* kind = findStateBehaviourKind(*type);
      if (!kind) continue;
      std::unique_ptr<StateBehaviour> sample = kind->create();
      // kind->self gives the untyped address the field accessors read from, so it is used in place
      // of the address of the base object.
      json props = properties(*type, kind->self(*sample));
      // Must be in the properties, because the case below refuses any key not listed. That works
      // with additionalProperties here since the fields are written in place, not referenced.
      props["type"] = {{"const", typeName}};
      names.push_back(typeName);
      cases.push_back({{"if", {{"properties", {{"type", {{"const", typeName}}}}}, {"required", json::array({"type"})}}},
                       {"then", {{"properties", props}, {"additionalProperties", false}}}});
    }
    json behaviour = {
        {"type", "object"}, {"required", json::array({"type"})}, {"properties", {{"type", {{"enum", names}}}}}};
    // JSON Schema does not permit an empty "allOf", so it is left out when no state behaviours are
    // registered.
    if (!cases.empty()) behaviour["allOf"] = cases;

    json state = {
        {"type", "object"},
        {"required", json::array({"name"})},
        {"additionalProperties", false},
        {"properties",
         {{"name", name},
          {"length", {{"type", "number"}, {"minimum", 0.001}, {"description", "seconds"}}},
          {"loop", {{"type", "boolean"}}},
          {"speed", {{"type", "number"}, {"minimum", 0}, {"maximum", 1000}}},
          {"transitions", {{"type", "array"}, {"items", transition}}},
          {"events",
           {{"type", "array"},
            {"items",
             {{"type", "object"},
              {"required", {"time", "op"}},
              {"additionalProperties", false},
              {"properties",
               {{"time", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}, {"op", name}, {"arg", constant}}}}}}},
          {"behaviours", {{"type", "array"}, {"items", behaviour}}}}}};
    // State names in "defaultState" and in a transition's "to" are checked only as non-empty
    // strings; the schema cannot tell whether such a state exists.
    json layer = {{"type", "object"},
                  {"required", {"name", "states"}},
                  {"additionalProperties", false},
                  {"properties",
                   {{"name", name},
                    {"states", {{"type", "array"}, {"minItems", 1}, {"items", state}}},
                    {"defaultState", name},
                    {"anyStateTransitions", {{"type", "array"}, {"items", anyStateTransition}}}}}};
    json parameter = {{"type", "object"},
                      {"required", {"name", "type"}},
                      {"additionalProperties", false},
                      {"properties",
                       {{"name", name},
                        {"type", {{"enum", {"bool", "int", "float", "trigger"}}}},
                        {"default", {{"type", {"boolean", "number"}}}}}}};
    def("animator") = {{"type", "object"},
                       {"description", "animators/NAME.json: one animator controller"},
                       {"required", json::array({"layers"})},
                       {"additionalProperties", false},
                       {"properties",
                        {{"parameters", {{"type", "array"}, {"items", parameter}}},
                         {"layers", {{"type", "array"}, {"minItems", 1}, {"items", layer}}}}}};
  }

  // Points into the document build() is making; null before that.
  json* defs_ = nullptr;
};

}  // namespace

// Each name must also be a definition that build() writes, since contentSchema refers to it by
// that name. A new kind needs both.
const std::vector<std::string>& contentFileKinds() {
  static const std::vector<std::string> kinds = {"scene", "template", "project", "assets", "animator"};
  return kinds;
}

// An unknown kind gives nullopt before any schema is built. An empty kind asks for a schema that
// accepts a file of any kind.
std::optional<std::string> contentSchema(std::string_view fileKind) {
  const auto& kinds = contentFileKinds();
  if (!fileKind.empty() && std::find(kinds.begin(), kinds.end(), fileKind) == kinds.end()) return std::nullopt;
  json schema = SchemaWriter().build();
  if (fileKind.empty()) {
    // A file of any kind: the kinds' required keys tell them apart.
    for (const std::string& kind : kinds) schema["anyOf"].push_back(defRef(kind));
  } else {
    // The document keeps all its definitions and points its root at one of them, so the kinds
    // differ only in this reference.
    schema["$ref"] = kDefs + std::string(fileKind);
  }
  return schema.dump(1) + "\n";
}

}  // namespace aw
