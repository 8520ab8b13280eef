// A scene of the bundled content replaced (the project cut down to it), loaded and played for 40
// frames while every button of it is pressed in turn: never crashes or hangs.
#include <ostream>
#include <set>
#include <vector>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "platform/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace aw;
  fuzz::setUp();
  ContentSource source;
  std::string input = fuzz::text(data, size);
  if (!input.starts_with("scenes/") || !fuzz::focusedSource(input, source)) return -1;
  std::vector<ContentError> errors;
  std::shared_ptr<Content> content = Content::load(source, errors);
  if (!errors.empty()) return 0;
  std::ostream discard(nullptr);
  EngineOptions options;
  options.diagnostics = &discard;
  options.trace = &discard;
  Engine engine(options);
  engine.setContent(content);
  if (content->sceneCount() != 1 || !input.starts_with(content->sceneFile(0) + "\n") || !engine.loadScene(0)) return 0;
  std::vector<std::string> buttons;
  std::set<std::string> seen;
  for (auto& o : engine.objects())
    if (o->getComponent<Pressable>() && seen.insert(o->name()).second) buttons.push_back(o->name());
  std::vector<InputAction> timeline;
  for (int frame = 0; frame < 40 && !buttons.empty(); ++frame) {
    InputAction press;
    press.at = frame / 60.0;
    press.name = buttons[static_cast<std::size_t>(frame) % buttons.size()];
    timeline.push_back(press);
  }
  engine.input().setTimeline(std::move(timeline));
  engine.runFrames(40);
  return 0;
}
