// The constant argument of an action-list call, a message or a routine started by name.
#pragma once

#include <string>
#include <variant>

#include "platform/handle.h"

namespace aw {

class SceneObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

enum class ValueKind { None, Bool, Int, Float, String, Object };

inline ValueKind kindOf(const Value& v) { return static_cast<ValueKind>(v.index()); }
const char* valueKindName(ValueKind k);

}  // namespace aw
