// layering_check: asks ninja for the header dependencies the compiler recorded for the given
// objects and fails on every include against the layers.
//
//   layering_check --ninja PATH --build DIR --roots DIR... --layers FOLDER... --standard OBJECT
//                  --objects OBJECT...
//
// Exit codes: 0 all objects keep to the layers, 1 findings, 2 bad arguments or ninja failed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "layering/layering.h"

namespace {

// POSIX shell quoting: the arguments are paths.
std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool run(const std::string& command, std::string& output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  return pclose(pipe) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> options = {"ninja", "build", "roots", "layers", "standard", "objects"};
  std::map<std::string, std::vector<std::string>> args;
  std::vector<std::string>* values = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.starts_with("--") && std::find(options.begin(), options.end(), arg.substr(2)) != options.end()) {
      values = &args[arg.substr(2)];
    } else if (values && !arg.starts_with("--")) {
      values->push_back(arg);
    } else {
      std::cerr << "layering_check: unexpected " << arg << "\n";
      return 2;
    }
  }
  for (const auto& option : options)
    if (args[option].empty()) {
      std::cerr << "layering_check: --" << option << " is missing\n";
      return 2;
    }

  // Ninja names objects relative to its build folder.
  const std::filesystem::path build = std::filesystem::path(args["build"].front()).lexically_normal();
  auto listed = [&](const std::string& object) {
    std::filesystem::path p = std::filesystem::path(object).lexically_normal();
    return (p.is_absolute() ? p.lexically_relative(build) : p).generic_string();
  };
  aw::layering::Layers layers{args["roots"], args["layers"], listed(args["standard"].front())};
  std::string command = shellQuoted(args["ninja"].front()) + " -C " + shellQuoted(build.string()) + " -t deps " +
                        shellQuoted(layers.standardObject);
  for (const auto& object : args["objects"]) command += " " + shellQuoted(listed(object));
  std::string listing;
  if (!run(command, listing)) {
    std::cerr << "layering_check: " << command << " failed:\n" << listing;
    return 2;
  }

  aw::layering::Result result = aw::layering::check(listing, layers);
  for (const auto& finding : result.findings) std::cout << finding.text() << "\n";
  std::cout << result.checked << " game and engine objects checked, " << result.findings.size() << " findings\n";
  return result.findings.empty() ? 0 : 1;
}
