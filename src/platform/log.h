// Diagnostic log lines; every line also reaches the trace.
#pragma once

#include <string_view>

namespace aw::Log {

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);

}  // namespace aw::Log
