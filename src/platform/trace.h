// The observable event stream of a run (`alleyway run --trace`); see docs/trace.md.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace aw {

struct TraceValue {
  std::variant<bool, std::int64_t, double, std::string> v;

  TraceValue(bool b) : v(b) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) TraceValue(I i) : v(static_cast<std::int64_t>(i)) {}
  template <std::floating_point F>
  TraceValue(F f) : v(static_cast<double>(f)) {}
  TraceValue(const char* s) : v(std::string(s)) {}
  TraceValue(std::string_view s) : v(std::string(s)) {}
  TraceValue(std::string s) : v(std::move(s)) {}
};
using TraceField = std::pair<const char*, TraceValue>;

namespace Trace {
// One line: {"frame":..,"real":..,"game":..,"event":<event>, fields...}. Does nothing when off.
void event(const char* name, std::initializer_list<TraceField> fields);
bool enabled();
}  // namespace Trace

}  // namespace aw
