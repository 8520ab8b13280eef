/*
 * Builds each trace event as one line of JSON text and hands the finished line to the output
 * stream in a single insertion. The clock's values and the event name come first, then the
 * caller's fields in the order given, and text and doubles go through the two append helpers,
 * which keep them within JSON's syntax.
 */
#include "engine/trace_writer.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace aw {

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    // A plain char may be signed, and a UTF-8 byte such as 0xC3 would then be negative and be
    // taken for a control character below.
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          static const char* hex = "0123456789abcdef";
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void appendJsonNumber(std::string& out, double v) {
  // JSON has no spelling for infinity or NaN.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // The shortest form that reads back as the same double fits in 32 characters; no terminator is
  // written, so res.ptr marks the end.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void TraceWriter::write(const char* event, std::initializer_list<TraceField> fields) {
  if (!out_) return;
  if (listener_) listener_(event, fields);
  std::string line = "{\"frame\":";
  line += std::to_string(clock_.frame);
  line += ",\"real\":";
  appendJsonNumber(line, clock_.real);
  line += ",\"game\":";
  appendJsonNumber(line, clock_.now());
  line += ",\"event\":";
  appendJsonString(line, event);
  for (const auto& [key, value] : fields) {
    line += ',';
    appendJsonString(line, key);
    line += ':';
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, bool>)
            line += v ? "true" : "false";
          else if constexpr (std::is_same_v<V, std::int64_t>)
            line += std::to_string(v);
          else if constexpr (std::is_same_v<V, double>)
            appendJsonNumber(line, v);
          else
            appendJsonString(line, v);
        },
        value.v);
  }
  line += "}\n";
  *out_ << line;
}

}  // namespace aw
