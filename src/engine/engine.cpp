/*
 * Owns a game's objects and systems and moves them through time in frames of fixed real length.
 * runFrame advances the clock, runs the fixed steps that are due, delivers input, then starts,
 * updates, animates and renders; destruction and scene changes wait until after that. Awake,
 * enable, start, disable and destroy moments hang on a few flags per component (awoken_, live_,
 * started_), which setLive, refreshActive and destroyNow keep in step. Destroyed objects are only
 * marked at first, and compactDestroyed later frees them and clears the raw pointer lists that
 * refer to them.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <unordered_set>

#include "engine/content.h"
#include "engine/engine_types.h"
#include "engine/presentation/render_system.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/trace.h"

namespace aw {

namespace {
// Engines form a stack through previous_, so they must be destroyed in the reverse order of their
// creation.
Engine* gCurrent = nullptr;
}

// rng_ reads the seed from the member options_, because the parameter has already been moved from;
// options_ must stay declared before rng_.
Engine::Engine(EngineOptions options) : options_(std::move(options)), rng_(options_.seed) {
  registerEngineTypes();
  system<RenderSystem>();  // the GUI pass runs in scenes without a camera too
  previous_ = gCurrent;
  gCurrent = this;
  trace_.setOutput(options_.trace);
  if (options_.settingsPath.empty())
    settings_ = std::make_unique<SettingsFile>();
  else
    settings_ = std::make_unique<SettingsFile>(
        options_.settingsPath, [this](const std::string& w) { log("warning", w); }, options_.floatSetting);
}

Engine::~Engine() {
  // Cut off before the teardown, so the destroyed events written by destroyNow do not reach the
  // trace.
  trace_.setOutput(nullptr);
  // Tear down like a scene unload, persistent objects included, so behaviours see onDestroy.
  while (!objects_.empty()) {
    // Only roots are picked, since destroyNow takes the whole subtree. An onDestroy may create
    // objects, so the outer loop repeats until the list is empty.
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (!objects_[i]->parent() && objects_[i]->lifetime_.alive()) destroyNow(*objects_[i]);
    compactDestroyed();
  }
  // Systems go after the objects, whose onDisable and onDestroy may still use them. slots_ holds
  // raw pointers into systems_ and is emptied first.
  slots_.clear();
  systems_.clear();
  // Restored last, so that code run by the teardown still reaches this engine through current().
  gCurrent = previous_;
}

// The counter is shared by all engines in the process, so a type's number does not depend on which
// systems one engine has installed.
std::size_t EngineSystem::newSlot() {
  static std::size_t next = 0;
  return next++;
}

EngineSystem& Engine::install(std::size_t slot, std::unique_ptr<EngineSystem> system) {
  // Slots may be filled out of order: installing slot 4 when the size is 2 grows the list to 5 and
  // leaves 2 and 3 null, which system() reads as not installed.
  if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
  slots_[slot] = system.get();
  systems_.push_back(std::move(system));
  return *systems_.back();
}

Engine& Engine::current() {
  assert(gCurrent && "no engine");
  return *gCurrent;
}
Engine* Engine::currentOrNull() { return gCurrent; }

Engine::ContentScope::ContentScope(Engine& engine, std::string file, std::vector<ContentError>& errors)
    : engine_(engine), outer_(engine.contentScope_), file_(std::move(file)), errors_(errors) {
  // Scopes nest: the innermost one receives the errors, and its destructor hands over to the outer
  // one. The error list is held by reference and must outlive the scope.
  engine_.contentScope_ = this;
}
Engine::ContentScope::~ContentScope() { engine_.contentScope_ = outer_; }

void Engine::log(const char* level, std::string_view text) {
  // A diverted error is neither counted, traced nor printed here; that happens when the opener
  // logs it after the scope has closed.
  if (contentScope_ && std::string_view(level) == "error") {
    contentScope_->errors_.push_back({contentScope_->file_, "", "", std::string(text)});
    return;
  }
  errorsLogged_ += std::string_view(level) == "error";
  trace_.write("log", {{"level", level}, {"text", text}});
  if (std::string_view(level) != "info") {
    std::ostream& out = options_.diagnostics ? *options_.diagnostics : std::cerr;
    out << level << ": " << text << '\n';
  }
}

void Engine::logField(const char* level, const Component& c, std::string_view field, std::string_view message) {
  // Inside a scope the object path and field stay separate parts of the error; outside they are
  // joined into one line of text.
  if (contentScope_ && std::string_view(level) == "error") {
    contentScope_->errors_.push_back(
        {contentScope_->file_, c.object().path(), c.typeName() + "." + std::string(field), std::string(message)});
    return;
  }
  log(level, c.typeName() + " on " + c.object().path() + ": " + std::string(field) + ": " + std::string(message));
}

// ------------------------------------------------------------------------------------------
// Scenes

void Engine::setContent(std::shared_ptr<const Content> content) { content_ = std::move(content); }

// `keep` holds the roots of the scene about to start, which already sit in objects_ next to the
// old ones. Persistent roots survive as well, and children share the fate of their root.
void Engine::unloadScene(const std::vector<SceneObject*>& keep) {
  std::unordered_set<const SceneObject*> kept(keep.begin(), keep.end());
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    SceneObject& o = *objects_[i];
    if (!o.parent() && !o.persistent_ && o.lifetime_.alive() && !kept.count(&o)) destroyNow(o);
  }
  std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.object && !p.component; });
  compactDestroyed();
}

bool Engine::loadScene(int index, std::vector<ContentError>* errors) {
  std::vector<ContentError> local;
  std::vector<ContentError>& errs = errors ? *errors : local;
  if (!content_ || index < 0 || index >= content_->sceneCount()) {
    errs.push_back({"", "", "", "no scene with build index " + std::to_string(index)});
    log("error", errs.back().text());
    return false;
  }
  // Built beside the current scene, which stays when the new one has errors.
  std::size_t before = errs.size();
  // The caller's list may already hold errors, so only those from `before` on count as this
  // load's. With 2 on entry and 1 added, only index 2 is logged and the load fails.
  std::vector<SceneObject*> roots = content_->buildScene(index, *this, errs);
  if (errs.size() > before) {
    for (std::size_t i = before; i < errs.size(); ++i) log("error", errs[i].text());
    // These objects never entered the world and have not awoken, so destroyNow runs no onDestroy
    // and traces nothing for them.
    for (SceneObject* r : roots) destroyNow(*r);
    compactDestroyed();
    return false;
  }
  unloadScene(roots);
  // Set before addToWorld, so that awake and onEnable of the new scene already see its index and
  // load time.
  buildIndex_ = index;
  clock_.levelLoadGame = clock_.game;
  trace_.write("scene_loaded", {{"index", index}, {"name", content_->sceneName(index)}});
  {
    // The scope must close before the loop below logs the errors. Still open, it would send each
    // logged error back into errs, and the loop would never reach the end.
    ContentScope scope(*this, content_->sceneFile(index), errs);
    addToWorld(roots);
    forEachSystem([&](EngineSystem& s) { s.sceneLoaded(); });
  }
  for (std::size_t i = before; i < errs.size(); ++i) log("error", errs[i].text());
  return errs.size() == before;
}

// ------------------------------------------------------------------------------------------
// Objects and the life cycle

SceneObject& Engine::createObject(std::string name, Transform* parent, bool inWorld) {
  objects_.push_back(std::unique_ptr<SceneObject>(new SceneObject()));
  SceneObject& o = *objects_.back();
  o.name_ = std::move(name);
  if (parent) o.transform_.setParent(parent, false);
  if (inWorld) {
    o.inWorld_ = true;
    // Set directly instead of through refreshActive: the new object has no components yet, and
    // componentAttached wakes those added later.
    o.activeInHierarchy_ = !parent || parent->object().activeInHierarchy_;
  }
  return o;
}

void Engine::addToWorld(const std::vector<SceneObject*>& roots) {
  std::vector<SceneObject*> all;
  for (SceneObject* r : roots)
    r->visit(true, [&](const SceneObject& o) {
      all.push_back(const_cast<SceneObject*>(&o));
      return true;
    });
  // The whole set is marked before anything wakes, so an awake that touches an object under a
  // later root finds it in the world too.
  for (SceneObject* o : all) o->inWorld_ = true;
  for (SceneObject* r : roots) {
    SceneObject* p = r->parent();
    refreshActive(*r, p ? p->activeInHierarchy() : true);
  }
}

void Engine::componentAttached(SceneObject& object, Component& c) {
  // Registered even when the object is inactive or outside the world; forRunningBehaviours filters
  // by live_ and started_.
  if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
  if (!object.inWorld_ || !object.activeInHierarchy_) return;
  c.awoken_ = true;
  c.awake();
  // Checked again because awake may have disabled the component or switched off its object.
  if (c.enabled_ && object.activeInHierarchy_) setLive(c, true);
}

void Engine::setLive(Component& c, bool live) {
  if (c.live_ == live) return;
  // Changed before the callback, so a nested call with the same value returns at once and onEnable
  // and onDisable stay paired.
  c.live_ = live;
  if (live) {
    c.onEnable();
    // Switching on, off and on again before the first start queues the behaviour twice; runStarts
    // skips the second entry because started_ is set by then.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pendingStart_.push_back(b);
  } else {
    c.onDisable();
  }
}

void Engine::enabledChanged(Component& c) {
  SceneObject& o = c.object();
  // An object outside the world gets its state later from addToWorld, and one being destroyed must
  // not come back to life.
  if (!o.inWorld_ || o.destroyRequested_) return;
  setLive(c, c.enabled_ && o.activeInHierarchy_);
}

void Engine::activeChanged(SceneObject& object, bool switched) {
  if (!object.inWorld_) return;
  if (switched) trace_.write("active", {{"object", object.path()}, {"on", object.activeSelf_}});
  SceneObject* p = object.parent();
  refreshActive(object, p ? p->activeInHierarchy() : true);
}

// Brings the object and its subtree to the activity their flags now ask for; awake and
// onEnable run parent first, component by component, and stop when a moment switches the
// object off again.
void Engine::refreshActive(SceneObject& o, bool parentActive) {
  bool active = parentActive && o.activeSelf_;
  // Children depend only on this object's effective activity, so if that is unchanged the whole
  // subtree is already right.
  if (active == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = active;
  // Walked by index because awake may add components. Those were woken by componentAttached, so
  // awoken_ and live_ make this loop pass over them without a second call.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (active) {
      if (!o.activeInHierarchy_) break;
      if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
      }
      if (c.enabled_ && o.activeInHierarchy_) setLive(c, true);
    } else {
      setLive(c, false);
      // Routines stop when the object goes inactive; disabling just the component goes through
      // setLive and leaves them running.
      if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.stopAll(*b);
    }
  }
  // Copied because the callbacks may re-parent children. The current flag is passed on, not
  // `active`, as a callback may have changed it.
  std::vector<Transform*> children = o.transform_.children();
  for (Transform* t : children) refreshActive(t->object(), o.activeInHierarchy_);
}

void Engine::destroy(SceneObject& object, double delay) {
  if (object.destroyRequested_) return;
  // An immediate request hides the object from find and from input at once, though it exists until
  // destroyDue. With a delay it stays visible, and a later immediate request can still overtake
  // the delayed one.
  if (delay <= 0) object.destroyRequested_ = true;
  pendingDestroy_.push_back({&object, nullptr, clock_.now() + std::max(0.0, delay)});
}

void Engine::destroy(Component& component, double delay) {
  pendingDestroy_.push_back({nullptr, &component, clock_.now() + std::max(0.0, delay)});
}

void Engine::keepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object.transform_.root().object();
  if (root != &object) log("warning", "keepAcrossLoads: " + object.path() + " is not a root object; keeping its root");
  // unloadScene tests the flag on roots only, so setting it on a child would have no effect.
  root->persistent_ = true;
}

void Engine::destroyNow(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  object.visit(true, [&](const SceneObject& o) {
    subtree.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  bool traced = object.inWorld_;
  for (SceneObject* s : subtree) s->destroyRequested_ = true;
  // The whole subtree is disabled before the first onDestroy runs, so no onDestroy meets a sibling
  // or child that is still live.
  for (SceneObject* s : subtree) {
    for (std::size_t i = 0; i < s->components_.size(); ++i) {
      Component& c = *s->components_[i];
      setLive(c, false);
    }
    s->activeInHierarchy_ = false;
  }
  for (SceneObject* s : subtree)
    for (std::size_t i = 0; i < s->components_.size(); ++i) {
      Component& c = *s->components_[i];
      if (c.awoken_) c.onDestroy();
      if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.drop(*b);
    }
  // Written before the object leaves its parent, while path() still gives its place in the
  // hierarchy.
  if (traced) trace_.write("destroyed", {{"object", object.path()}});
  object.transform_.setParent(nullptr, false);
  for (SceneObject* s : subtree) {
    for (auto& c : s->components_) c->lifetime_.end();
    // This ends the lifetime but frees nothing; the memory remains until compactDestroyed, so raw
    // pointers in the engine's lists stay readable until then.
    s->lifetime_.end();
  }
  hasDestroyed_ = true;
}

void Engine::destroyNow(Component& c) {
  SceneObject& o = c.object();
  setLive(c, false);
  if (c.awoken_) c.onDestroy();
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    routines_.drop(*b);
    // Removed at once, because the last statement frees the component. This shortens behaviours_,
    // so it must not happen during forRunningBehaviours, which fixes its count at the start.
    std::erase(behaviours_, b);
    std::erase(pendingStart_, b);
  }
  c.lifetime_.end();
  std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Engine::destroyDue() {
  if (pendingDestroy_.empty()) return;
  std::vector<PendingDestroy> due;
  double now = clock_.game;
  // Entries still waiting move to the front, the due ones to the back, both in request order. At
  // time 5, dues of 4, 7 and 5 leave 7 waiting and take 4 and 5.
  auto split = std::stable_partition(pendingDestroy_.begin(), pendingDestroy_.end(),
                                     [&](const PendingDestroy& p) { return p.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pendingDestroy_.end()));
  // Taken out of the list before anything is destroyed, since an onDestroy may request more; those
  // wait for the next call.
  pendingDestroy_.erase(split, pendingDestroy_.end());
  for (auto& p : due) {
    // Looked up only now, because an earlier entry may have destroyed this target, for instance
    // along with its parent.
    if (SceneObject* o = p.object.get())
      destroyNow(*o);
    else if (Component* c = p.component.get())
      destroyNow(*c);
  }
}

void Engine::compactDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  auto dead = [](const Component* c) { return c->object().destroyRequested_ && !c->object().lifetime_.alive(); };
  // The raw pointer lists are purged before objects_, since their tests read the very objects that
  // the last line frees.
  std::erase_if(behaviours_, [&](Behaviour* b) { return dead(b); });
  std::erase_if(pendingStart_, [&](Behaviour* b) { return dead(b); });
  std::erase_if(changed_, [](const Transform* t) { return !t->object().lifetime_.alive(); });
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->lifetime_.alive(); });
}

// ------------------------------------------------------------------------------------------
// The frame

void Engine::runStarts() {
  // Starts may enable further behaviours; those start in this pass too.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    // A behaviour disabled before its start is skipped but stays queued, and starts once it is
    // live again.
    if (b->started_ || !b->live_) continue;
    b->started_ = true;
    b->start();
  }
  std::erase_if(pendingStart_, [](Behaviour* b) { return b->started_; });
}

void Engine::fixedStep() {
  clock_.inFixedStep = true;
  clock_.fixedGame += Clock::kFixedStep;
  ++clock_.physicsSteps;
  // Behaviours must be started first, as forRunningBehaviours passes over the others and they
  // would miss this step's fixedUpdate.
  runStarts();
  forRunningBehaviours([](Behaviour& b) { b.fixedUpdate(); });
  routines_.run(RoutineScheduler::Phase::FixedStep);
  forEachSystem([&](EngineSystem& s) { s.physicsStep(static_cast<float>(Clock::kFixedStep)); });
  clock_.inFixedStep = false;
}

void Engine::runFrame() {
  ++clock_.frame;
  double realDt = options_.frameSeconds;
  // Multiplied from the frame number instead of summed, so rounding errors do not build up over a
  // long run.
  clock_.real = static_cast<double>(clock_.frame) * realDt;
  clock_.unscaledDelta = realDt;
  // The cap applies before the scale. At timeScale 0.5, a 1/60 s frame below the cap moves game
  // time by 1/120 s while real time moves by 1/60 s.
  clock_.delta = std::min(realDt, Clock::kMaxFrameTime) * clock_.timeScale;
  clock_.game += clock_.delta;

  clock_.accumulator += clock_.delta;
  // The tolerance stops rounding from pushing a due step into the next frame. If the step were
  // 0.02 and the accumulator 0.05, two steps would run and 0.01 would carry over.
  while (clock_.accumulator >= Clock::kFixedStep - 1e-9) {
    clock_.accumulator -= Clock::kFixedStep;
    fixedStep();
  }
  // Physics time trails game time by less than one step.
  clock_.fixedGame = std::min(clock_.fixedGame, clock_.game);

  for (const std::string& name : input_.apply(clock_.real)) {
    // The first active object of that name that has a pressable widget.
    Pressable* button = nullptr;
    // Objects of that name without a pressable widget are passed over, so the search goes on to a
    // later namesake.
    for (std::size_t i = 0; i < objects_.size() && !button; ++i) {
      SceneObject& o = *objects_[i];
      if (o.activeInHierarchy_ && !o.destroyRequested_ && o.name_ == name) button = o.getComponent<Pressable>();
    }
    if (!button) {
      log("warning", "input: no active button named \"" + name + "\"");
      continue;
    }
    button->press();
  }
  forEachSystem([&](EngineSystem& s) { s.input(); });

  // Needed again after the fixed steps: a frame may have had none, and input may have enabled new
  // behaviours.
  runStarts();
  forRunningBehaviours([](Behaviour& b) { b.update(); });
  routines_.run(RoutineScheduler::Phase::Frame);
  forEachSystem([&](EngineSystem& s) { s.animate(static_cast<float>(clock_.delta)); });
  forRunningBehaviours([](Behaviour& b) { b.lateUpdate(); });
  forEachSystem([&](EngineSystem& s) { s.render(); });
  routines_.run(RoutineScheduler::Phase::EndOfFrame);
  forEachSystem([&](EngineSystem& s) { s.endFrame(); });

  // Done after the last phase, when no behaviour pass is running that could trip over a shortened
  // list.
  destroyDue();
  compactDestroyed();
  if (pendingLoad_) {
    int index = *pendingLoad_;
    // Cleared before loading, so a request made while the new scene wakes is kept for the next
    // frame.
    pendingLoad_.reset();
    loadScene(index);
  }
  input_.endFrame();
}

void Engine::runFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) runFrame();
}

void Engine::runSeconds(double realSeconds) {
  // Rounds to the nearest frame: 0.04 s at 1/60 s per frame is 2.4 and gives 2, while a quotient
  // just under 60 still gives 60.
  auto frames = static_cast<long long>(realSeconds / options_.frameSeconds + 0.5);
  for (long long i = 0; i < frames && !quitRequested_; ++i) runFrame();
}

void Engine::quit() {
  if (quitRequested_) return;
  // Set before the callbacks, so a nested quit() returns. The run loops test it between frames, so
  // a frame in progress is completed.
  quitRequested_ = true;
  trace_.write("quit", {});
  for (Behaviour* b : behaviours_)
    if (b->live_) b->onApplicationQuit();
  forEachSystem([&](EngineSystem& s) { s.applicationQuit(); });
}

void Engine::takeChangedTransforms(std::vector<Transform*>& out) {
  out.clear();
  // Without this reset, transformChanged would take the transform for listed and drop its later
  // changes.
  for (Transform* t : changed_) t->listed_ = false;
  std::swap(out, changed_);
}

// Searches in creation order, so the oldest active match wins; null when there is none.
SceneObject* Engine::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->name_ == name && !o->destroyRequested_) return o.get();
  return nullptr;
}

// Follows the rules of find, with the oldest object winning when several share the tag.
SceneObject* Engine::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag && !o->destroyRequested_) return o.get();
  return nullptr;
}

}  // namespace aw
