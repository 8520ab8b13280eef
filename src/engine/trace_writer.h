// Writes trace events as one JSON object per line.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "engine/clock.h"
#include "platform/trace.h"

namespace aw {

class TraceWriter {
 public:
  explicit TraceWriter(const Clock& clock) : clock_(clock) {}
  using Listener = std::function<void(std::string_view event, std::initializer_list<TraceField> fields)>;

  void setOutput(std::ostream* out) { out_ = out; }
  // Hears every event as it is written (the window's sound); events are written only with an output.
  void setListener(Listener listener) { listener_ = std::move(listener); }
  bool enabled() const { return out_ != nullptr; }
  void write(const char* event, std::initializer_list<TraceField> fields);

 private:
  const Clock& clock_;
  std::ostream* out_ = nullptr;
  Listener listener_;
};

// JSON text helpers shared by the trace and the summaries.
void appendJsonString(std::string& out, std::string_view s);
void appendJsonNumber(std::string& out, double v);

}  // namespace aw
