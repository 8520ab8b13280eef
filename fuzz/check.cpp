// The content checker on the bundled content with one file replaced, the project cut down to the
// scene the input reaches: never crashes or hangs.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  aw::fuzz::setUp();
  aw::ContentSource source;
  if (!aw::fuzz::focusedSource(aw::fuzz::text(data, size), source)) return -1;
  aw::Content::check(source);
  return 0;
}
