// A shipped mission with some of its numbers set to extreme values (component fields, the
// numbers of their lists and records, action-list arguments), played for 300 frames of 0.1 s with
// its winning playthrough's presses: never crashes, hangs or grows without bound. Content the
// loader refuses is the sound answer and ends the input.
//
// The input: one byte picks the mission; then each three bytes set one number: two pick which
// (of every number the mission's components hold), one the extreme value.
#include <array>
#include <cstring>
#include <limits>
#include <ostream>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "platform/input.h"

namespace {

using nlohmann::json;

// The components whose numbers shape the walkable world or its mesh: changing them would
// rebuild a navigation mesh per input, which the check and play targets cover.
const std::set<std::string> kWorldShapes = {"NavMeshSettings", "BoxCollider",    "SphereCollider",
                                            "CapsuleCollider", "BoxSetCollider", "RectTransform"};

void collectNumbers(json& node, std::vector<json*>& out) {
  if (node.is_number()) {
    out.push_back(&node);
  } else if (node.is_array()) {
    for (json& e : node) collectNumbers(e, out);
  } else if (node.is_object()) {
    for (auto& [key, value] : node.items())
      if (key != "type" && key != "enabled" && key != "target") collectNumbers(value, out);
  }
}

void collectObjects(json& objects, std::vector<json*>& out) {
  for (json& o : objects) {
    if (o.contains("components"))
      for (json& c : o["components"])
        if (!kWorldShapes.count(c.value("type", ""))) collectNumbers(c, out);
    if (o.contains("children")) collectObjects(o["children"], out);
  }
}

struct Mission {
  std::string file;
  json scene;
  std::vector<aw::InputAction> timeline;
};

// The eight missions as the project lists them (build index = mission number), parsed once.
const std::vector<Mission>& missions() {
  static const std::vector<Mission> all = [] {
    std::vector<Mission> out;
    const aw::ContentSource& bundled = aw::ContentSource::embedded();
    for (int n = 1; n <= 8; ++n) {
      Mission m;
      m.file = "scenes/mission" + std::to_string(n) + ".json";
      m.scene = json::parse(bundled.files.at(m.file));
      std::string error;
      aw::parseInputTimeline(bundled.files.at("playthroughs/mission" + std::to_string(n) + "_win.json"), m.timeline,
                             error);
      out.push_back(std::move(m));
    }
    return out;
  }();
  return all;
}

const std::array<double, 12> kFloats = {0, -1, 1e-30, 0.001, 1e5, 1e6, 1e30, -1e30, 3.4e38, -3.4e38, 1e-45, 1e9};
const std::array<long long, 10> kInts = {0, -1, 2147483647, -2147483648LL, 256, 257, 1000, 100000, 10000, 99};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  fuzz::setUp();
  if (size < 1) return -1;
  const Mission& mission = missions()[data[0] % missions().size()];
  json scene = mission.scene;
  std::vector<json*> numbers;
  collectObjects(scene["objects"], numbers);
  for (std::size_t i = 1; i + 3 <= size && i < 1 + 3 * 16; i += 3) {
    json& n = *numbers[(static_cast<std::size_t>(data[i]) << 8 | data[i + 1]) % numbers.size()];
    std::uint8_t pick = data[i + 2];
    if (n.is_number_integer())
      n = kInts[pick % kInts.size()];
    else
      n = kFloats[pick % kFloats.size()];
  }
  ContentSource source = ContentSource::embedded();
  source.files[mission.file] = scene.dump();
  std::vector<ContentError> errors;
  std::shared_ptr<Content> content = Content::load(source, errors);
  if (!errors.empty()) return 0;

  static std::ostream discard(nullptr);
  EngineOptions options;
  options.diagnostics = &discard;
  options.trace = &discard;
  options.frameSeconds = 0.1;
  Engine engine(options);
  engine.setContent(content);
  int index = static_cast<int>(&mission - missions().data()) + 1;
  if (!engine.loadScene(index)) return 0;
  engine.input().setTimeline(mission.timeline);
  engine.runFrames(300);
  return 0;
}
