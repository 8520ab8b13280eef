/*
 * Turns a JSON timeline of player actions into the input state that a frame reads. The parser
 * checks each entry strictly and sorts the result by time; apply() then walks it with a cursor,
 * changing axes, pointer and keys through the same methods that direct callers use. Button presses
 * are not kept as state but handed back to the caller. endFrame() has to follow the frame's
 * readers, since it drops what counts for one frame only.
 */
#include "engine/input_state.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/input.h"

namespace aw {

using nlohmann::json;

const std::map<std::string, int, std::less<>>& keyNames() {
  static const std::map<std::string, int, std::less<>> names = {
      {"Return", KeyCode::Return}, {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl}};
  return names;
}

// When an entry is refused, `out` holds the entries before it, unsorted; use it only after a true
// result.
bool parseInputTimeline(const std::string& text, std::vector<InputAction>& out, std::string& error) {
  // The false turns exceptions off: bad text comes back as a discarded value, tested next.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!doc.is_array()) {
    error = "expected a list of actions";
    return false;
  }
  static const std::map<std::string, InputAction::Kind> kinds = {{"press", InputAction::Kind::Press},
                                                                 {"hold", InputAction::Kind::Hold},
                                                                 {"release", InputAction::Kind::Release},
                                                                 {"back", InputAction::Kind::Back},
                                                                 {"pointerDown", InputAction::Kind::PointerDown},
                                                                 {"pointerMove", InputAction::Kind::PointerMove},
                                                                 {"pointerUp", InputAction::Kind::PointerUp},
                                                                 {"keyDown", InputAction::Kind::KeyDown},
                                                                 {"keyUp", InputAction::Kind::KeyUp}};
  out.clear();
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const json& e = doc[i];
    std::string where = "action " + std::to_string(i);
    auto fail = [&](const std::string& why) {
      error = where + ": " + why;
      return false;
    };
    if (!e.is_object()) return fail("expected an object");
    InputAction a;
    // contains() must come first: `e` is const, and operator[] on a const object is undefined for
    // a missing key.
    if (!e.contains("at") || !e["at"].is_number() || e["at"].get<double>() < 0)
      return fail("\"at\" must be a number of seconds >= 0");
    a.at = e["at"].get<double>();
    if (!e.contains("action") || !e["action"].is_string()) return fail("\"action\" must be a string");
    auto k = kinds.find(e["action"].get<std::string>());
    if (k == kinds.end())
      return fail("unknown action \"" + e["action"].get<std::string>() +
                  "\" (expected press, hold, release, back, pointerDown, pointerMove, pointerUp, keyDown or keyUp)");
    a.kind = k->second;
    // Grows with the fields the action's kind takes; the check after the switch refuses the rest,
    // so a "value" on a press is an error and not silently ignored.
    std::vector<std::string> allowed = {"at", "action"};
    switch (a.kind) {
      case InputAction::Kind::Press:
      case InputAction::Kind::Hold:
      case InputAction::Kind::Release: {
        const char* key = a.kind == InputAction::Kind::Press ? "button" : "axis";
        allowed.push_back(key);
        if (!e.contains(key) || !e[key].is_string() || e[key].get<std::string>().empty())
          return fail(std::string("\"") + key + "\" must be a non-empty string");
        a.name = e[key].get<std::string>();
        if (a.kind == InputAction::Kind::Hold) {
          allowed.push_back("value");
          if (!e.contains("value") || !e["value"].is_number()) return fail("\"value\" must be a number");
          double v = e["value"].get<double>();
          // Refused here because setAxis() would clamp it without a word.
          if (v < -1 || v > 1) return fail("\"value\" must lie between -1 and 1");
          a.value = static_cast<float>(v);
        }
        break;
      }
      case InputAction::Kind::PointerDown:
      case InputAction::Kind::PointerMove:
      case InputAction::Kind::PointerUp: {
        allowed.push_back("x");
        allowed.push_back("y");
        // Off the screen is allowed (a drag past its edge), not past what a float holds to the pixel.
        constexpr double kMaxPixels = 100000;
        auto pixel = [&](const char* key) {
          return e.contains(key) && e[key].is_number() && std::fabs(e[key].get<double>()) <= kMaxPixels;
        };
        if (!pixel("x") || !pixel("y"))
          return fail("\"x\" and \"y\" must be numbers of screen pixels from -100000 to 100000");
        a.point = {static_cast<float>(e["x"].get<double>()), static_cast<float>(e["y"].get<double>())};
        break;
      }
      case InputAction::Kind::KeyDown:
      case InputAction::Kind::KeyUp: {
        allowed.push_back("key");
        // A missing, non-string or unknown key all end up as end(), so one test covers the three.
        auto known =
            e.contains("key") && e["key"].is_string() ? keyNames().find(e["key"].get<std::string>()) : keyNames().end();
        if (known == keyNames().end()) {
          std::string names;
          for (auto& [name, _] : keyNames()) names += (names.empty() ? "" : ", ") + name;
          return fail("\"key\" must be one of " + names);
        }
        a.key = known->second;
        break;
      }
      case InputAction::Kind::Back: break;
    }
    for (auto& [key, _] : e.items())
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) return fail("unknown field \"" + key + "\"");
    out.push_back(std::move(a));
  }
  // Stable, so actions with equal times keep their order in the file: a pointerDown and pointerUp
  // both at 0.5 still go down first.
  std::stable_sort(out.begin(), out.end(), [](const InputAction& a, const InputAction& b) { return a.at < b.at; });
  return true;
}

std::vector<std::string> InputState::apply(double realTime) {
  std::vector<std::string> presses;
  // Stops at the first action not yet due, so the timeline must be sorted. At 0.0167 seconds,
  // actions at 0.01 and 0.02 give one applied and one left for later. The small slack admits a
  // time that rounding left just short of the action's.
  for (; next_ < timeline_.size() && timeline_[next_].at <= realTime + 1e-9; ++next_) {
    const InputAction& a = timeline_[next_];
    switch (a.kind) {
      case InputAction::Kind::Press: presses.push_back(a.name); break;
      case InputAction::Kind::Hold: setAxis(a.name, a.value); break;
      case InputAction::Kind::Release: setAxis(a.name, 0); break;
      case InputAction::Kind::Back: pressBack(); break;
      case InputAction::Kind::PointerDown: pointerDown(a.point); break;
      case InputAction::Kind::PointerMove: pointerMove(a.point); break;
      case InputAction::Kind::PointerUp: pointerUp(a.point); break;
      case InputAction::Kind::KeyDown: pressKey(a.key); break;
      case InputAction::Kind::KeyUp: releaseKey(a.key); break;
    }
  }
  return presses;
}

void InputState::endFrame() {
  // held_, the axes, the pointer position and keysHeld_ carry over to the next frame.
  back_ = pressed_ = released_ = false;
  keysDown_.clear();
}

void InputState::pressKey(int key) {
  // insert() reports true only for a new entry, so repeated downs without a release count once.
  if (keysHeld_.insert(key).second) keysDown_.insert(key);
}

float InputState::axis(const std::string& name) const {
  // Uses find() so that asking for an unknown axis adds no entry; it reads as 0, like a released
  // one.
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void InputState::setAxis(const std::string& name, float v) { axes_[name] = std::clamp(v, -1.0f, 1.0f); }

void InputState::pointerDown(Vec2 p) {
  pointer_ = p;
  pressed_ = held_ = true;
}

// pressed_ is left alone, so a tap that starts and ends within one frame reports both pressed and
// released, with held false.
void InputState::pointerUp(Vec2 p) {
  pointer_ = p;
  released_ = true;
  held_ = false;
}

}  // namespace aw
