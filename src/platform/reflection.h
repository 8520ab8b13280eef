// Reflection: one table per class of its fields (set from scene data), operations (called by
// action lists, messages, animation events and scheduled calls) and routines (started by name).
//
//   class Door : public Behaviour {
//     AW_TYPE(Door, Behaviour)        // the registry name "Door", below Behaviour
//    public:
//     float speed = 1;
//     AW_ENUM(Mode, 0, Closed, Open)  // scene data writes "Open" or 1
//     Mode mode = Mode::Closed;
//     void Open();
//   };
//   void Door::reflect(Reflect<Door>& r) {
//     AW_FIELDS(speed, mode);
//     AW_OPS(Open);
//     r.field("openSound", &Door::sound);  // the explicit form, where content's name differs
//   }
//
// and one line in the folder's registration: `TypeRegistry::global().addAll<..., Door>()`.
#pragma once

#include <concepts>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/enumeration.h"
#include "platform/maths.h"
#include "platform/scene.h"
#include "platform/value.h"

namespace aw {

struct AssetKind;

// Named content that lives as long as the process: pictures, sound clips, materials, controllers.
struct Asset {
  std::string name;
  virtual ~Asset() = default;
};

// A stored object tree that can be copied into the scene.
struct Template {
  std::string name;
  virtual ~Template() = default;
};

// One node of scene data, as the loader presents it to field readers.
class ContentReader {
 public:
  enum class Kind { Null, Bool, Int, Float, String, List, Map };
  virtual ~ContentReader() = default;

  virtual Kind kind() const = 0;
  virtual bool boolean() const = 0;
  virtual long long integer() const = 0;
  virtual double number() const = 0;  // Int or Float
  virtual std::string string() const = 0;
  virtual std::size_t size() const = 0;  // List
  virtual void element(std::size_t index, const std::function<void(ContentReader&)>& f) = 0;
  // Map members, in the file's order.
  virtual void members(const std::function<void(std::string_view, ContentReader&)>& f) = 0;

  // References, resolved within the file being read (null when unknown; the caller reports).
  // An object copied after its references were made may name objects destroyed since: their
  // ids are still known and read as empty.
  virtual SceneObject* object(std::string_view id) = 0;
  virtual bool knownObjectId(std::string_view id) = 0;
  // The tables an id was looked for in, when more than one ("template Hud or scenes/m.json").
  virtual std::string idTables() const { return {}; }
  virtual const Asset* asset(const AssetKind& kind, std::string_view name) = 0;
  virtual const Template* findTemplate(std::string_view name) = 0;
  // A layer of the content being read by name, -1 when it has none of that name.
  virtual int layer(std::string_view name) = 0;

  // Records an error at this node's location (file, object path, field).
  virtual void error(const std::string& message) = 0;

  // Reports and returns false unless the node is of kind `k` (an Int is accepted as a Float).
  bool expect(Kind k);
};

const char* contentKindName(ContentReader::Kind k);

// A number as messages show it: 0.3, -1, 1e+06.
std::string shortNumber(double v);

// The values a number field (each number of a list) or an operation's argument accepts. Plain
// data, so that tools describing the content format can read it from the registry.
struct Range {
  static constexpr double kUnbounded = std::numeric_limits<double>::infinity();
  double min = -kUnbounded;
  double max = kUnbounded;
  bool minInclusive = true;
  bool maxInclusive = true;

  static constexpr Range atLeast(double lo) { return {lo, kUnbounded, true, true}; }
  static constexpr Range above(double lo) { return {lo, kUnbounded, false, true}; }
  static constexpr Range between(double lo, double hi) { return {lo, hi, true, true}; }
  static constexpr Range aboveUpTo(double lo, double hi) { return {lo, hi, false, true}; }
  static constexpr Range fraction() { return between(0, 1); }

  bool contains(double v) const {
    return (minInclusive ? v >= min : v > min) && (maxInclusive ? v <= max : v < max);  // NaN: false
  }
  // "from 0 to 1", "above 0", "at least 0 and below 10"...
  std::string describe() const;
};

struct TypeInfo;

// What a field's value looks like in content, for tools that describe the format (the schema).
struct FieldShape {
  enum class Kind {
    Any,  // a reader of its own that does not describe itself
    Bool,
    Int,
    Float,
    String,
    Enum,
    Numbers,       // a fixed-length list of numbers
    ObjectRef,     // an object id or null
    ComponentRef,  // the id of an object with a component of a type
    TemplateRef,
    AssetRef,
    LayerMask,
    ActionList,
    List,
    Record,
  };
  Kind kind = Kind::Any;
  const EnumTable* enumeration = nullptr;          // Enum
  int minCount = 0, maxCount = 0;                  // Numbers
  const TypeInfo* const* componentType = nullptr;  // ComponentRef: its type's slot, filled once registered
  const AssetKind* const* assetKind = nullptr;     // AssetRef: its kind's slot
  const TypeInfo& (*record)() = nullptr;           // Record
  FieldShape (*element)() = nullptr;               // List
  const char* schema = nullptr;                    // Any: its JSON Schema, as text, when known
};

// A field's value as content writes it, for defaults: numbers lists as floats, enumerations by
// member name; none for what has no constant form (references, lists).
using PlainValue = std::variant<std::monostate, bool, int, float, std::string, std::vector<float>>;

struct FieldInfo {
  std::string name;
  std::function<void(void* self, ContentReader&)> read;
  std::optional<Range> range;
  FieldShape (*shape)() = nullptr;
  std::function<PlainValue(const void* self)> value;  // null for fields written through setters
};

struct OperationInfo {
  std::string name;
  ValueKind arg = ValueKind::None;
  std::function<void(void* self, const Value&)> call;
  std::optional<Range> range;  // of a number argument
};

struct RoutineInfo {
  std::string name;
  ValueKind arg = ValueKind::None;
  std::function<Routine(void* self, const Value&)> make;
};

// `self` pointers passed to these tables are `Component*` for components, `SceneObject*` for
// the scene-object type and `T*` for records.
struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  bool isSceneObject = false;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types and records
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::vector<RoutineInfo> routines;
  // Records: a fresh one, whose fields hold their defaults.
  std::function<std::shared_ptr<void>()> makeRecord;

  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
  const RoutineInfo* routine(std::string_view n) const;
  bool isA(const TypeInfo& other) const;
};

// Reads a map node into a record or component by its field table; unknown names are errors.
void readFields(const TypeInfo& type, void* self, ContentReader& r);
// Reads one field: a number outside the field's range is reported and the field keeps its value.
void readField(const FieldInfo& field, void* self, ContentReader& r);

// Converts a value to an argument kind (an Int serves a Float); false when it cannot.
bool convertValue(const Value& in, ValueKind to, Value& out);

// Calls `op` on `self` after converting `arg`; logs an error and returns false on a mismatch, and
// refuses with a warning an argument outside the operation's range.
bool callOperation(const TypeInfo& type, const OperationInfo& op, void* self, const Value& arg);

// ---------------------------------------------------------------------------------------------
// Field readers per C++ type.

template <class T, class = void>
struct FieldTraits;  // undefined: a field of an unsupported type fails to compile

template <class T>
concept Readable = requires(ContentReader& r, T& v) {
  FieldTraits<T>::read(r, v);
};

// The shape of T's content, Any for a reader that does not describe it.
template <class T>
FieldShape fieldShape() {
  if constexpr (requires { FieldTraits<T>::shape(); })
    return FieldTraits<T>::shape();
  else
    return {};
}

// A field's value as content writes it; none for kinds without a constant form.
template <class M>
PlainValue plainValue(const M& v) {
  if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
                std::is_same_v<M, std::string>)
    return v;
  else if constexpr (NamedEnum<M>) {
    const char* member = enumTable<M>().memberName(static_cast<int>(v));
    return member ? PlainValue(std::string(member)) : PlainValue(static_cast<int>(v));
  } else if constexpr (std::is_same_v<M, Vec2>)
    return std::vector<float>{v.x, v.y};
  else if constexpr (std::is_same_v<M, Vec3>)
    return std::vector<float>{v.x, v.y, v.z};
  else if constexpr (std::is_same_v<M, Color>)
    return std::vector<float>{v.r, v.g, v.b, v.a};
  else if constexpr (std::is_same_v<M, Rect>)
    return std::vector<float>{v.x, v.y, v.width, v.height};
  else
    return std::monostate{};
}

template <>
struct FieldTraits<bool> {
  static FieldShape shape() { return {FieldShape::Kind::Bool}; }
  static void read(ContentReader& r, bool& v) {
    if (r.expect(ContentReader::Kind::Bool)) v = r.boolean();
  }
};
template <>
struct FieldTraits<int> {
  static FieldShape shape() { return {FieldShape::Kind::Int}; }
  static void read(ContentReader& r, int& v) {
    if (r.expect(ContentReader::Kind::Int)) v = static_cast<int>(r.integer());
  }
};
// A named enumeration, written as a member's name or its number; anything else leaves v as it
// was and names the valid members.
void readEnum(ContentReader& r, int& v, const EnumTable& table);
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(NamedEnum<E>, "declare enumerations read from scene data with AW_ENUM");
  static FieldShape shape() { return {FieldShape::Kind::Enum, &enumTable<E>()}; }
  static void read(ContentReader& r, E& v) {
    int n = static_cast<int>(v);
    readEnum(r, n, enumTable<E>());
    v = static_cast<E>(n);
  }
};
template <>
struct FieldTraits<float> {
  static FieldShape shape() { return {FieldShape::Kind::Float}; }
  static void read(ContentReader& r, float& v) {
    if (r.expect(ContentReader::Kind::Float)) v = static_cast<float>(r.number());
  }
};
template <>
struct FieldTraits<std::string> {
  static FieldShape shape() { return {FieldShape::Kind::String}; }
  static void read(ContentReader& r, std::string& v) {
    if (r.expect(ContentReader::Kind::String)) v = r.string();
  }
};

// Fixed-length lists of numbers: [x, y], [x, y, z], [r, g, b(, a)], [x, y, w, h].
void readFloats(ContentReader& r, float* out, std::size_t minCount, std::size_t maxCount);
constexpr FieldShape numbersShape(int minCount, int maxCount) {
  return {FieldShape::Kind::Numbers, nullptr, minCount, maxCount};
}

template <>
struct FieldTraits<Vec2> {
  static FieldShape shape() { return numbersShape(2, 2); }
  static void read(ContentReader& r, Vec2& v) { readFloats(r, &v.x, 2, 2); }
};
template <>
struct FieldTraits<Vec3> {
  static FieldShape shape() { return numbersShape(3, 3); }
  static void read(ContentReader& r, Vec3& v) { readFloats(r, &v.x, 3, 3); }
};
template <>
struct FieldTraits<Quat> {  // written as Euler angles in degrees
  static FieldShape shape() { return numbersShape(3, 3); }
  static void read(ContentReader& r, Quat& v) {
    Vec3 e;
    readFloats(r, &e.x, 3, 3);
    v = Quat::euler(e);
  }
};
template <>
struct FieldTraits<Color> {
  static FieldShape shape() { return numbersShape(3, 4); }
  static void read(ContentReader& r, Color& v) { readFloats(r, &v.r, 3, 4); }
};
template <>
struct FieldTraits<Rect> {
  static FieldShape shape() { return numbersShape(4, 4); }
  static void read(ContentReader& r, Rect& v) { readFloats(r, &v.x, 4, 4); }
};

SceneObject* readObjectRef(ContentReader& r);  // null node reads as empty

template <>
struct FieldTraits<Ref<SceneObject>> {
  static FieldShape shape() { return {FieldShape::Kind::ObjectRef}; }
  static void read(ContentReader& r, Ref<SceneObject>& v) { v = readObjectRef(r); }
};
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static FieldShape shape() {
    FieldShape s{FieldShape::Kind::ComponentRef};
    s.componentType = &TypeSlot<T>::info;
    return s;
  }
  static void read(ContentReader& r, Ref<T>& v) {
    v = nullptr;
    SceneObject* o = readObjectRef(r);
    if (!o) return;
    T* c = o->getComponent<T>();
    if (!c)
      r.error("object '" + r.string() + "' has no component " +
              (TypeSlot<T>::info ? TypeSlot<T>::info->name : std::string("of the field's type")));
    v = c;
  }
};

template <>
struct FieldTraits<const Template*> {
  static FieldShape shape() { return {FieldShape::Kind::TemplateRef}; }
  static void read(ContentReader& r, const Template*& v) {
    v = nullptr;
    if (r.kind() == ContentReader::Kind::Null || !r.expect(ContentReader::Kind::String)) return;
    v = r.findTemplate(r.string());
    if (!v) r.error("unknown template '" + r.string() + "'");
  }
};

struct AssetKind {
  std::string name;     // the key in assets.json, or the folder name for one-file-per-asset kinds
  bool folder = false;  // each file of content/<name>/ is one asset named by its file name
  std::function<std::unique_ptr<Asset>(ContentReader&)> read;
  FieldShape (*shape)() = nullptr;  // of one asset (without its "name")
};
template <class T>
struct AssetSlot {
  static inline const AssetKind* kind = nullptr;
};

template <class T>
struct FieldTraits<const T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static FieldShape shape() {
    FieldShape s{FieldShape::Kind::AssetRef};
    s.assetKind = &AssetSlot<T>::kind;
    return s;
  }
  static void read(ContentReader& r, const T*& v) {
    v = nullptr;
    if (r.kind() == ContentReader::Kind::Null || !r.expect(ContentReader::Kind::String)) return;
    const AssetKind* kind = AssetSlot<T>::kind;
    const Asset* a = kind ? r.asset(*kind, r.string()) : nullptr;
    v = dynamic_cast<const T*>(a);
    if (!v) r.error("unknown " + (kind ? kind->name : std::string("asset")) + " '" + r.string() + "'");
  }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static FieldShape shape() {
    FieldShape s{FieldShape::Kind::List};
    s.element = &fieldShape<E>;
    return s;
  }
  static void read(ContentReader& r, std::vector<E>& v) {
    if (!r.expect(ContentReader::Kind::List)) return;
    v.assign(r.size(), E{});
    for (std::size_t i = 0; i < v.size(); ++i) r.element(i, [&](ContentReader& e) { FieldTraits<E>::read(e, v[i]); });
  }
};

// Records: plain structs with their own `static void reflect(Reflect<T>&)`.
template <class T>
const TypeInfo& recordInfo();

template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires {
  &T::reflect;
};

template <Record T>
struct FieldTraits<T> {
  static FieldShape shape() {
    FieldShape s{FieldShape::Kind::Record};
    s.record = &recordInfo<T>;
    return s;
  }
  static void read(ContentReader& r, T& v) {
    if (r.expect(ContentReader::Kind::Map)) readFields(recordInfo<T>(), &v, r);
  }
};

// A list of calls set in scene data and fired in order.
struct ActionCall {
  Ref<SceneObject> target;
  const TypeInfo* type = nullptr;
  const OperationInfo* operation = nullptr;
  Value arg;
};
class ActionList {
 public:
  std::vector<ActionCall> calls;
  void invoke() const;
  bool empty() const { return calls.empty(); }
};
void readActionList(ContentReader& r, ActionList& v);
template <>
struct FieldTraits<ActionList> {
  static FieldShape shape() { return {FieldShape::Kind::ActionList}; }
  static void read(ContentReader& r, ActionList& v) { readActionList(r, v); }
};

// A set of layers, written as a list of layer names or as the integer bit mask.
struct LayerMask {
  int bits = 0;
  bool contains(int layer) const { return (bits >> layer) & 1; }
};
template <>
struct FieldTraits<LayerMask> {
  static FieldShape shape() { return {FieldShape::Kind::LayerMask}; }
  static void read(ContentReader& r, LayerMask& v);
};

// ---------------------------------------------------------------------------------------------
// Building the tables.

template <class A>
constexpr ValueKind argKind() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return ValueKind::Bool;
  else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>)
    return ValueKind::Int;
  else if constexpr (std::is_same_v<D, float>)
    return ValueKind::Float;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
    return ValueKind::String;
  else if constexpr (std::is_same_v<D, SceneObject*> || std::is_same_v<D, Ref<SceneObject>>)
    return ValueKind::Object;
  else
    static_assert(sizeof(D) == 0, "unsupported argument type");
}

template <class A>
decltype(auto) argFrom(const Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return std::get<bool>(v);
  else if constexpr (std::is_same_v<D, int>)
    return std::get<int>(v);
  else if constexpr (std::is_enum_v<D>)
    return static_cast<D>(std::get<int>(v));
  else if constexpr (std::is_same_v<D, float>)
    return std::get<float>(v);
  else if constexpr (std::is_same_v<D, std::string>)
    return std::get<std::string>(v);
  else if constexpr (std::is_same_v<D, std::string_view>)
    return std::string_view(std::get<std::string>(v));
  else if constexpr (std::is_same_v<D, SceneObject*>)
    return std::get<Ref<SceneObject>>(v).get();
  else
    return std::get<Ref<SceneObject>>(v);
}

template <class T>
class Reflect {
 public:
  explicit Reflect(TypeInfo& info) : info_(info) {}

  template <class M>
  requires Readable<M> Reflect& field(const char* name, M T::*member) {
    info_.fields.push_back(
        {name, [member](void* self, ContentReader& r) { FieldTraits<M>::read(r, cast(self)->*member); }, std::nullopt,
         &fieldShape<M>, [member](const void* self) { return plainValue(cast(const_cast<void*>(self))->*member); }});
    return *this;
  }
  // A field written through a setter, for types that must react to the change.
  template <class V>
  Reflect& property(const char* name, void (T::*setter)(V)) {
    using D = std::remove_cvref_t<V>;
    info_.fields.push_back({name,
                            [setter](void* self, ContentReader& r) {
                              D value{};
                              FieldTraits<D>::read(r, value);
                              (cast(self)->*setter)(value);
                            },
                            std::nullopt,
                            &fieldShape<D>,
                            {}});
    return *this;
  }
  // A member the game fills as it runs: scene data naming it is refused, saying what fills it.
  Reflect& runState(const char* name, const char* filledBy) {
    std::string why = std::string("is run-time state, filled by ") + filledBy + ": leave it out of scene data";
    FieldInfo field;
    field.name = name;
    field.read = [why](void*, ContentReader& r) { r.error(why); };
    info_.fields.push_back(std::move(field));
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)()) {
    info_.operations.push_back(
        {name, ValueKind::None, [fn](void* self, const Value&) { (cast(self)->*fn)(); }, std::nullopt});
    return *this;
  }
  template <class A>
  Reflect& op(const char* name, void (T::*fn)(A)) {
    info_.operations.push_back(
        {name, argKind<A>(), [fn](void* self, const Value& v) { (cast(self)->*fn)(argFrom<A>(v)); }, std::nullopt});
    return *this;
  }
  // The valid values of the number field or operation argument registered as `name` above.
  Reflect& range(const char* name, Range valid);

  Reflect& routine(const char* name, Routine (T::*fn)()) {
    info_.routines.push_back({name, ValueKind::None, [fn](void* self, const Value&) { return (cast(self)->*fn)(); }});
    return *this;
  }
  template <class A>
  Reflect& routine(const char* name, Routine (T::*fn)(A)) {
    info_.routines.push_back(
        {name, argKind<A>(), [fn](void* self, const Value& v) { return (cast(self)->*fn)(argFrom<A>(v)); }});
    return *this;
  }

 private:
  static T* cast(void* self) {
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(static_cast<Component*>(self));
    else if constexpr (std::is_same_v<T, SceneObject>)
      return static_cast<SceneObject*>(self);
    else
      return static_cast<T*>(self);
  }
  TypeInfo& info_;
};

// Sets the range on this type's own field or operation of that name; a name it does not have is
// a mistake of the table.
void setRange(TypeInfo& info, std::string_view name, Range valid);

template <class T>
Reflect<T>& Reflect<T>::range(const char* name, Range valid) {
  setRange(info_, name, valid);
  return *this;
}

template <class T>
concept Reflected = requires(Reflect<T>& r) {
  T::reflect(r);
};

template <class T>
const TypeInfo& recordInfo() {
  static const TypeInfo info = [] {
    TypeInfo i;
    Reflect<T> r(i);
    T::reflect(r);
    i.makeRecord = [] { return std::make_shared<T>(); };
    return i;
  }();
  return info;
}

// Every component type and asset kind the loader, action lists and the checker can name.
class TypeRegistry {
 public:
  static TypeRegistry& global();

  // Registers T under `name`, below Base when given, which must be registered first. Idempotent.
  template <class T, class Base = void>
  TypeInfo& add(const char* name) {
    if (TypeSlot<T>::info) return const_cast<TypeInfo&>(*TypeSlot<T>::info);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_void_v<Base>) info->base = TypeSlot<Base>::info;
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (Reflected<T>) {
      Reflect<T> r(*info);
      T::reflect(r);
    }
    TypeSlot<T>::info = info.get();
    return insert(std::move(info));
  }

  // Registers each type under its AW_TYPE name, below its AW_TYPE base.
  template <class... T>
  void addAll() {
    static_assert((std::is_same_v<typename T::Self, T> && ...), "each type needs its own AW_TYPE");
    (add<T, typename T::ReflectedBase>(T::kTypeName), ...);
  }

  template <class T>
  const AssetKind& addAssetKind(const char* name, bool folder = false) {
    if (AssetSlot<T>::kind) return *AssetSlot<T>::kind;
    auto kind = std::make_unique<AssetKind>();
    kind->name = name;
    kind->folder = folder;
    kind->read = [](ContentReader& r) -> std::unique_ptr<Asset> {
      auto a = std::make_unique<T>();
      if constexpr (requires(T & t, ContentReader & rr) { t.read(rr); })
        a->read(r);
      else if (r.expect(ContentReader::Kind::Map))
        readFields(recordInfo<T>(), a.get(), r);
      return a;
    };
    kind->shape = [] {
      if constexpr (requires { T::shape(); })
        return T::shape();
      else if constexpr (requires(T & t, ContentReader & rr) { t.read(rr); })
        return FieldShape{};
      else
        return FieldTraits<T>::shape();
    };
    AssetSlot<T>::kind = kind.get();
    return insertAssetKind(std::move(kind));
  }

  const TypeInfo* find(std::string_view name) const;
  const AssetKind* findAssetKind(std::string_view name) const;
  const std::vector<std::unique_ptr<AssetKind>>& assetKinds() const { return assetKinds_; }
  // Every registered type, by name.
  const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& types() const { return types_; }

 private:
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  const AssetKind& insertAssetKind(std::unique_ptr<AssetKind> kind);
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
  std::vector<std::unique_ptr<AssetKind>> assetKinds_;
};

}  // namespace aw

// ---------------------------------------------------------------------------------------------
// Declaration macros.

// In a class body: its registry name (the class's own), the registered base and the table.
// Leaves the access at public.
#define AW_TYPE(Class, Base)                       \
 public:                                           \
  using Self = Class;                              \
  using ReflectedBase = Base;                      \
  static constexpr const char* kTypeName = #Class; \
  static void reflect(::aw::Reflect<Class>& r);

// In a record (a plain struct read from scene data): the table.
#define AW_RECORD(Class) \
  using Self = Class;    \
  static void reflect(::aw::Reflect<Class>& r);

// In a table `reflect(Reflect<Self>& r)`: members under their own names.
#define AW_FIELD_(member) r.field(#member, &Self::member);
#define AW_OP_(member) r.op(#member, &Self::member);
#define AW_ROUTINE_(member) r.routine(#member, &Self::member);
#define AW_FIELDS(...) AW_FOR_EACH(AW_FIELD_, __VA_ARGS__) static_assert(true)
#define AW_OPS(...) AW_FOR_EACH(AW_OP_, __VA_ARGS__) static_assert(true)
#define AW_ROUTINES(...) AW_FOR_EACH(AW_ROUTINE_, __VA_ARGS__) static_assert(true)
