// Scene objects, transforms, components and behaviours.
#include <algorithm>

#include "engine/engine.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/trace.h"

namespace aw {

namespace {
// Last version given to a transform. All transforms share the counter, so of two touches the later
// one has the higher number.
std::uint64_t gTransformVersion = 0;

// Out of line, so that a touch of a transform already listed stays a few instructions.
[[gnu::noinline]] void list(Transform& t) { Engine::current().transformChanged(t); }
}  // namespace

// ------------------------------------------------------------------------------------------
// Transform

void Transform::touch() {
  version_ = ++gTransformVersion;
  if (!listed_) list(*this);
}

// Takes the highest version from here to the root, so a move of an ancestor shows although only
// the ancestor was touched: own 3, parent 8 gives 8.
std::uint64_t Transform::version() const {
  std::uint64_t v = version_;
  for (const Transform* t = parent_; t; t = t->parent_) v = std::max(v, t->version_);
  return v;
}

// True tells the setter to leave the old value in place. Positions and scales share one report
// flag, so after a refused position a refused scale is silent.
bool Transform::refusedOutsideWorld(const char* what, Vec3 v) {
  if (math::withinWorld(v)) return false;
  if (!std::exchange(outsideReported_, true))
    Log::error("Transform on " + owner_.path() + ": " + what + " (" + shortNumber(v.x) + ", " + shortNumber(v.y) +
               ", " + shortNumber(v.z) +
               ") lies outside the world's bounds (-100000 to 100000); refused (reported once)");
  return true;
}

void Transform::setLocalPosition(Vec3 p) {
  if (refusedOutsideWorld("local position", p)) return;
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  touch();
}
void Transform::setLocalScale(Vec3 s) {
  if (refusedOutsideWorld("local scale", s)) return;
  localScale_ = s;
  touch();
}

// Scales, rotates and moves the point into the parent's space, then repeats up to the root.
// Unrotated at (5, 0, 0) with scale 2 and no parent, (1, 0, 0) becomes (7, 0, 0).
Vec3 Transform::transformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + localRotation_ * Vec3::scale(localScale_, local);
  return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint from the root downwards: in that example 7 - 5 = 2, then 2 / 2 = 1. An
// axis of scale 0 cannot be undone and gives 0 instead of infinity or NaN.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec3 v = localRotation_.inverse() * (p - localPosition_);
  auto div = [](float a, float s) { return s == 0 ? 0.0f : a / s; };
  return {div(v.x, localScale_.x), div(v.y, localScale_.y), div(v.z, localScale_.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
// The bounds check in setLocalPosition sees the converted local value, not p.
void Transform::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
void Transform::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }
// Multiplies axis by axis and ignores rotations, so it is only approximate below a rotated parent
// with uneven scale.
Vec3 Transform::lossyScale() const { return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_; }
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void Transform::lookAt(Vec3 worldPoint, Vec3 worldUp) {
  Vec3 d = worldPoint - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays.
  if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, worldUp));
}

void Transform::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::rotate(Vec3 e, Space space) {
  if (space == Space::Self)
    setLocalRotation(localRotation_ * Quat::euler(e));
  else
    setRotation(Quat::euler(e) * rotation());
}

// Turns the offset from the point, then the object by the same angle: at (1, 0, 0), 180 degrees
// about the y axis through the origin leads to (-1, 0, 0).
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

// A transform counts as its own child here, which also makes setParent refuse to parent it to
// itself.
bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this)) {
    Log::error("setParent: " + owner_.path() + " cannot become a child of its own descendant " + parent->owner_.path());
    return;
  }
  // Read before the links change, because all three are worked out through parent_.
  Vec3 p = position(), s = lossyScale();
  Quat q = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    setPosition(p);
    setRotation(q);
    // World scale 4 under a parent of scale 2 becomes local 2. Where the parent's scale is 0 the
    // world scale is taken as it is, to avoid dividing by zero.
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    setLocalScale({div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z)});
  }
  // Needed even when the local values stay: leaving a parent of version 9 for one of version 2
  // could otherwise make version() fall, and the move would go unnoticed.
  touch();
  if (owner_.inWorld_ && !owner_.destroyRequested_) Engine::current().activeChanged(owner_, false);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Descends one name per step and takes the first child that matches, without going back to try a
// later one of the same name. An empty path gives this transform, a missing name null.
Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty() && t) {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // Without the npos case, slash + 1 would wrap to 0 and the last name would be looked up again
    // forever.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->owner_.name() == head) {
        next = c;
        break;
      }
    t = next;
  }
  return const_cast<Transform*>(t);
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// ------------------------------------------------------------------------------------------
// SceneObject

SceneObject::SceneObject() = default;
SceneObject::~SceneObject() = default;

// The object's own flag is stored in any case; the engine hears of it only for an object in the
// world that is not being destroyed.
void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  if (inWorld_ && !destroyRequested_) Engine::current().activeChanged(*this, true);
}

void SceneObject::setLayer(int layer) {
  if (layer_ == layer) return;
  layer_ = layer;
  if (!transform_.listed_) list(transform_);  // its colliders take the new layer
}

SceneObject* SceneObject::parent() const { return transform_.parent_ ? &transform_.parent_->owner_ : nullptr; }

std::string SceneObject::path() const {
  std::string p = name_;
  for (const SceneObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
  return p;
}

// Only the root's flag counts; one set on a child has no effect while it has a parent.
bool SceneObject::persistent() const { return const_cast<Transform&>(transform_).root().owner_.persistent_; }

Component* SceneObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  std::unique_ptr<Component> c = type.create();
  Component* raw = c.get();
  attach(std::move(c), &type);
  return raw;
}

// The object owns the component from here on. Its back pointer and type are set before the engine
// is told, so the engine gets a component that is ready to use.
void SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
  c->object_ = this;
  c->type_ = type;
  components_.push_back(std::move(c));
  Engine::current().componentAttached(*this, *components_.back());
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->type_ && c->type_->isA(type)) return c.get();
  return nullptr;
}

Component* SceneObject::getComponent(std::string_view typeName) const {
  const TypeInfo* type = TypeRegistry::global().find(typeName);
  return type ? getComponent(*type) : nullptr;
}

// False if the component has no type or the type no such operation; otherwise the result of
// callOperation.
bool Component::call(std::string_view operation, const Value& arg) {
  const OperationInfo* op = type_ ? type_->operation(operation) : nullptr;
  return op && callOperation(*type_, *op, this, arg);
}

void SceneObject::sendMessage(std::string_view operation, const Value& arg) {
  // By index: an operation may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->call(operation, arg);
}

// Parents come before their children. False from f ends the whole walk, while an inactive object
// only cuts off its own branch and returns true, so its siblings are still visited.
bool SceneObject::visit(bool includeInactive, const std::function<bool(const SceneObject&)>& f) const {
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!f(*this)) return false;
  for (Transform* c : transform_.children_)
    if (!c->owner_.visit(includeInactive, f)) return false;
  return true;
}

// ------------------------------------------------------------------------------------------
// Component and Behaviour

std::string Component::typeName() const { return type_ ? type_->name : std::string("component"); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_) Engine::current().enabledChanged(*this);
}

// Reads live_, which setEnabled does not change itself, instead of combining enabled_ with the
// object's state.
bool Component::isActiveAndEnabled() const { return live_; }

RoutineHandle Behaviour::startRoutine(Routine routine) {
  if (!routine) return {};
  if (!object().activeInHierarchy()) {
    Log::warning("cannot start a routine on " + object().path() + ": the object is inactive");
    return {};
  }
  // release() hands the routine over to the scheduler, so it must come after the checks that can
  // still turn the start down.
  return Engine::current().routines().start(*this, routine.release(), {});
}

// The name, the argument and the object's state are checked before make, so a refused start
// creates no routine.
RoutineHandle Behaviour::startRoutine(std::string_view name, const Value& arg) {
  const RoutineInfo* info = typeInfo() ? typeInfo()->routine(name) : nullptr;
  if (!info) {
    Log::warning(typeName() + " on " + object().path() + " has no routine '" + std::string(name) + "'");
    return {};
  }
  Value converted;
  if (!convertValue(arg, info->arg, converted)) {
    Log::error("routine " + typeName() + "." + std::string(name) + " takes " + valueKindName(info->arg) + ", not " +
               valueKindName(kindOf(arg)));
    return {};
  }
  if (!object().activeInHierarchy()) {
    Log::warning("cannot start routine '" + std::string(name) + "' on " + object().path() + ": the object is inactive");
    return {};
  }
  Trace::event("routine", {{"object", object().path()}, {"type", typeName()}, {"name", name}});
  Routine r = info->make(static_cast<Component*>(this), converted);
  if (!r) return {};
  return Engine::current().routines().start(*this, r.release(), std::string(name));
}

void Behaviour::stopRoutine(RoutineHandle handle) { Engine::current().routines().stop(handle); }
void Behaviour::stopRoutine(std::string_view name) { Engine::current().routines().stop(*this, name); }
void Behaviour::stopAllRoutines() { Engine::current().routines().stopAll(*this); }
bool Behaviour::isRunning(RoutineHandle handle) const { return Engine::current().routines().running(handle); }

void Behaviour::invoke(std::string_view operation, float delaySeconds) {
  Engine::current().routines().invoke(*this, operation, delaySeconds);
}
// An empty name is ignored because the scheduler would take it as all calls; the overload without
// a name asks for exactly that.
void Behaviour::cancelInvoke(std::string_view operation) {
  if (!operation.empty()) Engine::current().routines().cancelInvoke(*this, operation);
}
void Behaviour::cancelInvoke() { Engine::current().routines().cancelInvoke(*this, {}); }
bool Behaviour::isInvoking(std::string_view operation) const {
  return Engine::current().routines().invoking(*this, operation);
}

}  // namespace aw
