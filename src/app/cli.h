// The `alleyway` command line: run (headless), check, and the default demo run.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace aw {

// Exit codes: 0 success, 1 content errors, 2 bad arguments or input.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace aw
