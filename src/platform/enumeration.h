// Named enumerations: one declaration gives the enum and the table of its member names, so that
// scene data may write a member by name or by number and errors can list the valid members.
//
//   class Fighter : public Behaviour {
//     AW_ENUM(State, -1, None, Idle, Chase)   // None = -1, Idle = 0, Chase = 1
//   };
//
// AW_ENUM declares an enumeration nested in a class; AW_NAMESPACE_ENUM one at namespace scope.
// Members are numbered consecutively from the first value.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace aw {

struct EnumTable {
  const char* name;  // the enumeration's own name
  int first;
  const char* const* members;
  int count;

  int last() const { return first + count - 1; }
  bool contains(int value) const { return value >= first && value <= last(); }
  // Null outside the range.
  const char* memberName(int value) const { return contains(value) ? members[value - first] : nullptr; }
  std::optional<int> valueOf(std::string_view member) const {
    for (int i = 0; i < count; ++i)
      if (member == members[i]) return first + i;
    return std::nullopt;
  }
  // "A, B or C (or a number from 0 to 2)", for error texts.
  std::string describe() const;
};

// Whether E was declared with AW_ENUM or AW_NAMESPACE_ENUM.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { awEnumTable(e) } -> std::same_as<const EnumTable&>;
};
template <NamedEnum E>
const EnumTable& enumTable() {
  return awEnumTable(E{});
}

// ---------------------------------------------------------------------------------------------
// Applying a macro to each argument (C++20 __VA_OPT__), for the declaration macros here and in
// reflection.h. Up to 256 arguments.
#define AW_PARENS ()
#define AW_EXPAND(...) AW_EXPAND4(AW_EXPAND4(AW_EXPAND4(AW_EXPAND4(__VA_ARGS__))))
#define AW_EXPAND4(...) AW_EXPAND3(AW_EXPAND3(AW_EXPAND3(AW_EXPAND3(__VA_ARGS__))))
#define AW_EXPAND3(...) AW_EXPAND2(AW_EXPAND2(AW_EXPAND2(AW_EXPAND2(__VA_ARGS__))))
#define AW_EXPAND2(...) AW_EXPAND1(AW_EXPAND1(AW_EXPAND1(AW_EXPAND1(__VA_ARGS__))))
#define AW_EXPAND1(...) __VA_ARGS__
#define AW_FOR_EACH(macro, ...) __VA_OPT__(AW_EXPAND(AW_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define AW_FOR_EACH_STEP(macro, a, ...) macro(a) __VA_OPT__(AW_FOR_EACH_AGAIN AW_PARENS(macro, __VA_ARGS__))
#define AW_FOR_EACH_AGAIN() AW_FOR_EACH_STEP

#define AW_ENUM_NAME_(member) #member,
#define AW_ENUM_FIRST_(first, member, ...) member = (first)__VA_OPT__(, __VA_ARGS__)
#define AW_ENUM_DECLARE_(specifier, Name, first, ...)                                                                \
  enum class Name : int { AW_ENUM_FIRST_(first, __VA_ARGS__) };                                                      \
  specifier const ::aw::EnumTable& awEnumTable(Name) {                                                               \
    static const char* const members[] = {AW_FOR_EACH(AW_ENUM_NAME_, __VA_ARGS__)};                                  \
    static const ::aw::EnumTable table{#Name, (first), members, static_cast<int>(sizeof members / sizeof *members)}; \
    return table;                                                                                                    \
  }

#define AW_ENUM(Name, first, ...) AW_ENUM_DECLARE_(friend, Name, first, __VA_ARGS__)
#define AW_NAMESPACE_ENUM(Name, first, ...) AW_ENUM_DECLARE_(inline, Name, first, __VA_ARGS__)

}  // namespace aw
