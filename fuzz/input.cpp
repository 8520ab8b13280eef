// An input timeline parsed and, when valid, played against a scene with a button and a pointer
// target: never crashes or hangs.
#include <ostream>

#include "engine/engine.h"
#include "fuzz_support.h"

// The input is parsed before anything else is built, so a malformed timeline costs no content load
// or engine; a valid one is handed to the engine's input ahead of the scene's 60 frames.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  fuzz::setUp();
  std::vector<InputAction> timeline;
  std::string error;
  if (!parseInputTimeline(fuzz::text(data, size), timeline, error)) return 0;
  ContentSource source;
  source.files["project.json"] = R"({"scenes": ["menu"]})";
  // The button's click switches off the canvas, its own parent, so a timeline that hits it changes
  // the hierarchy under the pointer for the actions that follow.
  source.files["scenes/menu.json"] = R"({"objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10],
     "components": [{"type": "Camera"}]},
    {"name": "Crate", "components": [{"type": "BoxCollider"}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}], "children": [
      {"name": "PauseButton", "components": [{"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"target": "canvas", "type": "SceneObject", "op": "SetActive", "arg": false}]}]}]}]})";
  std::vector<ContentError> errors;
  std::shared_ptr<Content> content = Content::load(source, errors);
  // Declared before the engine, which holds its address through the options, so it is destroyed
  // after it.
  std::ostream discard(nullptr);
  EngineOptions options;
  options.diagnostics = &discard;
  Engine engine(options);
  engine.setContent(content);
  engine.input().setTimeline(std::move(timeline));
  if (engine.loadScene(0)) engine.runFrames(60);
  return 0;
}
