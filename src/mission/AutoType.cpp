#include "mission/AutoType.h"

#include "platform/widgets.h"

namespace aw {

namespace {
constexpr double kLetterSeconds = 0.03;

// Bytes of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}
}  // namespace

void AutoType::onEnable() {
  if (Text* t = getComponent<Text>()) t->setText("");
  startRoutine("PlayText");
}

// One wait per UTF-16 unit: characters beyond the basic plane take two.
Routine AutoType::PlayText() {
  const std::string line = story;
  Ref<Text> text = getComponent<Text>();
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(line[i])), line.size() - i);
    if (text) text->setText(text->text() + line.substr(i, n));
    i += n;
    for (int units = n == 4 ? 2 : 1; units > 0; --units) co_await waitSeconds(kLetterSeconds);
  }
}

void AutoType::reflect(Reflect<AutoType>& r) {
  AW_FIELDS(story);
  AW_ROUTINES(PlayText);
}

}  // namespace aw
