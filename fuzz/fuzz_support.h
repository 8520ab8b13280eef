// Shared by the fuzz targets: content with one file replaced by the fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/game_types.h"
#include "engine/content.h"

namespace aw::fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input's first line names a content file (kept to the folders content has), the rest is its
// text; `base` gets that file replaced or added. Returns false for a first line that is no path.
inline bool replaceFile(std::string_view input, ContentSource& base) {
  std::size_t nl = input.find('\n');
  if (nl == std::string_view::npos) return false;
  std::string path(input.substr(0, nl));
  if (path.empty() || path.size() > 64 || !path.ends_with(".json") || path.find("..") != std::string::npos)
    return false;
  base.files[path] = std::string(input.substr(nl + 1));
  return true;
}

// The bundled content's types registered once per process.
inline void setUp() {
  static const bool done = [] {
    registerGameTypes();
    return true;
  }();
  (void)done;
}

}  // namespace aw::fuzz
