// The graph of a loaded controller, shared by every animator that plays it. Every index in it
// is valid: the reader leaves out whatever it reported as an error.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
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

// A number as messages show it: 0.5, not 0.500000.
inline std::string shortNumber(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", x);
  return buf;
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

}  // namespace anim

struct AnimatorController::Graph {
  std::vector<anim::Parameter> parameters;
  std::map<std::string, int, std::less<>> parameterIndex;
  std::vector<anim::Layer> layers;                   // every layer has at least one state
  std::vector<anim::BehaviourPrototype> behaviours;  // all layers' states in order

  int findParameter(std::string_view name) const {
    auto it = parameterIndex.find(name);
    return it == parameterIndex.end() ? -1 : it->second;
  }
};

}  // namespace aw
