// Reading controller files. Strict: every problem is reported at its place in the file, and
// whatever is wrong is left out of the graph so that the rest of it stays consistent.
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "engine/animation/controller_graph.h"

namespace aw {

namespace anim {

// Scans the states in order and returns the index of the first match, or -1. That index is what
// transitions and the default state store, so the order of `states` must not change once it has
// been handed out.
int Layer::find(std::string_view stateName) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

namespace {

using Kind = ContentReader::Kind;

// Calls f on the member `key` when present; says whether it was.
template <class F>
bool withMember(ContentReader& r, std::string_view key, F&& f) {
  // True only means that the key was there. Whether its value was usable is known to `f` alone, so
  // callers that care keep their own `ok` flag beside this result.
  bool found = false;
  r.members([&](std::string_view k, ContentReader& v) {
    if (k != key) return;
    found = true;
    f(v);
  });
  return found;
}

std::string joined(std::initializer_list<std::string_view> names) {
  std::string s;
  // The separator goes in front of every name but the first: "name" and "type" give "name, type".
  for (std::string_view n : names) s += (s.empty() ? "" : ", ") + std::string(n);
  return s;
}

// Reports members not in `allowed`; false when there was one.
bool onlyMembers(ContentReader& r, std::initializer_list<std::string_view> allowed, std::string_view what) {
  // The scan goes on after a stray member, so each one is reported in a single reading. Callers
  // choose what the result costs: parameters, transitions, conditions and events are dropped,
  // while controllers, layers and states are kept.
  bool ok = true;
  r.members([&](std::string_view k, ContentReader& v) {
    if (std::find(allowed.begin(), allowed.end(), k) != allowed.end()) return;
    v.error("unknown field of " + std::string(what) + " (" + joined(allowed) + ")");
    ok = false;
  });
  return ok;
}

struct ModeName {
  std::string_view name;
  Mode mode;
};
// The spellings a file may use. A new mode also needs a case in modeApplies and a place in the
// "unknown mode" message in condition().
constexpr ModeName kModes[] = {{"greater", Mode::Greater},     {"less", Mode::Less}, {"equals", Mode::Equals},
                               {"notEquals", Mode::NotEquals}, {"if", Mode::If},     {"ifNot", Mode::IfNot}};

// Decides which parameter types a mode can test. A trigger is tested like a bool, by `if` and
// `ifNot`, and so never takes a threshold.
bool modeApplies(Mode m, ParamType t) {
  switch (m) {
    case Mode::Greater:
    case Mode::Less: return t == ParamType::Int || t == ParamType::Float;
    case Mode::Equals:
    case Mode::NotEquals: return t == ParamType::Int;  // floats are compared by greater/less only
    case Mode::If:
    case Mode::IfNot: return t == ParamType::Bool || t == ParamType::Trigger;
  }
  return false;
}

// As a maximum for readNumber this leaves only the lower bound to check.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// `out` is written only on success, and an empty string counts as no name.
bool readName(ContentReader& v, std::string& out) {
  if (!v.expect(Kind::String)) return false;
  if (v.string().empty()) {
    v.error("must not be empty");
    return false;
  }
  out = v.string();
  return true;
}

// A number from `min` to `max`; false after reporting.
bool readNumber(ContentReader& v, double& out, double min, double max, const char* range) {
  if (!v.expect(Kind::Float)) return false;
  double x = v.number();
  // Both bounds are allowed: with 0 to 1000, a speed of 1000 passes and 1000.5 is reported. On
  // failure `out` keeps its former value, so a state with a bad length falls back to the default
  // of 1.
  if (x < min || x > max) {
    v.error(std::string("must be ") + range + ", found " + shortNumber(x));
    return false;
  }
  out = x;
  return true;
}

// Fills only the member of `out` that belongs to `type` and leaves the others at their defaults.
// Serves both a parameter's default and a condition's threshold, so both are held to the
// parameter's declared type.
bool readValue(ContentReader& v, ParamType type, ParamValue& out) {
  switch (type) {
    case ParamType::Bool:
      if (!v.expect(Kind::Bool)) return false;
      out.b = v.boolean();
      return true;
    case ParamType::Int:
      if (!v.expect(Kind::Int)) return false;
      out.i = static_cast<int>(v.integer());
      return true;
    case ParamType::Float:
      if (!v.expect(Kind::Float)) return false;
      out.f = static_cast<float>(v.number());
      return true;
    // Leaves the switch for the error below: a trigger may not be given a default.
    case ParamType::Trigger: break;
  }
  v.error("a trigger has no value");
  return false;
}

// Walks the file from the top down and appends to the graph, turning names into indices as it
// goes. Each level builds its object locally and adds it only once it has passed its checks, so a
// rejected parameter, transition or event never takes up an index. States are the exception: they
// enter their layer by name first and are filled in by a second pass.
class GraphReader {
 public:
  explicit GraphReader(AnimatorController::Graph& g) : g_(g) {}

  void read(ContentReader& r) {
    if (!r.expect(Kind::Map)) return;
    onlyMembers(r, {"parameters", "layers"}, "a controller");
    // Parameters come before layers whatever their order in the file, because conditions look them
    // up by name while the layers are read.
    withMember(r, "parameters", [&](ContentReader& list) { parameters(list); });
    if (!withMember(r, "layers", [&](ContentReader& list) { layers(list); })) r.error("a controller needs \"layers\"");
  }

 private:
  void parameters(ContentReader& list) {
    if (!list.expect(Kind::List)) return;
    for (std::size_t i = 0; i < list.size(); ++i) list.element(i, [&](ContentReader& e) { parameter(e); });
  }

  void parameter(ContentReader& e) {
    if (!e.expect(Kind::Map)) return;
    // `ok` gathers failures without stopping, so one reading reports as many problems of the
    // parameter as it can.
    bool ok = onlyMembers(e, {"name", "type", "default"}, "a parameter");
    Parameter p;
    bool named = withMember(e, "name", [&](ContentReader& v) {
      if (!readName(v, p.name))
        ok = false;
      else if (g_.findParameter(p.name) >= 0) {
        v.error("duplicate parameter '" + p.name + "'");
        ok = false;
      }
    });
    bool typed = withMember(e, "type", [&](ContentReader& v) {
      std::string t;
      if (!v.expect(Kind::String))
        ok = false;
      else if ((t = v.string()) == "bool")
        p.type = ParamType::Bool;
      else if (t == "int")
        p.type = ParamType::Int;
      else if (t == "float")
        p.type = ParamType::Float;
      else if (t == "trigger")
        p.type = ParamType::Trigger;
      else {
        v.error("unknown parameter type '" + t + "' (bool, int, float, trigger)");
        ok = false;
      }
    });
    if (!named || !typed) {
      e.error("a parameter needs a \"name\" and a \"type\"");
      return;
    }
    // The type has been read by now even if the file lists "default" first. readValue stands
    // before `&& ok` so that a bad default is reported even when something else has already
    // failed.
    withMember(e, "default", [&](ContentReader& v) { ok = readValue(v, p.type, p.initial) && ok; });
    if (!ok) return;
    // The size before the push is the index the parameter is about to get, 0 for the first. The
    // name must be copied into the index before the next line moves `p` away.
    g_.parameterIndex.emplace(p.name, static_cast<int>(g_.parameters.size()));
    g_.parameters.push_back(std::move(p));
  }

  void layers(ContentReader& list) {
    if (!list.expect(Kind::List)) return;
    if (list.size() == 0) list.error("a controller needs at least one layer");
    for (std::size_t i = 0; i < list.size(); ++i) list.element(i, [&](ContentReader& e) { layer(e); });
  }

  void layer(ContentReader& e) {
    if (!e.expect(Kind::Map)) return;
    onlyMembers(e, {"name", "states", "defaultState", "anyStateTransitions"}, "a layer");
    Layer l;
    bool named = withMember(e, "name", [&](ContentReader& v) {
      if (!readName(v, l.name)) return;
      for (const Layer& other : g_.layers)
        if (other.name == l.name) v.error("duplicate layer '" + l.name + "'");
    });
    if (!named) e.error("a layer needs a \"name\"");

    // States are named first, so that transitions may lead to states listed after them.
    std::vector<bool> kept;
    bool listed = withMember(e, "states", [&](ContentReader& list) {
      if (!list.expect(Kind::List)) return;
      for (std::size_t i = 0; i < list.size(); ++i)
        list.element(i, [&](ContentReader& s) { kept.push_back(stateName(s, l)); });
      // `i` counts list elements and `k` the states kept. If the second of three elements has no
      // usable name, `kept` is true, false, true and the third element fills l.states[1]. No state
      // is added during this pass, so the references into l.states stay valid.
      for (std::size_t i = 0, k = 0; i < list.size(); ++i)
        if (kept[i]) list.element(i, [&](ContentReader& s) { state(s, l, l.states[k++]); });
    });
    // A layer without states is dropped whole, since its default state, index 0, would lead
    // nowhere.
    if (l.states.empty()) {
      e.error(listed ? "a layer needs at least one state" : "a layer needs \"states\"");
      return;
    }
    withMember(e, "defaultState", [&](ContentReader& v) {
      std::string name;
      if (!readName(v, name)) return;
      // When the name is missing or unknown, defaultState stays 0, the first state kept.
      int s = l.find(name);
      if (s < 0)
        v.error("unknown state '" + name + "' in layer '" + l.name + "'");
      else
        l.defaultState = s;
    });
    withMember(e, "anyStateTransitions", [&](ContentReader& list) { transitions(list, l, true, l.anyState); });
    g_.layers.push_back(std::move(l));
  }

  // Adds the state, named, to the layer; false (reported) when it has no usable name.
  bool stateName(ContentReader& s, Layer& l) {
    if (!s.expect(Kind::Map)) return false;
    State st;
    bool ok = false;
    bool named = withMember(s, "name", [&](ContentReader& v) {
      if (!readName(v, st.name)) return;
      // Only states already added are searched, so the first of two equal names is kept and the
      // later one reported.
      if (l.find(st.name) >= 0)
        v.error("duplicate state '" + st.name + "' in layer '" + l.name + "'");
      else
        ok = true;
    });
    if (!named) s.error("a state needs a \"name\"");
    if (ok) l.states.push_back(std::move(st));
    return ok;
  }

  void state(ContentReader& s, const Layer& l, State& st) {
    // The result is ignored on purpose: the state already has its index, and transitions may refer
    // to it, so it stays even with a stray field.
    onlyMembers(s, {"name", "length", "loop", "speed", "transitions", "events", "behaviours"}, "a state");
    withMember(s, "length", [&](ContentReader& v) { readNumber(v, st.length, kMinLength, kNoLimit, "0.001 or more"); });
    withMember(s, "loop", [&](ContentReader& v) {
      if (v.expect(Kind::Bool)) st.loop = v.boolean();
    });
    withMember(s, "speed", [&](ContentReader& v) { readNumber(v, st.speed, 0, kMaxSpeed, "from 0 to 1000"); });
    withMember(s, "transitions", [&](ContentReader& list) { transitions(list, l, false, st.transitions); });
    withMember(s, "events", [&](ContentReader& list) { events(list, st); });
    // Behaviours of all states share one vector, so a state records where its run begins and how
    // many were added. With 3 already there and 2 accepted here, it gets first 3 and count 2;
    // rejected ones are not counted.
    st.firstBehaviour = g_.behaviours.size();
    withMember(s, "behaviours", [&](ContentReader& list) { behaviours(list); });
    st.behaviourCount = g_.behaviours.size() - st.firstBehaviour;
  }

  void transitions(ContentReader& list, const Layer& l, bool anyState, std::vector<Transition>& out) {
    if (!list.expect(Kind::List)) return;
    for (std::size_t i = 0; i < list.size(); ++i)
      list.element(i, [&](ContentReader& e) {
        Transition t;
        if (transition(e, l, anyState, t)) out.push_back(std::move(t));
      });
  }

  bool transition(ContentReader& e, const Layer& l, bool anyState, Transition& t) {
    if (!e.expect(Kind::Map)) return false;
    // `toSelf` is accepted only on any-state transitions; elsewhere it is an unknown field and
    // costs the transition.
    bool ok = anyState ? onlyMembers(e, {"to", "conditions", "duration", "toSelf", "exitTime"}, "a transition")
                       : onlyMembers(e, {"to", "conditions", "duration", "exitTime"}, "a transition");
    bool hasTarget = withMember(e, "to", [&](ContentReader& v) {
      std::string name;
      if (!readName(v, name)) {
        ok = false;
        return;
      }
      // May leave -1 in `t.to`, but `ok` is then false and the caller discards the transition.
      t.to = l.find(name);
      if (t.to < 0) {
        v.error("unknown state '" + name + "' in layer '" + l.name + "'");
        ok = false;
      }
    });
    if (!hasTarget) {
      e.error("a transition needs \"to\", the state it leads to");
      ok = false;
    }
    withMember(e, "conditions", [&](ContentReader& list) {
      if (!list.expect(Kind::List)) {
        ok = false;
        return;
      }
      for (std::size_t i = 0; i < list.size(); ++i)
        list.element(i, [&](ContentReader& c) {
          Condition cond;
          if (condition(c, cond))
            t.conditions.push_back(cond);
          else
            ok = false;
        });
    });
    t.hasExitTime = withMember(e, "exitTime", [&](ContentReader& v) {
      if (anyState) {
        v.error("an any-state transition has no source state, so no exit time");
        ok = false;
      } else if (!readNumber(v, t.exitTime, 0, kNoLimit, "0 or more")) {
        ok = false;
      }
    });
    withMember(e, "duration",
               [&](ContentReader& v) { ok = readNumber(v, t.duration, 0, kNoLimit, "0 or more") && ok; });
    withMember(e, "toSelf", [&](ContentReader& v) {
      if (v.expect(Kind::Bool))
        t.toSelf = v.boolean();
      else
        ok = false;
    });
    // An empty "conditions" list counts as none. Testing `ok` first avoids a second, misleading
    // message when conditions were given but failed.
    if (ok && t.conditions.empty() && !t.hasExitTime) {
      e.error("a transition needs conditions or an exit time");
      ok = false;
    }
    return ok;
  }

  bool condition(ContentReader& c, Condition& cond) {
    if (!c.expect(Kind::Map)) return false;
    bool ok = onlyMembers(c, {"parameter", "mode", "value"}, "a condition");
    bool hasParam = withMember(c, "parameter", [&](ContentReader& v) {
      std::string name;
      if (!readName(v, name)) {
        ok = false;
        return;
      }
      cond.parameter = g_.findParameter(name);
      if (cond.parameter < 0) {
        v.error("unknown parameter '" + name + "'");
        ok = false;
      } else {
        // The type is copied into the condition, where the mode and value checks below read it.
        cond.type = g_.parameters[static_cast<std::size_t>(cond.parameter)].type;
      }
    });
    bool hasMode = withMember(c, "mode", [&](ContentReader& v) {
      if (!v.expect(Kind::String)) {
        ok = false;
        return;
      }
      auto it =
          std::find_if(std::begin(kModes), std::end(kModes), [&](const ModeName& m) { return m.name == v.string(); });
      if (it == std::end(kModes)) {
        v.error("unknown mode '" + v.string() + "' (greater, less, equals, notEquals, if, ifNot)");
        ok = false;
        return;
      }
      cond.mode = it->mode;
      // Without a known parameter, cond.parameter is -1 or still its initial 0, which need not
      // exist, so both tests must come before the lookup in g_.parameters.
      if (ok && hasParam && !modeApplies(cond.mode, cond.type)) {
        const std::string& param = g_.parameters[static_cast<std::size_t>(cond.parameter)].name;
        v.error("'" + v.string() + "' does not apply to the " + typeName(cond.type) + " parameter '" + param + "'");
        ok = false;
      }
    });
    if (!hasParam || !hasMode) {
      c.error("a condition needs a \"parameter\" and a \"mode\"");
      return false;
    }
    // The value is read only when parameter and mode are both good, because its expected type
    // comes from the parameter.
    if (!ok) return false;
    bool compares = cond.mode != Mode::If && cond.mode != Mode::IfNot;
    bool hasValue = withMember(c, "value", [&](ContentReader& v) {
      if (!compares) {
        v.error("'if' and 'ifNot' take no value");
        ok = false;
      } else {
        ok = readValue(v, cond.type, cond.threshold);
      }
    });
    // Without this check a comparison would silently run against the threshold's initial 0.
    if (compares && !hasValue) {
      c.error("a comparison needs a \"value\"");
      ok = false;
    }
    return ok;
  }

  void events(ContentReader& list, State& st) {
    if (!list.expect(Kind::List)) return;
    for (std::size_t i = 0; i < list.size(); ++i)
      list.element(i, [&](ContentReader& e) {
        if (!e.expect(Kind::Map)) return;
        bool ok = onlyMembers(e, {"time", "op", "arg"}, "an event");
        Event ev;
        bool timed =
            withMember(e, "time", [&](ContentReader& v) { ok = readNumber(v, ev.time, 0, 1, "from 0 to 1") && ok; });
        bool named = withMember(e, "op", [&](ContentReader& v) { ok = readName(v, ev.operation) && ok; });
        withMember(e, "arg", [&](ContentReader& v) {
          // The argument keeps the type it has in the file, since no declaration says what to
          // expect. Lists, maps and other kinds reject the event.
          switch (v.kind()) {
            case Kind::Bool: ev.arg = v.boolean(); break;
            case Kind::Int: ev.arg = static_cast<int>(v.integer()); break;
            case Kind::Float: ev.arg = static_cast<float>(v.number()); break;
            case Kind::String: ev.arg = v.string(); break;
            default:
              v.error(std::string("an event argument is a bool, int, float or string, found ") +
                      contentKindName(v.kind()));
              ok = false;
          }
        });
        if (!timed || !named) {
          e.error("an event needs a \"time\" and an \"op\"");
          return;
        }
        if (ok) st.events.push_back(std::move(ev));
      });
    // Events at the same time keep their order in the file: times 0.5, 0.2, 0.5 end up as second,
    // first, third.
    std::stable_sort(st.events.begin(), st.events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
  }

  void behaviours(ContentReader& list) {
    if (!list.expect(Kind::List)) return;
    for (std::size_t i = 0; i < list.size(); ++i)
      list.element(i, [&](ContentReader& e) {
        if (!e.expect(Kind::Map)) return;
        const TypeInfo* type = nullptr;
        const StateBehaviourKind* kind = nullptr;
        bool typed = withMember(e, "type", [&](ContentReader& v) {
          if (!v.expect(Kind::String)) return;
          type = TypeRegistry::global().find(v.string());
          kind = type ? findStateBehaviourKind(*type) : nullptr;
          if (!type)
            v.error("unknown state behaviour type '" + v.string() + "'");
          else if (!kind)
            v.error("'" + v.string() + "' is not a state behaviour");
        });
        if (!typed) e.error("a state behaviour needs a \"type\"");
        // Covers a missing type, an unknown one and one that is not a state behaviour, each
        // reported above.
        if (!kind) return;
        BehaviourPrototype p{kind, kind->create()};
        // Fields are written straight into the new instance through this pointer. Moving `p` later
        // hands over ownership but leaves the instance where it is.
        void* self = kind->self(*p.instance);
        e.members([&](std::string_view name, ContentReader& v) {
          // Already used above to pick the kind, so it is not looked up as a field. A field that
          // fails is reported, but the behaviour is still kept.
          if (name == "type") return;
          const FieldInfo* f = type->field(name);
          if (!f)
            v.error("unknown field of " + type->name);
          else
            readField(*f, self, v);
        });
        g_.behaviours.push_back(std::move(p));
      });
  }

  // Borrowed, so the graph must outlive the reader.
  AnimatorController::Graph& g_;
};

}  // namespace
}  // namespace anim

AnimatorController::AnimatorController() : graph_(std::make_unique<Graph>()) {}
// Defined here, where Graph is a complete type, as unique_ptr needs in order to delete it.
AnimatorController::~AnimatorController() = default;

// Adds to the graph without clearing it, so it expects one that is still empty.
void AnimatorController::read(ContentReader& r) { anim::GraphReader(*graph_).read(r); }

}  // namespace aw
