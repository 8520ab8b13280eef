// The graph of a loaded controller, shared by every animator that plays it. Every index in it
// is valid: the reader leaves out whatever it reported as an error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/value.h"

namespace aw {

namespace anim {

enum class ParamType { Bool, Int, Float, Trigger };

inline const char* typeName(ParamType t) {
  switch (t) {
    case ParamType::Bool: return "bool";
    case ParamType::Int: return "int";
    case ParamType::Float: return "float";
    case ParamType::Trigger: return "trigger";
  }
  return "?";
}

// Bounds of a state's length (seconds) and of playback speeds: past them a state would loop
// thousands of times a frame, which says nothing an animation can show.
inline constexpr double kMinLength = 0.001;
inline constexpr double kMaxSpeed = 1000;
// Loops of one state whose events a single frame fires, at most (the last ones of the frame).
inline constexpr int kMaxPassesPerFrame = 100;

struct ParamValue {
  bool b = false;  // bools and triggers
  int i = 0;
  float f = 0;
};

struct Parameter {
  std::string name;
  ParamType type = ParamType::Float;
  ParamValue initial;
};

enum class Mode { Greater, Less, Equals, NotEquals, If, IfNot };

struct Condition {
  int parameter = 0;
  ParamType type = ParamType::Float;
  Mode mode = Mode::If;
  ParamValue threshold;
};

struct Transition {
  int to = 0;
  std::vector<Condition> conditions;
  bool hasExitTime = false;
  double exitTime = 0;  // normalised time of the source state
  double duration = 0;  // seconds of animation time
  bool toSelf = false;  // any-state transitions only: may restart the current state
};

struct Event {
  double time = 0;  // normalised, 0 to 1 of one play
  std::string operation;
  Value arg;
};

struct State {
  std::string name;
  double length = 1;
  bool loop = false;
  double speed = 1;
  std::vector<Transition> transitions;
  std::vector<Event> events;       // sorted by time, stable
  std::size_t firstBehaviour = 0;  // range in Graph::behaviours
  std::size_t behaviourCount = 0;
};

struct Layer {
  std::string name;
  std::vector<State> states;
  std::vector<Transition> anyState;
  int defaultState = 0;

  int find(std::string_view stateName) const;
};

// A state behaviour as the file sets it up; animators play copies.
struct BehaviourPrototype {
  const StateBehaviourKind* kind = nullptr;
  std::unique_ptr<StateBehaviour> instance;
};

// Parameter names hashed once, as the controller is read, and kept sorted by hash: a lookup
// hashes only the name asked for and compares names only on equal hashes.
class NameIndex {
 public:
  void emplace(std::string name, int index) {
    std::uint64_t h = hash(name);
    auto at = std::upper_bound(entries_.begin(), entries_.end(), h,
                               [](std::uint64_t v, const Entry& e) { return v < e.hash; });
    entries_.insert(at, {h, std::move(name), index});
  }
  // The index of the name, or -1.
  int find(std::string_view name) const {
    std::uint64_t h = hash(name);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), h,
                               [](const Entry& e, std::uint64_t v) { return e.hash < v; });
    for (; it != entries_.end() && it->hash == h; ++it)
      if (it->name == name) return it->index;
    return -1;
  }

 private:
  struct Entry {
    std::uint64_t hash;
    std::string name;
    int index;
  };
  // Eight bytes at a time: names are short.
  static std::uint64_t hash(std::string_view s) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = s.size() * k;
    for (std::size_t i = 0; i < s.size(); i += 8) {
      std::uint64_t chunk = 0;
      std::memcpy(&chunk, s.data() + i, std::min<std::size_t>(8, s.size() - i));
      h = (h ^ chunk) * k;
      h ^= h >> 29;
    }
    return h;
  }
  std::vector<Entry> entries_;
};

}  // namespace anim

struct AnimatorController::Graph {
  std::vector<anim::Parameter> parameters;
  anim::NameIndex parameterIndex;
  std::vector<anim::Layer> layers;                   // every layer has at least one state
  std::vector<anim::BehaviourPrototype> behaviours;  // all layers' states in order

  int findParameter(std::string_view name) const { return parameterIndex.find(name); }
};

}  // namespace aw
