// The animator: parameters, switch requests and the per-frame step of every layer.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/animation_system.h"
#include "engine/animation/controller_graph.h"
#include "engine/engine.h"
#include "platform/log.h"

namespace aw {

using anim::ParamType;
using anim::ParamValue;

namespace {

// A state while it plays on a layer.
struct Playing {
  int state = -1;
  // Whole numbers count passes: 2.5 is halfway through the third. It also runs on past 1 in a
  // state that does not loop.
  double time = 0;    // normalised
  bool fresh = true;  // not yet advanced since entry: events at its entry time still due
};

// Each layer holds one request, so a second play or crossFade before the next step replaces the
// first.
struct Request {
  enum class Kind { None, Play, CrossFade } kind = Kind::None;
  int state = 0;
  float normalizedDuration = 0;
};

struct LayerRun {
  Playing current;
  Playing next;  // the state faded in, while a cross-fade runs
  // Both fade times are in seconds, already scaled by the animator's speed.
  double fadeElapsed = 0;
  double fadeDuration = 0;
  bool started = false;  // the default state's enter moment has run
  Request request;

  bool fading() const { return next.state >= 0; }
};

// The threshold is read as an integer or a float by the parameter's type. Triggers are tested like
// booleans, through If and IfNot.
bool holds(const anim::Condition& c, const ParamValue& v) {
  bool isInt = c.type == ParamType::Int;
  switch (c.mode) {
    case anim::Mode::Greater: return isInt ? v.i > c.threshold.i : v.f > c.threshold.f;
    case anim::Mode::Less: return isInt ? v.i < c.threshold.i : v.f < c.threshold.f;
    case anim::Mode::Equals: return v.i == c.threshold.i;
    case anim::Mode::NotEquals: return v.i != c.threshold.i;
    case anim::Mode::If: return v.b;
    case anim::Mode::IfNot: return !v.b;
  }
  return false;
}

}  // namespace

// All the state that belongs to one assignment of a controller. It refers to the controller's
// graph, so the controller must outlive it.
struct Animator::Run {
  const AnimatorController::Graph& graph;
  std::vector<ParamValue> params;
  std::vector<LayerRun> layers;
  std::vector<std::unique_ptr<StateBehaviour>> behaviours;  // this animator's copies

  explicit Run(const AnimatorController::Graph& g) : graph(g) {
    params.reserve(g.parameters.size());
    for (const anim::Parameter& p : g.parameters) params.push_back(p.initial);
    layers.resize(g.layers.size());
    // The default state is only set here; its enter moment waits for the first step, when
    // `started` is still false.
    for (std::size_t i = 0; i < layers.size(); ++i) layers[i].current.state = g.layers[i].defaultState;
    // Copied in graph order, so that a state's `firstBehaviour` indexes this list as well.
    behaviours.reserve(g.behaviours.size());
    for (const anim::BehaviourPrototype& b : g.behaviours) behaviours.push_back(b.kind->copy(*b.instance));
  }

  const anim::State& state(int layer, int s) const {
    return graph.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)];
  }
  AnimatorStateInfo info(int layer, const Playing& p) const {
    // Gives an empty info for a layer with no such state, as nextState asks for when no fade is
    // running.
    if (p.state < 0) return {};
    const anim::State& s = state(layer, p.state);
    return {s.name, static_cast<float>(p.time), static_cast<float>(s.length), static_cast<float>(s.speed), s.loop};
  }
  // All conditions must hold, so a transition without conditions passes.
  bool conditionsHold(const anim::Transition& t) const {
    for (const anim::Condition& c : t.conditions)
      if (!holds(c, params[static_cast<std::size_t>(c.parameter)])) return false;
    return true;
  }
  // Called only for the transition taken, so triggers tested by rejected ones stay set. A
  // condition that wants the trigger unset changes nothing.
  void consumeTriggers(const anim::Transition& t) {
    for (const anim::Condition& c : t.conditions)
      if (c.type == ParamType::Trigger && c.mode == anim::Mode::If)
        params[static_cast<std::size_t>(c.parameter)].b = false;
  }
};

namespace {

// One step of one animator; stops as soon as a moment switches the animator off or gives it
// another controller.
class Stepper {
 public:
  // The slot and the current run are held by reference, so that changes made by a behaviour or an
  // event in mid-step are seen at once.
  Stepper(Animator& a, Animator::Run& run, const int& slot, const std::unique_ptr<Animator::Run>& current)
      : a_(a), run_(run), slot_(slot), current_(current) {}

  // The slot turns negative when the animator is disabled, and the run differs after
  // setController, even if it was given the same controller again.
  bool stopped() const { return slot_ < 0 || current_.get() != &run_; }

  // The order is the first enter moment, then one request or transition, then time and events,
  // then the update moments.
  void layer(int li, double dt) {
    LayerRun& L = run_.layers[static_cast<std::size_t>(li)];
    if (!L.started) {
      L.started = true;
      if (!moment(&StateBehaviour::onStateEnter, li, L.current)) return;
    }
    if (L.request.kind != Request::Kind::None) {
      // The request is cleared before it is applied, so one made by a behaviour during the change
      // is kept for the next step.
      Request r = std::exchange(L.request, {});
      if (!apply(li, L, r)) return;
    } else if (!L.fading()) {
      // Transitions are not looked at during a fade or in a step that had a request; only a
      // request can interrupt a fade.
      if (const anim::Transition* t = pick(li, L)) {
        // Consumed before any moment runs, so a trigger that a behaviour sets on entering the new
        // state is not lost.
        run_.consumeTriggers(*t);
        if (!(t->duration > 0 ? fadeTo(li, L, t->to, t->duration) : switchTo(li, L, t->to))) return;
      }
    }

    if (L.fading()) {
      // The state faded out stops where the fade ends, so none of its later events fire.
      double left = std::max(0.0, L.fadeDuration - L.fadeElapsed);
      L.fadeElapsed += dt;
      // With a fade of 0.25 seconds, 0.2 elapsed and a step of 0.1, the old state advances 0.05
      // and the new one the full 0.1.
      if (!advance(li, L.current, std::min(dt, left)) || !advance(li, L.next, dt)) return;
      if (L.fadeElapsed >= L.fadeDuration) {
        // The old state gets its exit moment only now, while it is still the layer's current
        // state.
        if (!moment(&StateBehaviour::onStateExit, li, L.current)) return;
        L.current = std::exchange(L.next, {});
      }
    } else if (!advance(li, L.current, dt)) {
      return;
    }

    // During a fade both states are updated, the outgoing one first; if the fade has just ended,
    // only the new one is.
    if (L.fading() && !moment(&StateBehaviour::onStateUpdate, li, L.current)) return;
    moment(&StateBehaviour::onStateUpdate, li, L.fading() ? L.next : L.current);
  }

 private:
  using Moment = void (StateBehaviour::*)(Animator&, const AnimatorStateInfo&, int);

  // Runs the moment on the state's behaviours; false when the step must stop.
  bool moment(Moment m, int li, const Playing& p) {
    const anim::State& s = run_.state(li, p.state);
    if (s.behaviourCount == 0) return true;
    AnimatorStateInfo info = run_.info(li, p);
    for (std::size_t i = 0; i < s.behaviourCount; ++i) {
      (run_.behaviours[s.firstBehaviour + i].get()->*m)(a_, info, li);
      // The remaining behaviours are skipped, and false passes up through every caller so that
      // nothing more of this run is played.
      if (stopped()) return false;
    }
    return true;
  }

  // The first match wins, with transitions from any state tried before the state's own. An exit
  // time is compared with the total time before this step's advance, so 0.75 still holds at 1.2.
  const anim::Transition* pick(int li, const LayerRun& L) const {
    const anim::Layer& layer = run_.graph.layers[static_cast<std::size_t>(li)];
    for (const anim::Transition& t : layer.anyState)
      if ((t.toSelf || t.to != L.current.state) && run_.conditionsHold(t)) return &t;
    for (const anim::Transition& t : run_.state(li, L.current.state).transitions)
      if ((!t.hasExitTime || L.current.time >= t.exitTime) && run_.conditionsHold(t)) return &t;
    return nullptr;
  }

  bool enter(int li, Playing& slot, int state) {
    // Filled in before the moment runs, so a behaviour that queries the animator already finds the
    // new state.
    slot = {state, 0, true};
    return moment(&StateBehaviour::onStateEnter, li, slot);
  }

  // The state replaces the current one at once.
  bool switchTo(int li, LayerRun& L, int state) {
    // If the exit moment stops the step, the new state is not entered.
    return moment(&StateBehaviour::onStateExit, li, L.current) && enter(li, L.current, state);
  }

  // The state fades in over the current one.
  bool fadeTo(int li, LayerRun& L, int state, double duration) {
    // The current state gets no exit moment here; it keeps playing until the fade ends or a
    // request cuts it short.
    L.fadeElapsed = 0;
    L.fadeDuration = duration;
    return enter(li, L.next, state);
  }

  bool apply(int li, LayerRun& L, const Request& r) {
    int x = r.state;
    if (!L.fading()) {
      // A state that already plays alone is left as it is, not restarted.
      if (x == L.current.state) return true;
      // The fraction is of the outgoing state's length: 0.25 of a 2-second state fades for 0.5
      // seconds. A transition's own duration is used as seconds directly.
      double duration = r.normalizedDuration * run_.state(li, L.current.state).length;
      if (r.kind == Request::Kind::CrossFade && duration > 0) return fadeTo(li, L, x, duration);
      return switchTo(li, L, x);
    }
    if (r.kind == Request::Kind::CrossFade) {
      if (x == L.next.state) return true;
      // Measured before the exchange below, while the state that will fade out is still in `next`.
      // Asking for the state now fading out enters it anew from time 0.
      double duration = r.normalizedDuration * run_.state(li, L.next.state).length;
      // The state fading in becomes the one faded out.
      if (!moment(&StateBehaviour::onStateExit, li, L.current)) return false;
      L.current = std::exchange(L.next, {});
      return duration > 0 ? fadeTo(li, L, x, duration) : switchTo(li, L, x);
    }
    // Play: the requested state stays alone; if it already plays it keeps its time.
    if (x == L.next.state) {
      // The fade is cut short: the old state exits, and the requested one continues without a
      // second enter moment.
      if (!moment(&StateBehaviour::onStateExit, li, L.current)) return false;
      L.current = std::exchange(L.next, {});
      return true;
    }
    if (x == L.current.state) {
      // The fade is undone: the incoming state exits and the current one plays on. `next` is
      // emptied first, so its exit moment no longer sees a transition.
      Playing next = std::exchange(L.next, {});
      return moment(&StateBehaviour::onStateExit, li, next);
    }
    // Neither playing state was asked for, so both exit before the requested one starts from 0.
    if (!moment(&StateBehaviour::onStateExit, li, L.current)) return false;
    Playing next = std::exchange(L.next, {});
    return moment(&StateBehaviour::onStateExit, li, next) && enter(li, L.current, x);
  }

  // Moves the state's time on by `dt` seconds and fires the events it passes.
  bool advance(int li, Playing& p, double dt) {
    const anim::State& s = run_.state(li, p.state);
    double from = p.time;
    // For a 2-second state at speed 1, a step of 0.1 seconds adds 0.05.
    double to = from + dt * s.speed / s.length;
    // If time does not move, `fresh` stays set and an event at the entry time remains due. NaN
    // ends up here too.
    if (!(to > from)) return true;
    // Normally an event exactly at the start time has fired in the step before, so only later ones
    // count; just after entry it has not.
    bool inclusive = p.fresh;
    p.time = to;
    p.fresh = false;
    if (s.events.empty()) return true;
    // Pass k of a looping state covers times k to k + 1; a state that does not loop has one. A
    // long frame fires every pass it covers, in time order, but at most the last
    // kMaxPassesPerFrame of them: the work of a frame stays bounded however fast the state runs.
    double lastPass = s.loop ? std::floor(to) : 0;
    // Going from 0.5 to 2.2 in a looping state looks at passes 0 to 2: an event at 0.3 fires once,
    // at 1.3, as 0.3 is past and 2.3 is still to come.
    double first = std::floor(from);
    if (lastPass - first >= anim::kMaxPassesPerFrame) {
      first = lastPass - (anim::kMaxPassesPerFrame - 1);
      from = first;
      // The start was moved to the beginning of a pass that has not been played, so an event at
      // exactly that time has to count.
      inclusive = true;
    }
    for (int pass = 0; pass < anim::kMaxPassesPerFrame && first + pass <= lastPass; ++pass)
      for (const anim::Event& e : s.events) {
        double t = first + pass + e.time;
        // Leaving the loop here relies on the state's events being sorted by time.
        if (t > to) break;
        if (t > from || (inclusive && t == from)) {
          // The receiver may disable this animator or change its controller, hence the check after
          // each message.
          a_.object().sendMessage(e.operation, e.arg);
          if (stopped()) return false;
        }
      }
    return true;
  }

  Animator& a_;
  Animator::Run& run_;
  const int& slot_;
  const std::unique_ptr<Animator::Run>& current_;
};

}  // namespace

// Defined in this file because the owned Run is a complete type only here.
Animator::Animator() = default;
Animator::~Animator() = default;

// Parameters and states start afresh, even when the same controller is set again; null leaves the
// animator without a run.
void Animator::setController(const AnimatorController* controller) {
  controller_ = controller;
  // The run being stepped is still in use further up the call stack, so it is kept until step()
  // ends. Only the first one needs this; later replacements in the same step were never played.
  if (stepping_ && !retired_) retired_ = std::move(run_);
  run_ = controller ? std::make_unique<Run>(controller->graph()) : nullptr;
}

void Animator::step(float gameDelta) {
  if (!run_) return;
  stepping_ = true;
  Run& run = *run_;
  Stepper stepper(*this, run, systemSlot_, run_);
  // At speed 0 requests, transitions and update moments still run, but no state advances.
  double dt = static_cast<double>(gameDelta) * speed_;
  // Uses the local reference, as a behaviour may replace `run_` or set it to null during the loop.
  for (std::size_t li = 0; li < run.layers.size() && !stepper.stopped(); ++li) stepper.layer(static_cast<int>(li), dt);
  stepping_ = false;
  retired_.reset();
}

// Only the registration changes on enabling and disabling; the run is kept, so states and
// parameters carry on where they stopped.
void Animator::onEnable() { Engine::current().system<AnimationSystem>().add(*this); }
void Animator::onDisable() { Engine::current().system<AnimationSystem>().remove(*this); }

void Animator::setSpeed(float speed) {
  // Written as a negation so that NaN is refused too. A refused value leaves the previous speed in
  // place.
  if (!(speed >= 0 && speed <= anim::kMaxSpeed)) {
    Log::fieldError(*this, "speed",
                    "must be from 0 to " + shortNumber(anim::kMaxSpeed) + ", found " + shortNumber(speed));
    return;
  }
  speed_ = speed;
}

// ------------------------------------------------------------------------------------------
// Parameters

namespace {

// The parameter's slot, or null after a warning naming the animator, the name and the need.
ParamValue* findParam(const Animator& a, Animator::Run* run, std::string_view name,
                      std::initializer_list<ParamType> types, const char* call) {
  // A lambda, so the text is built only when there is something to warn about.
  auto where = [&] { return "Animator on " + a.object().path() + ": " + call + "(\"" + std::string(name) + "\"): "; };
  if (!run) {
    Log::warning(where() + "no controller");
    return nullptr;
  }
  int i = run->graph.findParameter(name);
  if (i < 0) {
    Log::warning(where() + "no such parameter in controller '" + a.controller()->name + "'");
    return nullptr;
  }
  ParamType t = run->graph.parameters[static_cast<std::size_t>(i)].type;
  if (std::find(types.begin(), types.end(), t) == types.end()) {
    Log::warning(where() + "the parameter is a " + anim::typeName(t));
    return nullptr;
  }
  // Points into the run's own values, so it must be used before the controller can change.
  return &run->params[static_cast<std::size_t>(i)];
}

}  // namespace

void Animator::setBool(std::string_view name, bool value) {
  if (ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Bool}, "setBool")) p->b = value;
}
void Animator::setInteger(std::string_view name, int value) {
  if (ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Int}, "setInteger")) p->i = value;
}
void Animator::setFloat(std::string_view name, float value) {
  if (ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Float}, "setFloat")) p->f = value;
}
// Stays set until a transition that tests for it is taken or resetTrigger is called.
void Animator::setTrigger(std::string_view name) {
  if (ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Trigger}, "setTrigger")) p->b = true;
}
void Animator::resetTrigger(std::string_view name) {
  if (ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Trigger}, "resetTrigger")) p->b = false;
}
bool Animator::getBool(std::string_view name) const {
  // Triggers can be read as well, although setBool refuses them.
  const ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Bool, ParamType::Trigger}, "getBool");
  return p && p->b;
}
int Animator::getInteger(std::string_view name) const {
  const ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Int}, "getInteger");
  // A missing parameter reads as 0, just like a real 0; hasParameter tells them apart without a
  // warning.
  return p ? p->i : 0;
}
float Animator::getFloat(std::string_view name) const {
  const ParamValue* p = findParam(*this, run_.get(), name, {ParamType::Float}, "getFloat");
  return p ? p->f : 0;
}
bool Animator::hasParameter(std::string_view name) const { return run_ && run_->graph.findParameter(name) >= 0; }

// ------------------------------------------------------------------------------------------
// States

namespace {

// The layer of the state (the first that has it when `layer` is -1), or -1 after a warning.
int resolve(const Animator& a, const Animator::Run* run, std::string_view state, int layer, const char* call, int& s) {
  auto where = [&] { return "Animator on " + a.object().path() + ": " + call + "(\"" + std::string(state) + "\"): "; };
  if (!run) {
    Log::warning(where() + "no controller");
    return -1;
  }
  const auto& layers = run->graph.layers;
  if (layer < -1 || layer >= static_cast<int>(layers.size())) {
    Log::warning(where() + "no layer " + std::to_string(layer));
    return -1;
  }
  // With -1 the layers are searched in order; with a given layer the loop ends after that one. `s`
  // is meaningful only when a layer is returned.
  for (int li = layer < 0 ? 0 : layer; li < static_cast<int>(layers.size()); ++li) {
    s = layers[static_cast<std::size_t>(li)].find(state);
    if (s >= 0) return li;
    if (layer >= 0) break;
  }
  Log::warning(where() + "no such state in " +
               (layer < 0 ? std::string("any layer") : "layer " + std::to_string(layer)) + " of controller '" +
               a.controller()->name + "'");
  return -1;
}

}  // namespace

void Animator::play(std::string_view state, int layer) {
  int s = 0;
  int li = resolve(*this, run_.get(), state, layer, "play", s);
  // Only the request is stored, so currentState still reports the old state until the next step.
  if (li >= 0) run_->layers[static_cast<std::size_t>(li)].request = {Request::Kind::Play, s, 0};
}

// A negative duration counts as 0, which switches at once unless another fade has to be resolved
// first.
void Animator::crossFade(std::string_view state, float normalizedDuration, int layer) {
  int s = 0;
  int li = resolve(*this, run_.get(), state, layer, "crossFade", s);
  if (li >= 0)
    run_->layers[static_cast<std::size_t>(li)].request = {Request::Kind::CrossFade, s,
                                                          std::max(0.0f, normalizedDuration)};
}

// Zero without a controller, which also keeps layerIndex from touching a null run.
int Animator::layerCount() const { return run_ ? static_cast<int>(run_->layers.size()) : 0; }

int Animator::layerIndex(std::string_view name) const {
  for (int i = 0; i < layerCount(); ++i)
    if (run_->graph.layers[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

namespace {
// Unlike play and crossFade, the queries need a real layer index: -1 draws the warning.
const LayerRun* layerOf(const Animator& a, const Animator::Run* run, int layer, const char* call) {
  if (run && layer >= 0 && layer < static_cast<int>(run->layers.size()))
    return &run->layers[static_cast<std::size_t>(layer)];
  Log::warning("Animator on " + a.object().path() + ": " + call + "(" + std::to_string(layer) +
               "): " + (run ? "no such layer" : "no controller"));
  return nullptr;
}
}  // namespace

AnimatorStateInfo Animator::currentState(int layer) const {
  const LayerRun* L = layerOf(*this, run_.get(), layer, "currentState");
  return L ? run_->info(layer, L->current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::nextState(int layer) const {
  const LayerRun* L = layerOf(*this, run_.get(), layer, "nextState");
  return L ? run_->info(layer, L->next) : AnimatorStateInfo{};
}

bool Animator::isInTransition(int layer) const {
  const LayerRun* L = layerOf(*this, run_.get(), layer, "isInTransition");
  return L && L->fading();
}

void Animator::reflect(Reflect<Animator>& r) {
  // Controller and speed go through their setters, so loaded data builds the run and passes the
  // same range check as calls from code.
  r.property("controller", &Animator::setController)
      .property("speed", &Animator::setSpeed)
      .field("applyRootMotion", &Animator::applyRootMotion_);
}

}  // namespace aw
