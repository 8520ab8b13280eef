// The physics components' own operations and scene-data fields.
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/physics/collider_extent.h"
#include "engine/physics/physics_internal.h"
#include "platform/log.h"

namespace aw {

namespace {

// Looked up on each call and not kept, so a component acts on whichever engine is current at that
// moment.
PhysicsWorld& physics() { return Engine::current().system<PhysicsWorld>(); }
PhysicsWorld::Impl& world() { return physics().impl(); }

std::string describe(Vec3 v) {
  return "(" + shortNumber(v.x) + ", " + shortNumber(v.y) + ", " + shortNumber(v.z) + ")";
}

// Values from scene data or code that reach Bullet: a bad one is reported, naming the field, and
// refused (the old value stays). Sizes are 0 or more; every length and offset lies within the
// world's bounds, which also rules out NaN and infinity.
bool usableSize(const Component& c, const std::string& field, float v) {
  if (v >= 0 && math::withinWorld(v)) return true;
  Log::fieldError(c, field, "must be from 0 to 100000 (the world's bounds), found " + shortNumber(v));
  return false;
}
bool usableSize(const Component& c, const std::string& field, Vec3 v) {
  if (v.x >= 0 && v.y >= 0 && v.z >= 0 && math::withinWorld(v.x) && math::withinWorld(v.y) && math::withinWorld(v.z))
    return true;
  Log::fieldError(c, field, "every number must be from 0 to 100000 (the world's bounds), found " + describe(v));
  return false;
}
bool usableOffset(const Component& c, const std::string& field, Vec3 v) {
  if (math::withinWorld(v.x) && math::withinWorld(v.y) && math::withinWorld(v.z)) return true;
  Log::fieldError(c, field,
                  "every number must lie within the world's bounds (-100000 to 100000), found " + describe(v));
  return false;
}

// Half the diagonal of the shape's bounds in its object's space, scaled.
float reach(const Collider& c, Vec3 scale) {
  // Measured from the shape's centre, so the result holds for any rotation of the object. A box of
  // size (2, 2, 1) at scale 1 has half extents (1, 1, 0.5) and reaches 1.5; a capsule with radius
  // 0.5 and a straight part of 1 reaches 0.5 + 0.5 = 1.
  switch (c.shape()) {
    case Collider::Shape::Box: return boxHalfExtents(static_cast<const BoxCollider&>(c).size(), scale).length();
    case Collider::Shape::Sphere: return sphereRadius(static_cast<const SphereCollider&>(c), scale);
    case Collider::Shape::Capsule: {
      CapsuleExtent e = capsuleExtent(static_cast<const CapsuleCollider&>(c), scale);
      return e.radius + e.cylinder / 2;
    }
    case Collider::Shape::BoxSet: {
      float r = 0;
      // Distance to the box's centre plus its half diagonal: an upper bound that needs no look at
      // the box's own rotation. A box of size (2, 2, 1) centred at (3, 4, 0) gives 5 + 1.5 = 6.5.
      // An empty set gives 0.
      for (const BoxSetBox& b : static_cast<const BoxSetCollider&>(c).boxes())
        r = std::max(r, Vec3::scale(b.center, scale).length() + boxHalfExtents(b.size, scale).length());
      return r;
    }
  }
  return 0;
}

// A shape placed (with its object's world pose and scale) past the world's bounds never reaches
// Bullet, whose broadphase corrupts memory on such values.
bool insideWorld(const Component& c, Vec3 centre, float extent) {
  // Taking the magnitude first tests both sides of the world with one comparison: x = -99990 with
  // extent 20 gives 100010 and is refused.
  auto fits = [&](float x) { return math::withinWorld(std::fabs(x) + extent); };
  if (fits(centre.x) && fits(centre.y) && fits(centre.z)) return true;
  Log::error(c.typeName() + " on " + c.object().path() +
             ": reaches past the world's bounds (-100000 to 100000): centre " + describe(centre) + ", extent " +
             shortNumber(extent) + "; left out of the physics world");
  return false;
}

// Forces on a body: the mode says whether the mass scales it and whether it acts at once.
btScalar massScale(ForceMode m, const btRigidBody& b) {
  // Bullet divides a force by the mass, so the mass-independent modes multiply by it first. With
  // mass 4 the inverse mass is 0.25 and the scale 4: an acceleration of 8 becomes a force of 32,
  // which Bullet turns back into 8. An inverse mass of 0 has no mass to recover, and the scale
  // stays 1.
  bool independent = m == ForceMode::Acceleration || m == ForceMode::VelocityChange;
  return independent && b.getInvMass() > 0 ? 1 / b.getInvMass() : 1;
}
bool atOnce(ForceMode m) { return m == ForceMode::Impulse || m == ForceMode::VelocityChange; }

// A NaN or infinite value (a square root of a negative range, a division by zero) would poison
// the body and everything it touches; it is reported and dropped.
bool finite(const Rigidbody& rb, const char* what, Vec3 v) {
  if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
  Log::error("Rigidbody on " + rb.object().path() + ": " + what + " " + describe(v) + " is not a number; ignored");
  return false;
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Colliders

void Collider::onEnable() {
  const Transform& t = transform();
  // The bounds are tested with the pose and scale the object has now. A refused collider gets no
  // record, and its setters then only store their values, so correcting the size or centre does
  // not bring it in until it is enabled again.
  if (insideWorld(*this, t.transformPoint(center_), reach(*this, worldScale(t)))) physics().add(*this);
}

void Collider::onDisable() {
  // The record is missing when onEnable refused the collider, and then there is nothing to remove.
  if (record_) physics().remove(*this);
}

void Collider::setTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  if (!record_) return;
  // A solid collider of a body is a child of the body's compound shape, while a trigger is an
  // object of its own, so the flag cannot be flipped in place. The collider is taken out and
  // attached again, with the nearest body looked up anew.
  PhysicsWorld::Impl& w = world();
  w.detach(*record_);
  w.attach(*record_, w.nearestBody(object()));
}

void Collider::setCenter(Vec3 c) {
  if (!usableOffset(*this, "center", c)) return;
  center_ = c;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return record_ && record_->body ? record_->body->rigidbody : nullptr; }

void Collider::shapeChanged() {
  // Only marks the record dirty and lists it for the next sync, so several setters called in a row
  // share that one mark. Without a record there is nothing to mark: the stored values are read
  // when the collider is enabled.
  if (record_) world().reshapeLater(*record_);
}

void Collider::reflect(Reflect<Collider>& r) {
  // Bound to the setters and not to the fields, so values from scene data pass the same checks as
  // values from code.
  r.property("isTrigger", &Collider::setTrigger).property("center", &Collider::setCenter);
}

void BoxCollider::setSize(Vec3 s) {
  if (!usableSize(*this, "size", s)) return;
  size_ = s;
  shapeChanged();
}
void BoxCollider::reflect(Reflect<BoxCollider>& r) { r.property("size", &BoxCollider::setSize); }

void SphereCollider::setRadius(float radius) {
  if (!usableSize(*this, "radius", radius)) return;
  radius_ = radius;
  shapeChanged();
}
void SphereCollider::reflect(Reflect<SphereCollider>& r) { r.property("radius", &SphereCollider::setRadius); }

void CapsuleCollider::setRadius(float radius) {
  if (!usableSize(*this, "radius", radius)) return;
  radius_ = radius;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  if (!usableSize(*this, "height", h)) return;
  height_ = h;
  shapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::fieldError(*this, "direction", "must be 0 (x), 1 (y) or 2 (z), found " + std::to_string(axis));
    return;
  }
  direction_ = axis;
  shapeChanged();
}
void CapsuleCollider::reflect(Reflect<CapsuleCollider>& r) {
  r.property("radius", &CapsuleCollider::setRadius)
      .property("height", &CapsuleCollider::setHeight)
      .property("direction", &CapsuleCollider::setDirection);
}

void BoxSetBox::reflect(Reflect<BoxSetBox>& r) { AW_FIELDS(center, size, rotation); }

void BoxSetCollider::setBoxes(std::vector<BoxSetBox> boxes) {
  // All boxes are checked before any is stored, so one bad box refuses the whole list and the old
  // set stays. The message names the place, as in "boxes[2].size". An empty list passes and clears
  // the set.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    std::string field = "boxes[" + std::to_string(i) + "]";
    const Quat& q = boxes[i].rotation;
    if (!usableOffset(*this, field + ".center", boxes[i].center) || !usableSize(*this, field + ".size", boxes[i].size))
      return;
    // A rotation has no world bounds to be tested against, so its four numbers are checked for NaN
    // and infinity here. Its length is neither checked nor normalized.
    if (!(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))) {
      Log::fieldError(*this, field + ".rotation", "is not a number");
      return;
    }
  }
  boxes_ = std::move(boxes);
  shapeChanged();
}
void BoxSetCollider::reflect(Reflect<BoxSetCollider>& r) { r.property("boxes", &BoxSetCollider::setBoxes); }

// ------------------------------------------------------------------------------------------
// Bodies

void FieldTraits<RigidbodyConstraints>::read(ContentReader& r, RigidbodyConstraints& v) {
  using RC = RigidbodyConstraints;
  static const std::pair<const char*, RC> names[] = {
      {"None", RC::None},
      {"FreezePositionX", RC::FreezePositionX},
      {"FreezePositionY", RC::FreezePositionY},
      {"FreezePositionZ", RC::FreezePositionZ},
      {"FreezeRotationX", RC::FreezeRotationX},
      {"FreezeRotationY", RC::FreezeRotationY},
      {"FreezeRotationZ", RC::FreezeRotationZ},
      {"FreezePosition", RC::FreezePosition},
      {"FreezeRotation", RC::FreezeRotation},
      {"FreezeAll", RC::FreezeAll},
  };
  if (!r.expect(ContentReader::Kind::List)) return;
  // The list replaces the old value and does not add to it, so an empty list means no constraints.
  // Names are joined with |, which makes their order and repeats irrelevant; an unknown name adds
  // nothing.
  v = RC::None;
  for (std::size_t i = 0; i < r.size(); ++i)
    r.element(i, [&](ContentReader& e) {
      if (!e.expect(ContentReader::Kind::String)) return;
      for (auto& [name, value] : names)
        if (e.string() == name) {
          v = v | value;
          return;
        }
      e.error("unknown constraint '" + e.string() +
              "' (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, FreezeRotation, FreezeAll, None)");
    });
}

void Rigidbody::onEnable() {
  // The extent is 0 because a body has no size of its own; each collider tests its shape's reach
  // when it is enabled.
  if (insideWorld(*this, transform().position(), 0)) physics().add(*this);
}
void Rigidbody::onDisable() {
  if (record_) physics().remove(*this);
}

void Rigidbody::changed() {
  // For settings that need the Bullet body rebuilt, which waits for the next sync: mass and the
  // kinematic flag. Drag, gravity and constraints are applied to the existing body at once and do
  // not come through here.
  if (record_) world().rebuildLater(*record_);
}

void Rigidbody::setMass(float kg) {
  // The comparison turns away zero, negatives and NaN, and isfinite turns away infinity. Zero
  // matters because Bullet takes a body without mass for a static one.
  if (!(kg > 0) || !std::isfinite(kg)) {
    Log::fieldError(*this, "mass", "must be above 0, found " + shortNumber(kg) + "; kept " + shortNumber(mass_));
    return;
  }
  mass_ = kg;
  changed();
}
void Rigidbody::setDrag(float d) {
  // Negative drag becomes 0 without a report. The order of the arguments matters: a comparison
  // with NaN is false, so std::max returns its first argument and NaN becomes 0 too.
  drag_ = std::max(0.0f, d);
  if (record_) PhysicsWorld::Impl::applyDampingAndFactors(*record_);
}
void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = std::max(0.0f, d);
  if (record_) PhysicsWorld::Impl::applyDampingAndFactors(*record_);
}
void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  if (record_) {
    world().applyGravity(*record_);
    // Bullet does not move a sleeping body, so without this a resting one would go on hanging or
    // lying as it was after the switch.
    record_->body->activate(true);
  }
}
void Rigidbody::setKinematic(bool on) {
  // Setting the same value again must not cost a rebuild of the body.
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  changed();
}
void Rigidbody::setConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (record_) PhysicsWorld::Impl::applyDampingAndFactors(*record_);
}
bool Rigidbody::freezeRotation() const {
  // The whole mask has to be set: a body with only some of the FreezeRotation bits answers false.
  return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}
void Rigidbody::setFreezeRotation(bool on) {
  // Switching off clears every FreezeRotation bit, including one set singly through
  // setConstraints; the position bits stay as they are.
  setConstraints(on ? constraints_ | RigidbodyConstraints::FreezeRotation
                    : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

Vec3 Rigidbody::velocity() const { return record_ ? fromBt(record_->body->getLinearVelocity()) : Vec3{}; }
void Rigidbody::setVelocity(Vec3 v) {
  // Without a record the velocity is dropped, not kept for later, so one set before the body is
  // enabled has no effect.
  if (!record_ || !finite(*this, "velocity", v)) return;
  record_->body->setLinearVelocity(toBt(v));
  record_->body->activate(true);
}
void PhysicsWorld::walk(Rigidbody& rb, Vec3 v) {
  if (!rb.record_ || !finite(rb, "velocity", v)) return;
  btRigidBody& body = *rb.record_->body;
  body.setLinearVelocity(toBt(v));
  // Unlike setVelocity, this wakes the body only for horizontal motion. A velocity of (0, -1, 0)
  // is stored but wakes nothing, so a walker standing still can fall asleep even when this is
  // called every step.
  if (v.x != 0 || v.z != 0) body.activate(true);
}
Vec3 Rigidbody::angularVelocity() const { return record_ ? fromBt(record_->body->getAngularVelocity()) : Vec3{}; }
void Rigidbody::setAngularVelocity(Vec3 w) {
  if (!record_ || !finite(*this, "angular velocity", w)) return;
  record_->body->setAngularVelocity(toBt(w));
  record_->body->activate(true);
}

Vec3 Rigidbody::position() const {
  if (!record_) return transform().position();
  // Bullet's body frame is the object's pose times `principal`, so the inverse leads back to the
  // object. With a principal offset of (0, 1, 0) and no rotation, a body at (5, 1, 0) belongs to
  // an object at (5, 0, 0).
  return fromBt((record_->body->getWorldTransform() * record_->principal.inverse()).getOrigin());
}
Quat Rigidbody::rotation() const {
  if (!record_) return transform().rotation();
  return fromBt((record_->body->getWorldTransform() * record_->principal.inverse()).getRotation());
}
void Rigidbody::movePosition(Vec3 p) {
  if (!record_ || !finite(*this, "move to", p)) return;
  // Only a request: the body is listed as changed and position() does not answer with the new
  // place yet. A second call before the request is used replaces the first. Position and rotation
  // are held apart, so either can be asked for alone.
  record_->movePosition = p;
  world().changed(*record_);
}
void Rigidbody::moveRotation(Quat q) {
  if (!record_) return;
  record_->moveRotation = q.normalized();
  world().changed(*record_);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  // Acting at the centre of mass leaves an arm of zero, so the force causes no spin. NaN and
  // kinematic bodies are dealt with in addForceAtPosition.
  if (record_) addForceAtPosition(force, fromBt(record_->body->getCenterOfMassPosition()), mode);
}
void Rigidbody::addRelativeForce(Vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

void Rigidbody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  if (!record_ || isKinematic_ || !finite(*this, "force", force) || !finite(*this, "force position", worldPoint))
    return;
  btRigidBody& b = *record_->body;
  btVector3 f = toBt(force) * massScale(mode, b);
  // Bullet wants the point relative to the centre of mass, in world axes. A force of (0, 10, 0)
  // applied 2 along x gives a torque of (0, 0, 20).
  btVector3 arm = toBt(worldPoint) - b.getCenterOfMassPosition();
  // An impulse changes the velocity now, while a force is summed up and acts over the next step.
  if (atOnce(mode))
    b.applyImpulse(f, arm);
  else
    b.applyForce(f, arm);
  b.activate(true);
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
  if (!record_ || isKinematic_ || !finite(*this, "torque", torque)) return;
  btRigidBody& b = *record_->body;
  btVector3 t = toBt(torque);
  // Mass-independent modes scale by the inertia, as the linear ones scale by the mass.
  bool independent = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  const btMatrix3x3& inverseInertia = b.getInvInertiaTensorWorld();
  // Inverting the inverse tensor gives the inertia. With 0.5 on an axis, a torque of 3 becomes 6,
  // and Bullet's own multiplication by 0.5 makes it 3 again. A determinant of 0, as when an axis
  // cannot turn, has no inverse, and the torque then stays unscaled.
  if (independent && inverseInertia.determinant() != 0) t = inverseInertia.inverse() * t;
  if (atOnce(mode))
    b.applyTorqueImpulse(t);
  else
    b.applyTorque(t);
  b.activate(true);
}

void Rigidbody::reflect(Reflect<Rigidbody>& r) {
  // `constraints` replaces the whole set while `freezeRotation` changes only its own bits, so when
  // both are given the result depends on which is applied last.
  r.property("mass", &Rigidbody::setMass)
      .property("drag", &Rigidbody::setDrag)
      .property("angularDrag", &Rigidbody::setAngularDrag)
      .property("useGravity", &Rigidbody::setUseGravity)
      .property("isKinematic", &Rigidbody::setKinematic)
      .property("constraints", &Rigidbody::setConstraints)
      .property("freezeRotation", &Rigidbody::setFreezeRotation)
      .range("mass", Range::between(kMinMass, kMaxMass))
      .range("drag", Range::between(0, 1000))
      .range("angularDrag", Range::between(0, 1000));
}

// ------------------------------------------------------------------------------------------
// The spring

void SpringJoint::onEnable() {
  // The joint's values are plain fields without setters, so they are checked here, when it is
  // enabled. Strengths are not lengths, so they need only be finite and not negative.
  auto strength = [&](const char* field, float v) {
    if (v >= 0 && std::isfinite(v)) return true;
    Log::fieldError(*this, field, "must be 0 or more, found " + shortNumber(v));
    return false;
  };
  // The chain stops at the first bad field, so one is reported at a time, and the joint then stays
  // out of the physics world.
  bool ok = strength("spring", spring) && strength("damper", damper) && usableSize(*this, "maxDistance", maxDistance) &&
            usableOffset(*this, "anchor", anchor) && usableOffset(*this, "targetPosition", targetPosition);
  if (ok) physics().add(*this);
}
void SpringJoint::onDisable() {
  if (record_) physics().remove(*this);
}

void SpringJoint::reflect(Reflect<SpringJoint>& r) { AW_FIELDS(spring, damper, maxDistance, anchor, targetPosition); }

}  // namespace aw
