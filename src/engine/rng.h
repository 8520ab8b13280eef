// A small, portable generator (xoshiro128**) so that runs repeat on every platform.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstdint>

namespace aw {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint32_t next();
  // Uniform in [0, 1].
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777215.0f); }
  // Uniform in [0, n), n > 0.
  std::uint32_t below(std::uint32_t n);

 private:
  std::uint32_t s_[4];
};

}  // namespace aw
