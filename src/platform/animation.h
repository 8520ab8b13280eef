// Animators: state machines of named states per layer, driven by bool, int, float and trigger
// parameters, with cross-fades, state behaviours and animation events. Controllers are content
// (content/animators/NAME.json); docs/animation.md describes the file format and the moments.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Animator;

// A controller file: parameters, layers, states, transitions, state behaviours and events.
// Shared by every animator that plays it; the graph itself is the engine's.
class AnimatorController : public Asset {
 public:
  struct Graph;

  AnimatorController();
  ~AnimatorController() override;
  // Reads the controller strictly; every problem is reported at its place in the file.
  void read(ContentReader& r);
  const Graph& graph() const { return *graph_; }

 private:
  std::unique_ptr<Graph> graph_;
};

// A state as an animator plays it. `name` is empty for "no state" (a bad layer index, or no
// next state outside a cross-fade); it views the controller's own string.
struct AnimatorStateInfo {
  std::string_view name;
  // 0 at entry, 1 after one play; keeps growing past 1, looping or not.
  float normalizedTime = 0;
  float length = 0;  // seconds of one play at speed 1
  float speed = 1;   // the state's own speed
  bool loop = false;

  bool isName(std::string_view n) const { return !name.empty() && name == n; }
};

// Attached to a state in a controller file; each animator gets its own copy, with the field
// values of the file. The moments run inside the animator's step (docs/animation.md).
class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void onStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  virtual void onStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
  virtual void onStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

// How the controller reader makes a registered state behaviour and its per-animator copies.
struct StateBehaviourKind {
  std::function<std::unique_ptr<StateBehaviour>()> create;
  std::function<std::unique_ptr<StateBehaviour>(const StateBehaviour&)> copy;
  std::function<void*(StateBehaviour&)> self;  // the pointer the type's field table expects
};
void addStateBehaviourKind(const TypeInfo& type, StateBehaviourKind kind);
const StateBehaviourKind* findStateBehaviourKind(const TypeInfo& type);

// Registers T for controller files under `name`, with the fields of T::reflect if it has one.
template <class T>
TypeInfo& registerStateBehaviour(const char* name) {
  static_assert(std::is_base_of_v<StateBehaviour, T>, "a state behaviour derives from StateBehaviour");
  static_assert(std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                "each animator gets a copy of the controller's state behaviour");
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<StateBehaviour>("StateBehaviour");
  TypeInfo& info = reg.add<T, StateBehaviour>(name);
  addStateBehaviourKind(
      info, {[] { return std::unique_ptr<StateBehaviour>(new T()); },
             [](const StateBehaviour& p) { return std::unique_ptr<StateBehaviour>(new T(static_cast<const T&>(p))); },
             [](StateBehaviour& b) -> void* { return static_cast<T*>(&b); }});
  return info;
}

// Plays a controller on its scene object. Advanced once per frame in the animation phase,
// after update and the due routines, by the frame's game delta times `speed`.
class Animator : public Component {
  AW_TYPE(Animator, Component)
 public:
  Animator();
  ~Animator() override;

  const AnimatorController* controller() const { return controller_; }
  // Starts the controller afresh: parameters at their defaults, each layer in its default state.
  void setController(const AnimatorController* controller);

  // Parameters. A wrong name or type logs a warning and changes nothing (getters return 0/false).
  void setBool(std::string_view name, bool value);
  void setInteger(std::string_view name, int value);
  void setFloat(std::string_view name, float value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getBool(std::string_view name) const;  // bools and triggers
  int getInteger(std::string_view name) const;
  float getFloat(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  // Switch requests, applied at the start of the layer's next step. A layer of -1 means the
  // first layer that has the state; an unknown state logs a warning.
  // play: the state becomes the layer's only state at once (kept, with its time, if it plays).
  void play(std::string_view state, int layer = -1);
  // crossFade: blends to the state over `normalizedDuration` times the current state's length.
  void crossFade(std::string_view state, float normalizedDuration, int layer = -1);

  int layerCount() const;
  int layerIndex(std::string_view name) const;  // -1 when unknown
  // During a cross-fade the current state is the one being left and the next one is entered.
  AnimatorStateInfo currentState(int layer) const;
  AnimatorStateInfo nextState(int layer) const;
  bool isInTransition(int layer) const;

  // Multiplies the game delta for this animator; 0 or more.
  float speed() const { return speed_; }
  void setSpeed(float speed);
  // Carried for the game; this engine's states hold no root motion.
  bool applyRootMotion() const { return applyRootMotion_; }
  void setApplyRootMotion(bool on) { applyRootMotion_ = on; }

  void onEnable() override;
  void onDisable() override;

  struct Run;  // the engine's per-animator state

 private:
  friend class AnimationSystem;
  void step(float gameDelta);

  const AnimatorController* controller_ = nullptr;
  std::unique_ptr<Run> run_;
  // A run replaced from inside its own step lives until the step ends.
  std::unique_ptr<Run> retired_;
  bool stepping_ = false;
  float speed_ = 1;
  bool applyRootMotion_ = false;
  int systemSlot_ = -1;  // index in the animation system's list while live
};

}  // namespace aw
