// Scene objects, their transforms and components, behaviours and the scene services.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/handle.h"
#include "platform/maths.h"
#include "platform/routines.h"
#include "platform/value.h"

namespace aw {

class SceneObject;
class Component;
class Content;
struct ObjectSource;
struct TypeInfo;
struct Template;
template <class T>
class Reflect;

// The registered type information of a C++ class, null until it is registered.
template <class T>
struct TypeSlot {
  static inline const TypeInfo* info = nullptr;
};

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  void setForward(Vec3 f) { setRotation(Quat::lookRotation(f)); }

  void lookAt(Vec3 worldPoint, Vec3 worldUp = Vec3::up());
  void lookAt(const Transform& target, Vec3 worldUp = Vec3::up()) { lookAt(target.position(), worldUp); }
  void translate(Vec3 delta, Space space = Space::Self);
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void rotateAround(Vec3 point, Vec3 axis, float degrees);

  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  Transform* parent() const { return parent_; }
  // Keeps the world placement when `worldPositionStays`, otherwise keeps the local values.
  void setParent(Transform* parent, bool worldPositionStays = true);
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform& child(std::size_t i) const { return *children_[i]; }
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'; inactive children count.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& other) const;
  int siblingIndex() const;

  // Bumped on every change of this transform or of an ancestor; lets services resync lazily.
  std::uint64_t version() const;

 private:
  friend class SceneObject;
  friend class Engine;
  void touch();
  // A local position or scale from code past the world's bounds is refused, reported once.
  bool refusedOutsideWorld(const char* what, Vec3 v);

  SceneObject& owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 1;
  bool listed_ = false;  // in the engine's list of changed transforms
  bool outsideReported_ = false;
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Lifetime& lifetime() { return lifetime_; }
  const TypeInfo* typeInfo() const { return type_; }
  std::string typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and its object active in the scene.
  bool isActiveAndEnabled() const;

  template <class T>
  T* getComponent() const;

  // Calls this component's operation by name, as action lists and messages do; false when the
  // type has no operation of that name (a mismatched argument is logged and also false).
  bool call(std::string_view operation, const Value& arg = {});

  // The life-cycle moments of every component, in their order (see docs/architecture.md).
  virtual void awake() {}      // its object first became active in the scene
  virtual void onEnable() {}   // became enabled with its object active in the scene
  virtual void onDisable() {}  // stopped being so
  virtual void onDestroy() {}
  // Checks its scene data once every object of its file is built and every field set, whether
  // or not it starts enabled (templates too); errors it logs are errors of that file.
  virtual void validate() {}

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Lifetime lifetime_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
};

class Collider;
struct Collision;

// Base of every game class. The virtual moments are called by the engine as described in
// docs/architecture.md; the routine, scheduled-call and message helpers are the game's API.
class Behaviour : public Component {
 public:
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onPointerDown() {}
  // The pointer went up after pressing this object's collider, wherever it is now.
  virtual void onPointerUp() {}
  virtual void onPreRender() {}
  virtual void onPostRender() {}
  virtual void onGUI() {}
  virtual void onApplicationQuit() {}

  // Timed routines. Starting on an inactive object logs a warning and starts nothing.
  RoutineHandle startRoutine(Routine routine);
  RoutineHandle startRoutine(std::string_view name, const Value& arg = {});
  // The same for action lists, which start a routine of no argument by its name.
  void StartRoutine(std::string_view name) { startRoutine(name); }
  void stopRoutine(RoutineHandle handle);
  void stopRoutine(std::string_view name);
  void stopAllRoutines();
  bool isRunning(RoutineHandle handle) const;

  // Scheduled calls of this behaviour's own operations, in game seconds.
  void invoke(std::string_view operation, float delaySeconds);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;

  bool started() const { return started_; }

 private:
  friend class Engine;
  bool started_ = false;
};

// dynamic_cast<T*> of a component, asked of the language once per class: a small table per T
// remembers the answer for each class it has seen.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    struct Seen {
      const std::type_info* type = nullptr;
      bool is = false;
    };
    constexpr std::size_t kSize = 64;
    static thread_local Seen seen[kSize];
    const std::type_info& type = typeid(*c);
    std::size_t i = (reinterpret_cast<std::uintptr_t>(&type) >> 3) * 0x9E3779B97F4A7C15ULL >> 58;
    for (std::size_t probe = 0; probe < kSize; ++probe, i = (i + 1) % kSize) {
      Seen& s = seen[i];
      if (!s.type) s = {&type, dynamic_cast<T*>(c) != nullptr};
      if (s.type == &type) return s.is ? static_cast<T*>(c) : nullptr;
    }
    return dynamic_cast<T*>(c);  // more classes than the table holds
  } else {
    return dynamic_cast<T*>(c);
  }
}

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const;
  // "Root/Child/Grandchild", used in traces and error messages.
  std::string path() const;

  Lifetime& lifetime() { return lifetime_; }
  bool destroyRequested() const { return destroyRequested_; }
  bool persistent() const;

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), typeInfoOf<T>());
    return ref;
  }
  // Adds a component of a registered type by its type information (used by the loader).
  Component* addComponent(const TypeInfo& type);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visit(includeInactive, [&](const SceneObject& o) {
      found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const SceneObject& o) {
      for (T* t : o.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent())
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  // The first component of the registered type of that name (or of a type below it), or null.
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named operation on every component of this object that has one.
  void sendMessage(std::string_view operation, const Value& arg = {});

  // The operations action lists can call on a scene object itself ("SetActive").
  static void reflect(Reflect<SceneObject>& r);

 private:
  friend class Engine;
  friend class Transform;
  friend class Content;
  SceneObject();
  void attach(std::unique_ptr<Component> c, const TypeInfo* type);
  template <class T>
  static const TypeInfo* typeInfoOf() {
    return TypeSlot<T>::info;
  }
  // Calls f on this object and its descendants until f returns false.
  bool visit(bool includeInactive, const std::function<bool(const SceneObject&)>& f) const;
  void refreshActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  bool inWorld_ = false;  // false while the loader is still building it
  bool persistent_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  Lifetime lifetime_;
  std::shared_ptr<const ObjectSource> source_;  // the content it was built from, for copies
};

inline Transform& Component::transform() const { return object_->transform(); }
template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

// The first component of type T on a referenced object, which may be empty.
template <class T>
T* componentOf(const Ref<SceneObject>& object) {
  SceneObject* o = object.get();
  return o ? o->getComponent<T>() : nullptr;
}
// Switches a referenced object on or off; nothing when the reference is empty.
inline void setActive(const Ref<SceneObject>& object, bool on) {
  if (SceneObject* o = object.get()) o->setActive(on);
}

// Scene services: finding, copying templates, destroying, loading scenes.
namespace Scene {
// A new empty object at the scene root, active.
SceneObject& create(std::string name);
// Active objects only; the first in creation order.
SceneObject* find(std::string_view name);
// The first component of type T on the active object of that name, or null.
template <class T>
T* findComponentOn(std::string_view objectName) {
  SceneObject* o = find(objectName);
  return o ? o->getComponent<T>() : nullptr;
}
SceneObject* findWithTag(std::string_view tag);
std::vector<SceneObject*> findAllWithTag(std::string_view tag);

// Visits every object of the scene, active or not, in creation order.
void forEachObject(const std::function<void(SceneObject&)>& f);
// The first component of the type on an active object, in creation order.
template <class T>
T* findComponent() {
  T* found = nullptr;
  forEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy()) found = o.getComponent<T>();
  });
  return found;
}

// Copies a template into the scene; traced as "instantiate".
SceneObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation);
SceneObject* instantiate(const Template& tmpl, Transform* parent);
// Copies a live object as its content authored it (its subtree and components with their scene
// data, not their run-time state): references inside the subtree point into the copy, others to
// the objects they name now. Null, with a warning, for an object not built from content.
SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation);
SceneObject* instantiate(const SceneObject& original, Transform* parent);
const Template* findTemplate(std::string_view name);

// Destroyed at the end of the frame, or after `delaySeconds` of game time.
void destroy(SceneObject& object, float delaySeconds = 0);
void destroy(Component& component, float delaySeconds = 0);
// Keeps a root object alive across scene loads.
void keepAcrossLoads(SceneObject& object);

// Loads by build index at the end of the frame.
void load(int buildIndex);
int buildIndex();
int sceneCount();
}  // namespace Scene

namespace Layers {
inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kIgnoreWallClipping = 3;
// -1 for an unknown name.
int nameToLayer(std::string_view name);
std::string layerToName(int layer);
int mask(std::initializer_list<std::string_view> names);
inline constexpr int kAll = ~0;
// Every layer but the ignore-ray-cast one: the default mask of queries.
inline constexpr int kDefaultQueryMask = ~(1 << kIgnoreRaycast);
}  // namespace Layers

}  // namespace aw
