// The platform's static services, served by the current engine.
#include <cmath>

#include "engine/content.h"
#include "engine/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/store.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace aw {

namespace {
// Looked up afresh on each call and not kept, so a facade call reaches whichever engine is current
// at that moment. The Layers functions use currentOrNull instead, since they have an answer to
// give without an engine.
Engine& E() { return Engine::current(); }
}  // namespace

// ------------------------------------------------------------------------------------------ Time
namespace Time {
float deltaTime() { return static_cast<float>(E().clock().deltaNow()); }
float unscaledDeltaTime() { return static_cast<float>(E().clock().unscaledDelta); }
float fixedDeltaTime() { return static_cast<float>(Clock::kFixedStep); }
float time() { return static_cast<float>(E().clock().now()); }
double timeAsDouble() { return E().clock().now(); }
float timeSinceLevelLoad() { return static_cast<float>(E().clock().now() - E().clock().levelLoadGame); }
float realtimeSinceStartup() { return static_cast<float>(E().clock().real); }
double realtimeAsDouble() { return E().clock().real; }
float timeScale() { return E().clock().timeScale; }
// Refuses a scale above kMaxTimeScale and names the caller in the warning. Negative scales pass
// here as well; setTimeScale raises them to 0.
bool allowedTimeScale(float scale, std::string_view caller) {
  if (!(scale > kMaxTimeScale)) return true;  // NaN is clamped to 0 by setTimeScale
  Log::warning(std::string(caller) + ": time scale " + shortNumber(scale) + " is above the largest, " +
               shortNumber(kMaxTimeScale) + "; refused");
  return false;
}
void setTimeScale(float scale, std::string_view caller) {
  // Too large a scale leaves the old one standing, while a negative one is clamped and takes
  // effect as 0.
  if (!allowedTimeScale(scale, caller)) return;
  if (!(scale >= 0)) scale = 0;  // also catches NaN
  Clock& c = E().clock();
  // Setting the scale it already has stops here, so the trace records changes and not repeated
  // calls.
  if (c.timeScale == scale) return;
  c.timeScale = scale;
  E().trace().write("time_scale", {{"value", scale}});
}
int frameCount() { return static_cast<int>(E().clock().frame); }
float maximumDeltaTime() { return static_cast<float>(Clock::kMaxFrameTime); }
}  // namespace Time

// ------------------------------------------------------------------------------------------ Random
namespace Random {
float value() { return E().rng().unit(); }
// Scales one draw across the span: range(2, 6) with a draw of 0.25 gives 3. Reversed bounds work
// too: range(6, 2) with the same draw gives 5.
float range(float min, float max) { return min + (max - min) * E().rng().unit(); }
int range(int min, int max) {
  // An empty or reversed range returns min without a draw, so the random sequence does not advance
  // and below is not asked for a span of 0.
  if (max <= min) return min;
  // Widened to 64 bits because the span can exceed an int: from the smallest int to the largest it
  // is 4294967295, which still fits the unsigned 32 bits.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(E().rng().below(span)));
}
// Draws points in the cube around the sphere until one falls inside, which keeps the spread even.
// About 52% of tries succeed, so the number of draws per call varies. The braces evaluate left to
// right, which fixes the order of the draws as x, y, z.
Vec3 insideUnitSphere() {
  for (;;) {
    Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (v.sqrLength() <= 1.0f) return v;
  }
}
// The same rejection in two dimensions: about 79% of tries fall inside the circle.
Vec2 insideUnitCircle() {
  for (;;) {
    Vec2 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (v.x * v.x + v.y * v.y <= 1.0f) return v;
  }
}
Vec3 onUnitSphere() {
  for (;;) {
    Vec3 v = insideUnitSphere();
    // Points within 0.001 of the centre (1e-6 is the squared length) are drawn again, as they are
    // too short to give a reliable direction.
    if (v.sqrLength() > 1e-6f) return v.normalized();
  }
}
}  // namespace Random

// ------------------------------------------------------------------------------------------ Log
namespace Log {
void info(std::string_view text) { E().log("info", text); }
void warning(std::string_view text) { E().log("warning", text); }
void error(std::string_view text) { E().log("error", text); }
void fieldError(const Component& c, std::string_view field, std::string_view message) {
  E().logField("error", c, field, message);
}
void fieldWarning(const Component& c, std::string_view field, std::string_view message) {
  E().logField("warning", c, field, message);
}
}  // namespace Log

// ------------------------------------------------------------------------------------------ Trace
namespace Trace {
void event(const char* name, std::initializer_list<TraceField> fields) { E().trace().write(name, fields); }
bool enabled() { return E().trace().enabled(); }
}  // namespace Trace

// ------------------------------------------------------------------------------------------ Store
namespace Store {
namespace {
// The store's set call is an argument of this one, so it has already run on entry. The trace line
// is written whether or not it succeeded; a false `ok` adds an error with the store's reason.
void written(std::string_view key, TraceValue value, bool ok) {
  E().trace().write("setting", {{"key", key}, {"value", std::move(value)}});
  if (!ok)
    E().log("error", "stored setting \"" + std::string(key) + "\" kept in memory only: " + E().settings().lastError());
}
}  // namespace
int getInt(std::string_view key, int defaultValue) {
  const auto* v = E().settings().find(key);
  // A key holding another type gives the default, with no conversion: while a key holds the float
  // 2, getInt(key, 7) returns 7. getFloat treats a stored int the same way.
  const int* i = v ? std::get_if<int>(v) : nullptr;
  return i ? *i : defaultValue;
}
void setInt(std::string_view key, int value) { written(key, value, E().settings().set(key, value)); }
float getFloat(std::string_view key, float defaultValue) {
  const auto* v = E().settings().find(key);
  const float* f = v ? std::get_if<float>(v) : nullptr;
  return f ? *f : defaultValue;
}
void setFloat(std::string_view key, float value) {
  // JSON has no NaN or infinity: such a value would make the whole file unreadable next time.
  if (!std::isfinite(value)) {
    E().log("error", "stored setting \"" + std::string(key) + "\" not written: " + std::to_string(value) +
                         " is not a finite number");
    // Leaves before set is called, so an earlier value of the key stays as it was and no "setting"
    // line is traced.
    return;
  }
  written(key, value, E().settings().set(key, value));
}
// Looks at presence and not at type, so it can be true for a key whose getInt returns the default.
bool hasKey(std::string_view key) { return E().settings().find(key) != nullptr; }
void deleteKey(std::string_view key) {
  // Deleting an absent key does nothing: no erase, no trace line, no error.
  if (!hasKey(key)) return;
  bool ok = E().settings().erase(key);
  E().trace().write("setting_deleted", {{"key", key}});
  if (!ok)
    E().log("error",
            "stored setting \"" + std::string(key) + "\" deleted in memory only: " + E().settings().lastError());
}
}  // namespace Store

// ------------------------------------------------------------------------------------------ Input
namespace Input {
float axis(std::string_view name) { return E().input().axis(std::string(name)); }
void setAxis(std::string_view name, float value) { E().input().setAxis(std::string(name), value); }
bool backPressed() { return E().input().backPressed(); }
bool getKeyDown(int key) { return E().input().keyDown(key); }
bool getKey(int key) { return E().input().keyHeld(key); }
bool pointerPressed() { return E().input().pointerPressed(); }
bool pointerReleased() { return E().input().pointerReleased(); }
bool pointerHeld() { return E().input().pointerHeld(); }
Vec2 pointerPosition() { return E().input().pointerPosition(); }
}  // namespace Input

// ------------------------------------------------------------------------------------------ Scene
namespace Scene {
SceneObject& create(std::string name) { return E().createObject(std::move(name)); }
SceneObject* find(std::string_view name) { return E().find(name); }
SceneObject* findWithTag(std::string_view tag) { return E().findWithTag(tag); }
std::vector<SceneObject*> findAllWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  // Inactive objects and those already marked for destruction are passed over. The pointers
  // returned are borrowed from the engine's list, which keeps ownership.
  for (auto& o : E().objects())
    if (o->activeInHierarchy() && !o->destroyRequested() && o->compareTag(tag)) out.push_back(o.get());
  return out;
}
void forEachObject(const std::function<void(SceneObject&)>& f) {
  auto& objects = E().objects();
  // Walks by index and reads the size again each time, because f may create objects: growing the
  // list could invalidate an iterator, and objects appended meanwhile are visited in the same
  // walk. Inactive objects are included, unlike in findAllWithTag.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i]->lifetime().alive()) f(*objects[i]);
}

namespace {
// Builds a copy, places it when asked and puts it in the world; `source` names what was copied in
// the trace ("template" or "original").
SceneObject* copy(const std::function<SceneObject*(Engine&, std::vector<ContentError>&)>& build,
                  const std::pair<const char*, std::string>& source, const std::pair<Vec3, Quat>* pose) {
  Engine& e = E();
  std::vector<ContentError> errors;
  SceneObject* root = build(e, errors);
  // One error is enough to give up the copy: all of them are logged, a partly built root is
  // destroyed, and the caller gets null before anything is traced or added to the world.
  if (!errors.empty()) {
    for (auto& err : errors) e.log("error", err.text());
    if (root) e.destroy(*root, 0);
    return nullptr;
  }
  if (!root) return nullptr;
  // The pose is set before addToWorld, so the copy does not enter the world at the place it was
  // built with and jump afterwards.
  if (pose) root->transform().setPositionAndRotation(pose->first, pose->second);
  e.trace().write("instantiate", {{source.first, source.second}, {"object", root->path()}});
  e.addToWorld({root});
  return root;
}
SceneObject* copyTemplate(const Template& tmpl, Transform* parent, const std::pair<Vec3, Quat>* pose) {
  // Without content there is nothing to build from; the caller gets null and no error is logged.
  if (!E().content()) return nullptr;
  // The lambda holds references to this call's arguments, which is sound because copy runs it
  // before returning.
  return copy([&](Engine& e, auto& errors) { return e.content()->buildTemplate(tmpl, e, parent, errors); },
              {"template", tmpl.name}, pose);
}
SceneObject* copyObject(const SceneObject& original, Transform* parent, const std::pair<Vec3, Quat>* pose) {
  if (!Content::builtFromContent(original)) {
    E().log("warning", "cannot copy " + original.path() + ": it was not built from content");
    return nullptr;
  }
  return copy([&](Engine& e, auto& errors) { return Content::buildCopy(original, e, parent, errors); },
              {"original", original.path()}, pose);
}
}  // namespace

// The overloads with a pose pass no parent, and those with a parent pass no pose, so a parented
// copy keeps the placement its build gave it. `pose` is a local whose address is used only during
// the call.
SceneObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation) {
  std::pair pose{position, rotation};
  return copyTemplate(tmpl, nullptr, &pose);
}
SceneObject* instantiate(const Template& tmpl, Transform* parent) { return copyTemplate(tmpl, parent, nullptr); }
SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation) {
  std::pair pose{position, rotation};
  return copyObject(original, nullptr, &pose);
}
SceneObject* instantiate(const SceneObject& original, Transform* parent) {
  return copyObject(original, parent, nullptr);
}
const Template* findTemplate(std::string_view name) {
  return E().content() ? E().content()->findTemplate(name) : nullptr;
}

void destroy(SceneObject& object, float delaySeconds) { E().destroy(object, delaySeconds); }
void destroy(Component& component, float delaySeconds) { E().destroy(component, delaySeconds); }
void keepAcrossLoads(SceneObject& object) { E().keepAcrossLoads(object); }
void load(int buildIndex) { E().requestLoad(buildIndex); }
int buildIndex() { return E().buildIndex(); }
int sceneCount() { return E().content() ? E().content()->sceneCount() : 0; }
}  // namespace Scene

// ------------------------------------------------------------------------------------------ Layers
namespace Layers {
int nameToLayer(std::string_view name) {
  // Layer names can be asked for before an engine or its content exists; the built-in names answer
  // then. Unnamed slots are skipped in that search, so an empty name gives -1 and not the first
  // unnamed slot.
  Engine* e = Engine::currentOrNull();
  if (e && e->content()) return e->content()->layer(name);
  const auto& names = Content::builtinLayers();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == name) return static_cast<int>(i);
  return -1;
}
std::string layerToName(int layer) {
  // Checked before the cast to size_t below, which would turn -1 into a huge index.
  if (layer < 0 || layer >= kCount) return {};
  Engine* e = Engine::currentOrNull();
  return e && e->content() ? e->content()->layerName(layer) : Content::builtinLayers()[static_cast<std::size_t>(layer)];
}
// Sets one bit per known name: names on layers 3 and 5 give 8 + 32 = 40. Unknown names are left
// out without a warning, repeated ones change nothing, and an empty list gives 0.
int mask(std::initializer_list<std::string_view> names) {
  int m = 0;
  for (auto n : names)
    if (int l = nameToLayer(n); l >= 0) m |= 1 << l;
  return m;
}
}  // namespace Layers

}  // namespace aw
