// The engine: owns the scene's objects, runs the frame loop and hosts the services behind the
// platform facades (Time, Scene, Random, Log, Store, Trace, Input).
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/engine_system.h"
#include "engine/input_state.h"
#include "engine/rng.h"
#include "engine/routine_scheduler.h"
#include "engine/settings_file.h"
#include "engine/trace_writer.h"
#include "platform/scene.h"

namespace aw {

class Content;
struct ContentError;

struct EngineOptions {
  std::uint64_t seed = 1;
  std::filesystem::path settingsPath;  // empty: settings in memory only
  // The stored keys the game keeps as floats (every other one is an integer): of a key found as
  // both, the stored file's value of this type is kept.
  std::function<bool(std::string_view)> floatSetting;
  std::ostream* trace = nullptr;        // null: no trace
  std::ostream* diagnostics = nullptr;  // warnings and errors of the log, null: stderr
  double frameSeconds = 1.0 / 60.0;     // real seconds per headless frame
};

// Calls f on every enabled behaviour of an active object, in component order; components added
// meanwhile wait for the next call.
template <class F>
void forLiveBehaviours(const SceneObject& object, F&& f) {
  const auto& components = object.components();
  for (std::size_t i = 0, n = components.size(); i < n; ++i)
    if (auto* b = componentAs<Behaviour>(components[i].get()); b && b->isActiveAndEnabled()) f(*b);
}

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the facades talk to: the one created last and still alive.
  static Engine& current();
  static Engine* currentOrNull();

  // --- content and scenes
  void setContent(std::shared_ptr<const Content> content);
  const Content* content() const { return content_.get(); }
  // Unloads the scene and loads scene `index` now. False after logging errors (and adding them to
  // `errors`): when they are found while it is built the current scene stays; when they are
  // found as it starts (awake, enable, the systems' scene-loaded step) it is loaded all the same.
  bool loadScene(int index, std::vector<ContentError>* errors = nullptr);
  void requestLoad(int index) { pendingLoad_ = index; }
  int buildIndex() const { return buildIndex_; }

  // --- frames
  void runFrame();
  void runFrames(int count);
  void runSeconds(double realSeconds);
  double frameSeconds() const { return options_.frameSeconds; }
  bool quitRequested() const { return quitRequested_; }
  void quit();  // runs the quit moment; the runner then stops

  // --- objects
  // In the world: awake and enable run as components are added. Otherwise (the loader's
  // objects) nothing runs until addToWorld.
  SceneObject& createObject(std::string name, Transform* parent = nullptr, bool inWorld = true);
  // Activates objects made by the loader (awake and enable run now, start before their first frame).
  void addToWorld(const std::vector<SceneObject*>& roots);
  void destroy(SceneObject& object, double delay);
  void destroy(Component& component, double delay);
  void keepAcrossLoads(SceneObject& object);
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // --- services
  Clock& clock() { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  TraceWriter& trace() { return trace_; }
  SettingsFile& settings() { return *settings_; }
  Rng& rng() { return rng_; }
  InputState& input() { return input_; }
  void log(const char* level, std::string_view text);
  // Errors written to the log so far (a content file's errors once its opener reports them).
  int errorsLogged() const { return errorsLogged_; }
  void logField(const char* level, const Component& c, std::string_view field, std::string_view message);

  // While content is built or a loaded scene starts, the errors logged are errors of that content
  // file: they go to `errors` (the opener reports them) instead of the log.
  class ContentScope {
   public:
    ContentScope(Engine& engine, std::string file, std::vector<ContentError>& errors);
    ~ContentScope();
    ContentScope(const ContentScope&) = delete;
    ContentScope& operator=(const ContentScope&) = delete;

   private:
    friend class Engine;
    Engine& engine_;
    ContentScope* outer_;
    std::string file_;
    std::vector<ContentError>& errors_;
  };

  // The one way to reach an engine system: each type has its slot, and `system<T>()` installs T
  // there on first use. Systems take part in the frame in the order they were installed.
  template <class T>
  T& system() {
    std::size_t slot = EngineSystem::slotOf<T>();
    if (slot < slots_.size() && slots_[slot]) return static_cast<T&>(*slots_[slot]);
    // T's constructor may install the systems it needs first.
    return static_cast<T&>(install(slot, std::make_unique<T>()));
  }

  // Calls f on every started behaviour that is enabled on an active object, in creation order;
  // behaviours added during the pass wait for the next one.
  template <class F>
  void forRunningBehaviours(F&& f) {
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b->live_ && b->started_) f(*b);
    }
  }

  // Transforms changed (moved, re-parented, or their object's layer set) since the last take;
  // each stands for its whole subtree. The physics world takes them before it syncs.
  void transformChanged(Transform& t) {
    if (!std::exchange(t.listed_, true)) changed_.push_back(&t);
  }
  bool transformsChanged() const { return !changed_.empty(); }
  // Moves them into `out` (emptied first), which lends its storage to the next list.
  void takeChangedTransforms(std::vector<Transform*>& out);

  // --- used by SceneObject and Component
  void componentAttached(SceneObject& object, Component& component);
  // `switched`: its own flag changed (traced); otherwise its parent did.
  void activeChanged(SceneObject& object, bool switched);
  void enabledChanged(Component& component);

 private:
  void runStarts();
  void fixedStep();
  void destroyDue();
  void destroyNow(SceneObject& object);
  void destroyNow(Component& component);
  void unloadScene(const std::vector<SceneObject*>& keep);
  void setLive(Component& c, bool live);
  void refreshActive(SceneObject& object, bool parentActive);
  void compactDestroyed();
  EngineSystem& install(std::size_t slot, std::unique_ptr<EngineSystem> system);
  // Calls `phase` on every system by index: a system's moment may install another one (the first
  // component of its kind switched on inside it), which grows the list under the loop.
  template <class Phase>
  void forEachSystem(Phase phase) {
    for (std::size_t i = 0; i < systems_.size(); ++i) phase(*systems_[i]);
  }

  EngineOptions options_;
  Engine* previous_ = nullptr;
  Clock clock_;
  RoutineScheduler routines_{clock_};
  TraceWriter trace_{clock_};
  std::unique_ptr<SettingsFile> settings_;
  Rng rng_;
  InputState input_;
  std::shared_ptr<const Content> content_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;  // in the order they were installed
  std::vector<EngineSystem*> slots_;                    // by EngineSystem::slotOf

  std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
  std::vector<Behaviour*> behaviours_;                 // creation order
  std::vector<Behaviour*> pendingStart_;
  std::vector<Transform*> changed_;
  struct PendingDestroy {
    Ref<SceneObject> object;
    Ref<Component> component;
    double due;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  bool hasDestroyed_ = false;
  std::optional<int> pendingLoad_;
  int buildIndex_ = -1;
  bool quitRequested_ = false;
  ContentScope* contentScope_ = nullptr;
  int errorsLogged_ = 0;
};

}  // namespace aw
