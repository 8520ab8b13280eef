// Diagnostic log lines; every line also reaches the trace.
#pragma once

#include <string_view>

namespace aw {

class Component;

namespace Log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

// A component's field holds a value it cannot use, or lacks one it needs: "Type on path: field:
// message". While its content file loads or its scene starts, an error is one of that file.
void fieldError(const Component& component, std::string_view field, std::string_view message);
void fieldWarning(const Component& component, std::string_view field, std::string_view message);

}  // namespace Log
}  // namespace aw
