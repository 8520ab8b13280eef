// The game's sounds, made by code: every clip the viewer plays has a recipe here, and the same
// name always gives the same samples (48 kHz, mono, 16-bit). `make_sounds` writes them as WAV
// files; the viewer makes them at start-up unless the content folder on disk has its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aw::viewer {

inline constexpr int kSampleRate = 48000;

using Samples = std::vector<std::int16_t>;

// The names of every clip with a recipe, in a fixed order.
const std::vector<std::string_view>& synthesisedClipNames();
// The clip of that name, or none for a name without a recipe.
std::optional<Samples> synthesise(std::string_view name);

// A WAV file of the samples: RIFF, PCM, 48 kHz, mono, 16-bit.
std::string wavFile(const Samples& samples);

}  // namespace aw::viewer
