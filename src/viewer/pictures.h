// Pictures are names without pixels. Each is shown as a stand-in of its own colour, derived from
// its name, so that it looks the same in every session.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/maths.h"

namespace aw::viewer {

inline Color pictureTint(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  float hue = static_cast<float>(h % 360u) / 60.0f;
  constexpr float kValue = 0.85f, kSaturation = 0.45f;
  float chroma = kValue * kSaturation, x = chroma * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = kValue - chroma;
  int sector = static_cast<int>(hue);
  float r = sector == 0 || sector == 5 ? chroma : sector == 1 || sector == 4 ? x : 0;
  float g = sector == 1 || sector == 2 ? chroma : sector == 0 || sector == 3 ? x : 0;
  float b = sector == 3 || sector == 4 ? chroma : sector == 2 || sector == 5 ? x : 0;
  return {r + m, g + m, b + m, 1};
}

}  // namespace aw::viewer
