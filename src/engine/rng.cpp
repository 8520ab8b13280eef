/*
 * Produces repeatable random numbers: reseed spreads one 64-bit seed over four state words, next
 * steps them, and below maps next onto a range.
 */
#include "engine/rng.h"

namespace aw {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::reseed(std::uint64_t seed) {
  // splitmix advances seed in place and maps distinct inputs to distinct outputs, so a and b
  // cannot both be 0; from an all-zero state next would return 0 for ever.
  std::uint64_t a = splitmix(seed), b = splitmix(seed);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t Rng::next() {
  std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

// Lemire's method without bias.
std::uint32_t Rng::below(std::uint32_t n) {
  std::uint64_t m = static_cast<std::uint64_t>(next()) * n;
  auto low = static_cast<std::uint32_t>(m);
  if (low < n) {
    // Unsigned -n is 2^32 - n, so this is 2^32 mod n: for n = 6 it is 4, and low halves 0 to 3 are
    // drawn again.
    std::uint32_t threshold = -n % n;
    while (low < threshold) {
      m = static_cast<std::uint64_t>(next()) * n;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace aw
