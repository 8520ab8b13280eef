// An animator controller file played by one animator for 40 frames: never crashes or hangs.
#include <ostream>

#include "engine/engine.h"
#include "fuzz_support.h"

// The input becomes the controller that the scene's one Actor names, and only content that loads
// without errors reaches an engine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  fuzz::setUp();
  ContentSource source;
  source.files["project.json"] = R"({"scenes": ["stage"]})";
  source.files["scenes/stage.json"] =
      R"({"objects": [{"name": "Actor", "components": [{"type": "Animator", "controller": "Fuzzed"}]}]})";
  source.files["animators/Fuzzed.json"] = fuzz::text(data, size);
  std::vector<ContentError> errors;
  std::shared_ptr<Content> content = Content::load(source, errors);
  // Returning 0 rather than -1 lets libFuzzer keep a rejected input in its corpus and mutate it
  // further.
  if (!errors.empty()) return 0;
  // With no buffer behind it, the stream drops all it is given.
  std::ostream discard(nullptr);
  EngineOptions options;
  options.diagnostics = &discard;
  Engine engine(options);
  engine.setContent(content);
  if (engine.loadScene(0)) engine.runFrames(40);
  return 0;
}
