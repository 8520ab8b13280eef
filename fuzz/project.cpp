// The project file of a small content folder (the one of docs/content-format.md), checked:
// never crashes or hangs.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  fuzz::setUp();
  ContentSource source;
  source.files["project.json"] = fuzz::text(data, size);
  source.files["scenes/menu.json"] = R"({"objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10],
     "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"id": "ground", "name": "Ground", "layer": "Ground", "scale": [50, 1, 50],
     "components": [{"type": "BoxCollider"}]},
    {"id": "hero", "name": "Hero", "tag": "Player", "position": [0, 0.5, 0],
     "components": [{"type": "Rigidbody"}, {"type": "CapsuleCollider"}]}]})";
  source.files["templates/Crate.json"] = R"({"name": "Crate", "scale": [1, 1, 1]})";
  Content::check(source);
  return 0;
}
