/*
 * Connects content and named calls to C++ objects through type descriptions. readFields looks up
 * each key in a TypeInfo and its bases, and readField checks the numbers against the field's range
 * before its reader runs. Action lists are resolved to type and operation pointers while being
 * read; ActionList::invoke later sends them through callOperation, which converts the argument and
 * checks its range. Content mistakes are reported on the reader, mistakes in calls are logged.
 * Names resolve through TypeRegistry, so types must be registered before content that uses them is
 * read.
 */
#include "platform/reflection.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/log.h"

namespace aw {

const char* valueKindName(ValueKind k) {
  switch (k) {
    case ValueKind::None: return "no argument";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "string";
    case ValueKind::Object: return "object";
  }
  return "?";
}

std::string shortNumber(double v) {
  char buf[32];
  // Six significant digits keep messages short, but large values are rounded: 1234567 prints as
  // 1.23457e+06. Use it for messages, not for storing numbers.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Range::describe() const {
  // A bound at or beyond kUnbounded counts as absent. Closed 0 to 1 reads "from 0 to 1", with 0
  // excluded "above 0 and at most 1", and with no upper bound "at least 0".
  bool low = min > -kUnbounded, high = max < kUnbounded;
  std::string lower = (minInclusive ? "at least " : "above ") + shortNumber(min);
  std::string upper = (maxInclusive ? "at most " : "below ") + shortNumber(max);
  if (low && high && minInclusive && maxInclusive) return "from " + shortNumber(min) + " to " + shortNumber(max);
  if (low && high) return lower + " and " + upper;
  return low ? lower : high ? upper : "any number";
}

void setRange(TypeInfo& info, std::string_view name, Range valid) {
  // Only the type's own entries are searched, not its bases', and a field takes precedence over an
  // operation of the same name.
  for (FieldInfo& f : info.fields)
    if (f.name == name) return void(f.range = valid);
  for (OperationInfo& op : info.operations)
    if (op.name == name && (op.arg == ValueKind::Int || op.arg == ValueKind::Float)) return void(op.range = valid);
  std::cerr << "reflection: " << info.name << " registers a range for '" << name
            << "', which is none of its fields or operations taking a number\n";
  // Stops the program at registration, since a mistyped name would otherwise leave the range
  // silently unenforced.
  std::abort();
}

namespace {
// True when every number of the node (a number, or a list of them at any depth) lies in `range`;
// otherwise reports the first one outside it.
bool numbersWithin(const Range& range, ContentReader& r) {
  switch (r.kind()) {
    case ContentReader::Kind::Int:
    case ContentReader::Kind::Float: {
      double v = r.number();
      if (range.contains(v)) return true;
      r.error("must be " + range.describe() + ", found " + shortNumber(v));
      return false;
    }
    case ContentReader::Kind::List: {
      bool ok = true;
      for (std::size_t i = 0; ok && i < r.size(); ++i)
        r.element(i, [&](ContentReader& e) { ok = numbersWithin(range, e); });
      return ok;
    }
    default: return true;  // the field's reader reports a wrong kind
  }
}
}  // namespace

const char* contentKindName(ContentReader::Kind k) {
  switch (k) {
    case ContentReader::Kind::Null: return "null";
    case ContentReader::Kind::Bool: return "bool";
    case ContentReader::Kind::Int: return "int";
    case ContentReader::Kind::Float: return "float";
    case ContentReader::Kind::String: return "string";
    case ContentReader::Kind::List: return "list";
    case ContentReader::Kind::Map: return "object";
  }
  return "?";
}

bool ContentReader::expect(Kind k) {
  Kind have = kind();
  // A whole number passes where a float is wanted, but not the reverse: 2 suits a float field, 2.0
  // does not suit an int one. The mismatch is reported here, so callers simply return.
  if (have == k || (k == Kind::Float && have == Kind::Int)) return true;
  error(std::string("expected ") + contentKindName(k) + ", found " + contentKindName(have));
  return false;
}

// `out` must have room for maxCount floats. A wrong count writes nothing. A shorter list that is
// allowed leaves the tail as it was: with 3 to 4 numbers accepted, a list of 3 keeps the old
// out[3]. An element of the wrong kind is reported and its slot kept.
void readFloats(ContentReader& r, float* out, std::size_t minCount, std::size_t maxCount) {
  if (!r.expect(ContentReader::Kind::List)) return;
  std::size_t n = r.size();
  if (n < minCount || n > maxCount) {
    r.error("expected a list of " + std::to_string(minCount) +
            (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, found " + std::to_string(n));
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    r.element(i, [&](ContentReader& e) {
      if (e.expect(ContentReader::Kind::Float)) out[i] = static_cast<float>(e.number());
    });
}

std::string EnumTable::describe() const {
  std::string s;
  // Three members a, b and c come out as "a, b or c", two as "a or b".
  for (int i = 0; i < count; ++i) s += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + members[i];
  return s + " (or a number from " + std::to_string(first) + " to " + std::to_string(last()) + ")";
}

// Accepts a member's name or its number; on any error `v` keeps its previous value.
void readEnum(ContentReader& r, int& v, const EnumTable& table) {
  if (r.kind() == ContentReader::Kind::String) {
    if (std::optional<int> n = table.valueOf(r.string()))
      v = *n;
    else
      r.error("unknown " + std::string(table.name) + " '" + r.string() + "': expected " + table.describe());
    return;
  }
  if (r.kind() != ContentReader::Kind::Int) {
    r.error(std::string("expected a ") + table.name + " name, found " + contentKindName(r.kind()));
    return;
  }
  // Compared at full width before narrowing, so a huge number cannot wrap round into a valid
  // member.
  long long n = r.integer();
  if (n < table.first || n > table.last())
    r.error(std::string(table.name) + " " + std::to_string(n) + " is out of range: expected " + table.describe());
  else
    v = static_cast<int>(n);
}

SceneObject* readObjectRef(ContentReader& r) {
  if (r.kind() == ContentReader::Kind::Null || !r.expect(ContentReader::Kind::String)) return nullptr;
  SceneObject* o = r.object(r.string());
  // Null comes back without an error for a null value and also for an id that is known but yields
  // no object; only an unknown id is reported.
  if (!o && !r.knownObjectId(r.string())) r.error("unknown object id '" + r.string() + "'");
  return o;
}

void readField(const FieldInfo& field, void* self, ContentReader& r) {
  // A number out of range is reported by numbersWithin and the field keeps its current value.
  if (!field.range || numbersWithin(*field.range, r)) field.read(self, r);
}

void readFields(const TypeInfo& type, void* self, ContentReader& r) {
  r.members([&](std::string_view name, ContentReader& value) {
    const FieldInfo* f = type.field(name);
    if (!f)
      value.error(type.name.empty() ? std::string("unknown field") : "unknown field of " + type.name);
    else
      readField(*f, self, value);
  });
}

template <class List>
static auto* findIn(const TypeInfo* t, List TypeInfo::*list, std::string_view name) {
  // The search goes from the type up to its bases, so a derived type's entry hides a base entry of
  // the same name.
  for (; t; t = t->base)
    for (auto& e : t->*list)
      if (e.name == name) return &e;
  // Gives both returns the same deduced pointer type. `t` is null here, but decltype does not
  // evaluate its operand.
  return static_cast<decltype(&((t->*list)[0]))>(nullptr);
}

const FieldInfo* TypeInfo::field(std::string_view n) const { return findIn(this, &TypeInfo::fields, n); }
const OperationInfo* TypeInfo::operation(std::string_view n) const { return findIn(this, &TypeInfo::operations, n); }
const RoutineInfo* TypeInfo::routine(std::string_view n) const { return findIn(this, &TypeInfo::routines, n); }

bool TypeInfo::isA(const TypeInfo& other) const {
  // Types are compared by address, so there must be one TypeInfo per type; a type counts as its
  // own kind.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Widens int to float but refuses float to int rather than truncating. On failure `out` is left
// untouched.
bool convertValue(const Value& in, ValueKind to, Value& out) {
  ValueKind from = kindOf(in);
  if (from == to) {
    out = in;
    return true;
  }
  if (to == ValueKind::Float && from == ValueKind::Int) {
    out = static_cast<float>(std::get<int>(in));
    return true;
  }
  // An operation with an argument called without one gets the type's zero value.
  if (from == ValueKind::None) {
    switch (to) {
      case ValueKind::Bool: out = false; return true;
      case ValueKind::Int: out = 0; return true;
      case ValueKind::Float: out = 0.0f; return true;
      case ValueKind::String: out = std::string(); return true;
      case ValueKind::Object: out = Ref<SceneObject>(); return true;
      case ValueKind::None: break;
    }
  }
  // An operation without a parameter accepts any argument and drops it.
  if (to == ValueKind::None) {
    out = std::monostate{};
    return true;
  }
  return false;
}

// `self` is an untyped pointer that op.call receives as it is, so the caller must make sure it
// points to an object of `type`.
bool callOperation(const TypeInfo& type, const OperationInfo& op, void* self, const Value& arg) {
  Value converted;
  if (!convertValue(arg, op.arg, converted)) {
    Log::error("operation " + type.name + "." + op.name + " takes " + valueKindName(op.arg) + ", not " +
               valueKindName(kindOf(arg)));
    return false;
  }
  // Checked after conversion, so the zero filled in for a missing argument is tested too: a range
  // above 0 refuses a call made without one.
  if (op.range) {
    double v = kindOf(converted) == ValueKind::Int ? std::get<int>(converted) : std::get<float>(converted);
    if (!op.range->contains(v)) {
      Log::warning("operation " + type.name + "." + op.name + ": the argument must be " + op.range->describe() +
                   ", found " + shortNumber(v) + "; refused");
      return false;
    }
  }
  op.call(self, converted);
  return true;
}

// ------------------------------------------------------------------------------------------
// Action lists

void ActionList::invoke() const {
  // Copied: a call may change the list's owner.
  std::vector<ActionCall> copy = calls;
  for (const ActionCall& c : copy) {
    SceneObject* target = c.target.get();
    // A target destroyed since loading is skipped without a message, and the remaining calls still
    // run.
    if (!target || !c.type || !c.operation) continue;
    // The component is looked up at every call, since it may have gone after the list was read.
    // Operations of the scene object itself get the target directly.
    void* self = c.type->isSceneObject ? static_cast<void*>(target) : static_cast<void*>(target->getComponent(*c.type));
    if (!self) {
      Log::warning("action list: " + target->path() + " has no " + c.type->name);
      continue;
    }
    callOperation(*c.type, *c.operation, self, c.arg);
  }
}

// Clears the list first, so a value that is not a list leaves it empty. A call whose type,
// operation or target cannot be resolved is reported and dropped, while the others are kept.
void readActionList(ContentReader& r, ActionList& list) {
  list.calls.clear();
  if (!r.expect(ContentReader::Kind::List)) return;
  for (std::size_t i = 0; i < r.size(); ++i)
    r.element(i, [&](ContentReader& e) {
      if (!e.expect(ContentReader::Kind::Map)) return;
      ActionCall call;
      std::string typeName, opName;
      bool hasArg = false;
      // First pass: collects the names and only notes that an argument exists. A "type" or "op" of
      // the wrong kind was already reported by expect, so the last test keeps it from being called
      // unknown as well.
      e.members([&](std::string_view key, ContentReader& v) {
        if (key == "target")
          call.target = readObjectRef(v);
        else if (key == "type" && v.expect(ContentReader::Kind::String))
          typeName = v.string();
        else if (key == "op" && v.expect(ContentReader::Kind::String))
          opName = v.string();
        else if (key == "arg")
          hasArg = true;
        else if (key != "type" && key != "op")
          v.error("unknown field of an action call (target, type, op, arg)");
      });
      const TypeInfo* type = TypeRegistry::global().find(typeName);
      if (!type) {
        e.error(typeName.empty() ? "an action call needs a \"type\"" : "unknown type '" + typeName + "'");
        return;
      }
      const OperationInfo* op = type->operation(opName);
      if (!op) {
        e.error(type->name + " has no operation '" + opName + "'");
        return;
      }
      if (!call.target) {
        e.error("an action call needs a \"target\" object id");
        return;
      }
      if (!type->isSceneObject && !call.target->getComponent(*type)) {
        e.error("target '" + call.target->name() + "' has no " + type->name);
        return;
      }
      if (!hasArg && op->arg != ValueKind::None) {
        // Called without one, it would only log an error each time the list fires.
        e.error(type->name + "." + opName + " needs an \"arg\" (" + valueKindName(op->arg) + ")");
        return;
      }
      if (hasArg) {
        if (op->arg == ValueKind::None) {
          e.error(type->name + "." + opName + " takes no argument");
          return;
        }
        // Second pass: how to read the argument depends on the operation, whose key may come after
        // "arg" in the map.
        e.members([&](std::string_view key, ContentReader& v) {
          if (key != "arg" || (op->range && !numbersWithin(*op->range, v))) return;
          switch (op->arg) {
            case ValueKind::Bool:
              if (v.expect(ContentReader::Kind::Bool)) call.arg = v.boolean();
              break;
            case ValueKind::Int:
              if (v.expect(ContentReader::Kind::Int)) call.arg = static_cast<int>(v.integer());
              break;
            case ValueKind::Float:
              if (v.expect(ContentReader::Kind::Float)) call.arg = static_cast<float>(v.number());
              break;
            case ValueKind::String:
              if (v.expect(ContentReader::Kind::String)) call.arg = v.string();
              break;
            case ValueKind::Object: call.arg = Ref<SceneObject>(readObjectRef(v)); break;
            case ValueKind::None: break;
          }
        });
      }
      // Both pointers lead into the registry's type descriptions, which must therefore outlive the
      // list.
      call.type = type;
      call.operation = op;
      list.calls.push_back(std::move(call));
    });
}

void FieldTraits<LayerMask>::read(ContentReader& r, LayerMask& v) {
  if (r.kind() == ContentReader::Kind::Int) {
    // A plain number is taken as the whole bit mask.
    v.bits = static_cast<int>(r.integer());
    return;
  }
  if (!r.expect(ContentReader::Kind::List)) return;
  // Names replace the old mask rather than add to it: layers 0 and 3 give 1 | 8 = 9. An unknown
  // name is reported and adds no bit.
  v.bits = 0;
  for (std::size_t i = 0; i < r.size(); ++i)
    r.element(i, [&](ContentReader& e) {
      if (!e.expect(ContentReader::Kind::String)) return;
      int layer = e.layer(e.string());
      if (layer < 0)
        e.error("unknown layer '" + e.string() + "'");
      else
        v.bits |= 1 << layer;
    });
}

// ------------------------------------------------------------------------------------------
// The registry

TypeRegistry& TypeRegistry::global() {
  // Built on first use, so registration works even from another static object's initialiser,
  // whatever the order of those.
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  TypeInfo& ref = *info;
  // std::move is only a cast, so info->name is still readable as the key; ownership passes in the
  // assignment. Registering a name again destroys the earlier TypeInfo, and pointers to it with
  // it.
  types_[info->name] = std::move(info);
  return ref;
}

const AssetKind& TypeRegistry::insertAssetKind(std::unique_ptr<AssetKind> kind) {
  // Registration order is kept, and since kinds are held by pointer, the returned reference stays
  // valid as the list grows.
  assetKinds_.push_back(std::move(kind));
  return *assetKinds_.back();
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const AssetKind* TypeRegistry::findAssetKind(std::string_view name) const {
  // With duplicate names the kind registered first is found.
  for (auto& k : assetKinds_)
    if (k->name == name) return k.get();
  return nullptr;
}

}  // namespace aw
