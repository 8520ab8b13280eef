#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/physics/collider_extent.h"
#include "engine/physics/physics_internal.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/rendering.h"

namespace aw {

namespace {

// Contacts closer than this count as touching (the usual contact offset of game engines).
constexpr btScalar kContactOffset = 0.01f;

// A quaternion and its negative are the same rotation, so the dot product of two equal ones is 1
// or -1, hence the inner fabs. The tolerance lets rounding pass, so that a solid carried along by
// its body does not make the body rebuild.
bool samePose(const btTransform& a, const btTransform& b) {
  constexpr btScalar kEps = 1e-5f;
  return (a.getOrigin() - b.getOrigin()).length2() < kEps * kEps &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < kEps;
}

// Equal to the bit, so that -0 and 0 differ as they do to whoever reads them.
template <class T>
bool sameBits(const T& a, const T& b) {
  // A NaN equals itself here when its bits match. T must have no padding, since memcmp would
  // compare that too.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The same pose to the bit, as a test of it would see it.
bool identicalPose(const btTransform& a, const btTransform& b) {
  // Element by element, because each btVector3 carries a fourth float that is no part of the pose.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!sameBits(a.getBasis()[i][j], b.getBasis()[i][j])) return false;
  for (int i = 0; i < 3; ++i)
    if (!sameBits(a.getOrigin()[i], b.getOrigin()[i])) return false;
  return true;
}

// The pose holds only a rotation and an origin; scale goes into the shape's dimensions in
// rebuildShape().
btTransform colliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center())));
}

// A box shape whose collision margin stays inside thin boxes.
std::unique_ptr<btCollisionShape> boxShape(Vec3 halfExtents) {
  // The margin is capped at half the smallest half extent: 0.02 allows at most 0.01. The floor of
  // 0.0001 keeps a box with no thickness from getting a margin of zero.
  auto box = std::make_unique<btBoxShape>(toBt(halfExtents));
  float smallest = std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  box->setMargin(std::min(box->getMargin(), std::max(smallest * 0.5f, 1e-4f)));
  return box;
}

// The behaviours of the collider's object, then those of its body's object.
template <class F>
void forRecipients(Collider& c, F&& f) {
  SceneObject& own = c.object();
  Rigidbody* rb = c.attachedRigidbody();
  // Looked up and held by a Ref before any callback runs, since the callbacks on the collider's
  // own object may destroy the body's object or detach the collider. It stays null when both are
  // one object, which would otherwise be told twice.
  Ref<SceneObject> bodyObject = rb && &rb->object() != &own ? &rb->object() : nullptr;
  forLiveBehaviours(own, f);
  if (bodyObject) forLiveBehaviours(*bodyObject, f);
}

}  // namespace

// Bullet multiplies velocity by (1 - damping)^dt in a step, so this value makes that factor 1 / (1
// + drag * dt). With a step of 0.02 and a drag of 1 the damping is about 0.628, and each step
// divides the velocity by 1.02. It holds only for steps of kFixedStep.
btScalar dampingFromDrag(float drag) {
  if (drag <= 0) return 0;
  double dt = Clock::kFixedStep;
  return static_cast<btScalar>(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt));
}

// ------------------------------------------------------------------------------------------
// Records

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // A filter callback replaces Bullet's own test of groups and masks, so that test is made here,
  // and both sides must agree.
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
      !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  BodyRecord* b0 = impl->bodyOf(o0);
  if (b0 && b0 == impl->bodyOf(o1)) return false;  // the parts of one body never touch each other
  return !impl->ignored(impl->layerOf(o0), impl->layerOf(o1));
}

PhysicsWorld::Impl::Impl() {
  filter.impl = this;
  broadphase.impl = this;
  triggerPhase.impl = this;
  triggerPhase.m_deferedcollide = true;  // it never pairs, so it never walks its trees for pairs
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(toBt(gravity));
  world.setForceUpdateAllAabbs(false);  // sleeping bodies keep their bounds
}

PhysicsWorld::Impl::~Impl() {
  // Vehicles and joints refer to bodies, so they leave before the bodies do. All must be out
  // before the members are destroyed, since the world only points at what the records own.
  for (auto& v : vehicles) takeOut(*v);
  for (auto& j : joints)
    if (j->inWorld) world.removeConstraint(j->constraint.get());
  for (auto& b : bodies)
    if (b->inWorld) world.removeRigidBody(b->body.get());
  for (auto& r : colliders) removeObject(*r);
}

// Finds the collider behind a contact. On a body, childIndex picks the solid, which relies on
// solids and the compound's children having the same order. With an index out of range, such as
// -1, a body with a single solid still gives that one; otherwise the result is null and
// collectTouches() drops the point.
ColliderRecord* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == static_cast<int>(OwnerKind::Collider))
    return static_cast<ColliderRecord*>(o->getUserPointer());
  auto* b = static_cast<BodyRecord*>(o->getUserPointer());
  if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
    return b->solids[static_cast<std::size_t>(childIndex)];
  return b->solids.size() == 1 ? b->solids.front() : nullptr;
}

// Null for a collider that belongs to no body.
BodyRecord* PhysicsWorld::Impl::bodyOf(const btCollisionObject* o) const {
  if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) return static_cast<BodyRecord*>(o->getUserPointer());
  return static_cast<ColliderRecord*>(o->getUserPointer())->body;
}

int PhysicsWorld::Impl::layerOf(const btCollisionObject* o) const {
  if (o->getUserIndex() == static_cast<int>(OwnerKind::Body))
    return static_cast<BodyRecord*>(o->getUserPointer())->layer;
  return static_cast<ColliderRecord*>(o->getUserPointer())->layer;
}

// Walks up from the object itself. A Rigidbody without a record is not in the physics world, so
// the search passes it and goes on to the next one above.
BodyRecord* PhysicsWorld::Impl::nearestBody(const SceneObject& o) const {
  for (const SceneObject* s = &o; s; s = s->parent())
    for (const auto& c : s->components())
      if (auto* rb = componentAs<Rigidbody>(c.get()); rb && rb->record_) return rb->record_;
  return nullptr;
}

// The listed flag keeps a record in the queue once, however often it changes before the next sync.
void PhysicsWorld::Impl::changed(ColliderRecord& r) {
  if (!std::exchange(r.listed, true)) changedColliders.push_back(&r);
}

void PhysicsWorld::Impl::changed(BodyRecord& b) {
  if (!std::exchange(b.listed, true)) changedBodies.push_back(&b);
}

// Must run before the record is freed, as both lists hold plain pointers to it.
void PhysicsWorld::Impl::forget(ColliderRecord& r) {
  if (r.listed) std::erase(changedColliders, &r);
  std::erase(wokenStatics, &r);
}

void PhysicsWorld::Impl::forget(BodyRecord& b) {
  if (b.listed) std::erase(changedBodies, &b);
}

// Every collider and body under a changed transform may have moved or changed layer.
void PhysicsWorld::Impl::takeChangedTransforms() {
  Engine::current().takeChangedTransforms(changedTransforms);
  auto visit = [this](auto& self, const SceneObject& o) -> void {
    if (!o.activeInHierarchy()) return;  // nothing under it is in the world
    for (const auto& c : o.components()) {
      if (auto* col = componentAs<Collider>(c.get()); col && col->record_)
        changed(*col->record_);
      else if (auto* rb = componentAs<Rigidbody>(c.get()); rb && rb->record_)
        changed(*rb->record_);
    }
    for (const Transform* child : o.transform().children()) self(self, child->object());
  };
  // A child listed beside its parent is visited twice, which the listed flags make harmless.
  for (const Transform* t : changedTransforms) visit(visit, t->object());
}

// Statics placed or moved since the step before were awake for this one; back to sleep.
void PhysicsWorld::Impl::sleepStatics() {
  // A collider that joined a body since it was woken is skipped, as placeObject() sets its
  // activation anew.
  for (ColliderRecord* r : wokenStatics)
    if (r->object && !r->body) r->object->forceActivationState(ISLAND_SLEEPING);
  wokenStatics.clear();
}

void PhysicsWorld::Impl::removeObject(ColliderRecord& r) {
  btCollisionObject* o = r.object.get();
  if (!o || !o->getBroadphaseHandle()) return;
  ++shapeGeneration;
  untrack(r.rayLeaf);
  unindex(r);
  btCollisionWorld& home = worldOf(*o);
  if (o->getWorldArrayIndex() >= 0) {
    home.removeCollisionObject(o);
    return;
  }
  btBroadphaseInterface& phase = *home.getBroadphase();
  phase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
  phase.destroyProxy(o->getBroadphaseHandle(), &dispatcher);
  o->setBroadphaseHandle(nullptr);
}

// Static objects live in the broadphase only: Bullet's passes over its objects (bounds, islands,
// kinematic states) never visit them, while contacts and queries find them there.
void PhysicsWorld::Impl::addStatic(btCollisionObject& o) {
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  btCollisionWorld& home = worldOf(o);
  o.setBroadphaseHandle(home.getBroadphase()->createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o,
                                                          kGroupStatic, kGroupBody, &dispatcher));
  home.updateSingleAabb(&o);  // with the contact margin, as Bullet bounds its own objects
}

// Sets which body the collider belongs to and queues the work; Bullet sees the change at the next
// sync. Solids join the body's compound, while a trigger or bodiless collider gets an object from
// placeObject().
void PhysicsWorld::Impl::attach(ColliderRecord& r, BodyRecord* body) {
  r.body = body;
  if (r.solidChild()) {
    body->solids.push_back(&r);
    rebuildLater(*body);
  }
  reshapeLater(r);
}

void PhysicsWorld::Impl::detach(ColliderRecord& r) {
  if (BodyRecord* b = r.body) {
    // The compound points at the shape without owning it, so the child must leave at once. Bullet
    // fills the gap with its last child, so the children match solids again only after the rebuild
    // queued here.
    if (std::erase(b->solids, &r) && b->compound) b->compound->removeChildShape(r.shape.get());
    rebuildLater(*b);
  }
  // Before r.body is cleared, so that unindex() does not count a body's collider as a changed
  // static.
  removeObject(r);
  r.body = nullptr;
  reshapeLater(r);
}

void PhysicsWorld::Impl::reattachSubtree(SceneObject& root) {
  for (Collider* c : root.getComponentsInChildren<Collider>(true)) {
    if (!c->record_) continue;
    BodyRecord* body = nearestBody(c->object());
    // Colliders below a nested body still find that one first and are left alone.
    if (body == c->record_->body) continue;
    detach(*c->record_);
    attach(*c->record_, body);
  }
}

// ------------------------------------------------------------------------------------------
// Keeping Bullet in step

void PhysicsWorld::Impl::rebuildShape(ColliderRecord& r) {
  // The old shape is freed when r.shape is assigned below, so the compound must let go of it
  // first. The rebuild queued at the end adds the new one.
  if (r.body && r.body->compound) r.body->compound->removeChildShape(r.shape.get());
  const Collider& c = *r.collider;
  Vec3 s = r.scale;
  r.parts.clear();
  switch (c.shape()) {
    case Collider::Shape::Box: r.shape = boxShape(boxHalfExtents(static_cast<const BoxCollider&>(c).size(), s)); break;
    case Collider::Shape::Sphere:
      r.shape = std::make_unique<btSphereShape>(sphereRadius(static_cast<const SphereCollider&>(c), s));
      break;
    case Collider::Shape::Capsule: {
      // Bullet measures a capsule by the cylinder between its caps: one 2 units tall with a radius
      // of 0.5 has a cylinder of 1. Axis 1 is Bullet's default, y.
      CapsuleExtent e = capsuleExtent(static_cast<const CapsuleCollider&>(c), s);
      if (e.axis == 0)
        r.shape = std::make_unique<btCapsuleShapeX>(e.radius, e.cylinder);
      else if (e.axis == 2)
        r.shape = std::make_unique<btCapsuleShapeZ>(e.radius, e.cylinder);
      else
        r.shape = std::make_unique<btCapsuleShape>(e.radius, e.cylinder);
      break;
    }
    case Collider::Shape::BoxSet: {
      const auto& set = static_cast<const BoxSetCollider&>(c);
      // Above 8 boxes the compound keeps a bounds tree, which boxTree() looks for and piecesNear()
      // searches; with 8 or fewer, every box is taken.
      auto compound = std::make_unique<btCompoundShape>(set.boxes().size() > 8);
      for (const BoxSetBox& b : set.boxes()) {
        // The compound only points at its children; r.parts owns them and must live as long as the
        // compound is used.
        r.parts.push_back(boxShape(boxHalfExtents(b.size, s)));
        compound->addChildShape(btTransform(toBt(b.rotation), toBt(Vec3::scale(b.center, s))), r.parts.back().get());
      }
      r.shape = std::move(compound);
      break;
    }
  }
  r.shapeDirty = false;
  // Trigger results found with the old shape no longer hold.
  ++shapeGeneration;
  if (r.solidChild())
    rebuildLater(*r.body);
  else
    placeObject(r);
}

// Gives the collider an object of its own, or sets up the one it has, and queues it in placing. It
// is in no world or broadphase until addPlaced() runs at the end of the same sync.
void PhysicsWorld::Impl::placeObject(ColliderRecord& r) {
  removeObject(r);
  if (!r.object) {
    r.object = std::make_unique<btCollisionObject>();
    r.object->setUserPointer(&r);
    r.object->setUserIndex(static_cast<int>(OwnerKind::Collider));
  }
  btCollisionObject& o = *r.object;
  o.setCollisionShape(r.shape.get());
  // Only a body's triggers get here with a body, since its solids live in the compound. They
  // follow the body from outside the simulation, hence kinematic.
  int flags = r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (r.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setWorldTransform(colliderPose(*r.collider));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  // Asleep, Bullet leaves the object's bounds alone; the sync bounds it whenever it moves. A
  // body's trigger meets everything asleep or not (its pairs never reach Bullet's contacts).
  o.forceActivationState(ISLAND_SLEEPING);
  if (!r.body) {
    wake(r);
    // removeObject() above returns early for an object not yet placed, so a new static is counted
    // as changed here. One that was placed before is not counted twice, because of its
    // changedSinceIndexed flag.
    unindex(r);
  }
  placing.push_back(&r);
}

// A scene's colliders often come in rows of touching boxes. Added to Bullet in that order they
// would grow its broadphase tree into a list, and adding is then quadratic; so the colliders
// placed in one sync go in as one batch, in bit-reversed index order, which spreads any row
// evenly and keeps the tree balanced.
void PhysicsWorld::Impl::addPlaced() {
  std::size_t n = placing.size(), bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    std::size_t j = 0;
    for (std::size_t b = 0; b < bits; ++b) j |= ((i >> b) & 1) << (bits - 1 - b);
    if (j >= n) continue;
    ColliderRecord& r = *placing[j];
    if (!r.object || r.object->getBroadphaseHandle()) continue;  // gone, or placed twice in the sync
    if (r.body)
      worldOf(*r.object).addCollisionObject(r.object.get(), kGroupBody, kGroupStatic | kGroupBody);
    else
      addStatic(*r.object);
    track(*r.object, r.rayLeaf);  // the ray index mirrors the broadphase's bounds
  }
  placing.clear();
}

// Bullet skips a pair whose objects are both asleep. A static just placed or moved therefore stays
// awake for one step, so that it meets sleeping bodies too, until sleepStatics() puts it back.
void PhysicsWorld::Impl::wake(ColliderRecord& r) {
  // Also keeps a record from being listed in wokenStatics twice.
  if (r.object->getActivationState() != ISLAND_SLEEPING) return;
  r.object->forceActivationState(ACTIVE_TAG);
  wokenStatics.push_back(&r);
}

void PhysicsWorld::Impl::applyGravity(BodyRecord& b) {
  btRigidBody& body = *b.body;
  if (b.rigidbody->useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(toBt(gravity));
  } else {
    // Without this flag, adding the body to the world would give it the world's gravity again.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
}

void PhysicsWorld::Impl::applyDampingAndFactors(BodyRecord& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  body.setDamping(dampingFromDrag(rb.drag()), dampingFromDrag(rb.angularDrag()));
  // A factor of 0 cancels the impulses along a frozen axis: FreezePositionY alone gives a linear
  // factor of (1, 0, 1).
  auto factor = [&](RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
    auto free = [&](RigidbodyConstraints c) {
      return (rb.constraints() & c) == RigidbodyConstraints::None ? 1.0f : 0.0f;
    };
    return btVector3(free(x), free(y), free(z));
  };
  using RC = RigidbodyConstraints;
  body.setLinearFactor(factor(RC::FreezePositionX, RC::FreezePositionY, RC::FreezePositionZ));
  body.setAngularFactor(factor(RC::FreezeRotationX, RC::FreezeRotationY, RC::FreezeRotationZ));
  body.activate(true);
}

// Builds the body's compound, mass and inertia afresh from its solids and puts it back into the
// world at its object's pose. Since it only runs on dirty bodies at the end of sync(), several
// changed colliders cost one rebuild.
void PhysicsWorld::Impl::rebuildBody(BodyRecord& b) {
  // Constraints refer to the body, so they leave before it does. updateJoints(), later in the same
  // sync, puts them back with frames that fit the new centre of mass.
  for (auto& j : joints)
    if (j->body == &b && j->inWorld) {
      world.removeConstraint(j->constraint.get());
      j->inWorld = false;
    }
  btRigidBody& body = *b.body;
  // Out of the world while shape, mass and flags change. The add below takes them up again, with a
  // mask that depends on whether there are solids.
  if (b.inWorld) {
    untrack(b.rayLeaf);
    world.removeRigidBody(&body);
  }
  const Rigidbody& rb = *b.rigidbody;
  const Transform& t = rb.transform();
  btTransform objectPose = poseOf(t);

  // Children placed relative to the object, then re-centred on their centre of mass.
  auto compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
  std::vector<btScalar> masses;
  btScalar totalVolume = 0;
  for (ColliderRecord* r : b.solids) {
    r->localPose = objectPose.inverseTimes(colliderPose(*r->collider));
    compound->addChildShape(r->localPose, r->shape.get());
    // The volume of a shape's bounds decides its share of the mass, so a sphere weighs as much as
    // the box around it.
    btVector3 lo, hi;
    r->shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = hi - lo;
    masses.push_back(e.x() * e.y() * e.z());
    totalVolume += masses.back();
  }
  btVector3 inertia(rb.mass() / 6, rb.mass() / 6, rb.mass() / 6);  // a unit cube when it has no shape
  // Leads from the body's frame, at the centre of mass, to the object's: body pose = object pose *
  // principal, and object pose = body pose * principal inverse. One box centred 0.5 above the
  // object gives a principal origin of (0, 0.5, 0). Code that moves poses between Bullet and the
  // transforms must apply it.
  b.principal.setIdentity();
  if (!b.solids.empty()) {
    // A mass of 6 over volumes 1 and 2 is split into 2 and 4. When no shape has volume the shares
    // are equal, which avoids dividing by zero.
    for (btScalar& m : masses)
      m = totalVolume > 0 ? rb.mass() * m / totalVolume : rb.mass() / static_cast<btScalar>(masses.size());
    compound->calculatePrincipalAxisTransform(masses.data(), b.principal, inertia);
    // Moves the children so that the body's origin is the centre of mass. Passing false puts off
    // the bounds, which are worked out once after the loop.
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      compound->updateChildTransform(i, b.principal.inverse() * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
  }
  b.compound = std::move(compound);
  ++shapeGeneration;
  // A body without solids takes the empty shape and, at the add below, a mask of 0, so it moves
  // but meets nothing.
  body.setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(&b.empty) : b.compound.get());

  int flags =
      body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (rb.isKinematic()) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(rb.mass(), inertia);
  }
  // Comes after setMassProps(), which marks a body of mass 0 as static; these flags leave it
  // kinematic only.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  applyDampingAndFactors(b);
  body.setCenterOfMassTransform(objectPose * b.principal);
  // A rebuild places the body, it does not move it: Bullet would otherwise take the step from the
  // kinematic body's former pose (the bare object before its shapes) as its velocity, and a body
  // switched from kinematic to dynamic right after would fly off with it.
  body.setInterpolationWorldTransform(body.getWorldTransform());
  // Before the add, so that the flag already tells Bullet whether to hand the body the world's
  // gravity.
  applyGravity(b);
  world.addRigidBody(&body, kGroupBody, b.solids.empty() ? 0 : kGroupStatic | kGroupBody);
  track(body, b.rayLeaf);
  applyGravity(b);
  if (rb.isKinematic()) {
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // setActivationState() cannot leave DISABLE_DEACTIVATION, so a body that was kinematic needs
    // the forced form before it can fall asleep again.
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  b.inWorld = true;
  b.dirty = false;
  // The body now stands at this version of the transform, so syncBody() will not take it for a
  // move by hand.
  b.seenVersion = t.version();
}

// Carries changes of the object over to its body: a new layer asks for a rebuild, so that the pair
// filter judges its pairs anew, a changed transform teleports it, and requested moves come last.
void PhysicsWorld::Impl::syncBody(BodyRecord& b) {
  const Rigidbody& rb = *b.rigidbody;
  const Transform& t = rb.transform();
  if (int layer = rb.object().layer(); layer != b.layer) {
    b.layer = layer;
    b.dirty = true;
  }
  if (b.dirty) return;  // rebuilt at the object's pose
  btRigidBody& body = *b.body;
  if (std::uint64_t v = t.version(); v != b.seenVersion) {
    // Moved by hand: a teleport, for kinematic and dynamic bodies alike. Its bounds follow at
    // once, so that the queries before the next step meet it where it now stands.
    b.seenVersion = v;
    body.setCenterOfMassTransform(poseOf(t) * b.principal);
    body.activate(true);
    if (b.inWorld) {
      world.updateSingleAabb(&body);
      track(body, b.rayLeaf);
    }
  }
  // If only one of position and rotation was requested, the other keeps its current value. The
  // principal transform is taken off first and put back after, because requests are in terms of
  // the object, not the centre of mass.
  if (b.movePosition || b.moveRotation) {
    btTransform current = body.getWorldTransform() * b.principal.inverse();
    btTransform target(b.moveRotation ? toBt(*b.moveRotation) : current.getRotation(),
                       b.movePosition ? toBt(*b.movePosition) : current.getOrigin());
    // A kinematic body sweeps (Bullet derives its velocity from the move); a dynamic one is placed.
    if (rb.isKinematic())
      body.setWorldTransform(target * b.principal);
    else
      body.setCenterOfMassTransform(target * b.principal);
    // Tells writeBack() to store a kinematic body's pose after this step, which it otherwise
    // skips.
    b.moved = true;
    body.activate(true);
    b.movePosition.reset();
    b.moveRotation.reset();
  }
}

void PhysicsWorld::Impl::syncCollider(ColliderRecord& r) {
  Collider& c = *r.collider;
  const Transform& t = c.transform();
  if (int layer = c.object().layer(); layer != r.layer) {
    r.layer = layer;
    if (!r.solidChild()) r.shapeDirty = true;  // re-added, so the pair filter sees the new layer
  }
  std::uint64_t v = t.version();
  if (v == r.seenVersion && !r.shapeDirty) return;
  r.seenVersion = v;
  if (BodyRecord* body = nearestBody(c.object()); body != r.body) {  // re-parented
    detach(r);
    attach(r, body);
  }
  if (Vec3 s = worldScale(t); !(s == r.scale)) {
    r.scale = s;
    r.shapeDirty = true;
  }
  if (r.shapeDirty) {
    rebuildShape(r);
  } else if (r.solidChild()) {
    if (!samePose(r.localPose, poseOf(r.body->rigidbody->transform()).inverseTimes(colliderPose(c))))
      rebuildLater(*r.body);
  } else {
    r.object->setWorldTransform(colliderPose(c));
    worldOf(*r.object).updateSingleAabb(r.object.get());
    if (!r.body) {
      wake(r);
      unindex(r);
    }
    track(*r.object, r.rayLeaf);
  }
}

namespace {
// Mostly in order already: the changed transforms come in the order bodies write them back.
template <class Record>
void bySerial(std::vector<Record*>& records) {
  // Serials are handed out in the order of add(), so the outcome does not depend on the order in
  // which changes were noticed.
  auto less = [](const Record* a, const Record* b) { return a->serial < b->serial; };
  if (!std::is_sorted(records.begin(), records.end(), less)) std::sort(records.begin(), records.end(), less);
}
}  // namespace

// The changed colliders, in serial order; a collider re-attached meanwhile joins the list again.
void PhysicsWorld::Impl::syncColliders() {
  takeChangedTransforms();
  while (!changedColliders.empty()) {
    std::vector<ColliderRecord*> now = std::move(changedColliders);
    // A vector that was moved from has no guaranteed content.
    changedColliders.clear();
    bySerial(now);
    // Cleared before any collider is synced, so that one re-attached along the way can be listed
    // again for the next round.
    for (ColliderRecord* r : now) r->listed = false;
    for (ColliderRecord* r : now) syncCollider(*r);
  }
  addPlaced();
}

void PhysicsWorld::Impl::updateJoints() {
  // Runs at every sync, because the rest point below depends on where the body is now. The
  // constraint itself is made once and kept until the body goes.
  for (auto& rec : joints) {
    JointRecord& j = *rec;
    if (!j.body && !std::exchange(j.reported, true))
      Log::error("SpringJoint on " + j.joint->object().path() + " needs an enabled Rigidbody on the same object");
    if (!j.body || !j.body->inWorld) continue;
    const SpringJoint& sj = *j.joint;
    btRigidBody& body = *j.body->body;
    // The anchor is given in the object's unrotated, scaled space; principal inverse takes it into
    // the body's frame.
    btTransform frameB(btQuaternion::getIdentity(),
                       j.body->principal.inverse() * toBt(Vec3::scale(sj.anchor, sj.transform().lossyScale())));
    btVector3 anchor = body.getWorldTransform() * frameB.getOrigin();
    btVector3 target = toBt(sj.targetPosition);
    btVector3 offset = anchor - target;
    // The spring rests anywhere within maxDistance of the target.
    btScalar slack = std::max(0.0f, sj.maxDistance);
    // With the anchor 5 from the target and maxDistance 2, the rest point lies 2 from the target
    // and the spring is stretched by 3. Within 2 the anchor is its own rest point and the spring
    // does not pull. offset is longer than slack here, so it is not zero and can be normalised.
    btVector3 rest = offset.length() > slack ? target + offset.normalized() * slack : anchor;
    // The other side of the constraint is Bullet's fixed body, so this frame is in world space. It
    // takes the body's rotation, so that the two frames differ in position only.
    btTransform frameA(body.getWorldTransform().getRotation(), rest);
    if (!j.constraint) {
      j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(body, frameB);
      j.constraint->setLinearLowerLimit(btVector3(1, 1, 1));  // lower above upper: free
      j.constraint->setLinearUpperLimit(btVector3(-1, -1, -1));
      j.constraint->setAngularLowerLimit(btVector3(1, 1, 1));
      j.constraint->setAngularUpperLimit(btVector3(-1, -1, -1));
    }
    btGeneric6DofSpring2Constraint& c = *j.constraint;
    for (int axis = 0; axis < 3; ++axis) {
      c.enableSpring(axis, true);
      c.setStiffness(axis, sj.spring);
      c.setDamping(axis, sj.damper);
      c.setEquilibriumPoint(axis, 0);
    }
    c.setFrames(frameA, frameB);
    if (!j.inWorld) {
      world.addConstraint(&c, true);
      j.inWorld = true;
    }
    // A sleeping body would not answer a target that has moved.
    body.activate(true);
  }
}

// Bodies come before colliders, and rebuilds after both, since either may mark a body dirty.
// Joints and vehicles are last, because they need their body in the world.
void PhysicsWorld::Impl::sync() {
  takeChangedTransforms();
  bySerial(changedBodies);
  for (BodyRecord* b : changedBodies) syncBody(*b);
  syncColliders();
  // syncColliders() may have listed more bodies, so the list is sorted again.
  bySerial(changedBodies);
  for (BodyRecord* b : changedBodies) {
    b->listed = false;
    if (b->dirty) rebuildBody(*b);
  }
  changedBodies.clear();
  updateJoints();
  updateVehicles();
}

// Queries see the scene as it is now: whatever changed since the last sync is synced first.
void PhysicsWorld::Impl::syncForQuery() {
  // Queries between moves (most of them) find nothing to take.
  if (Engine::current().transformsChanged()) takeChangedTransforms();
  if (!changedColliders.empty() || !changedBodies.empty()) sync();
}

// A body flung past the world's bounds (a tiny mass under a large force, a huge speed) is put
// back where its object last stood and taken out of the simulation, reported once.
void PhysicsWorld::Impl::stopAtWorldsEdge(BodyRecord& b, const btTransform& pose) {
  btRigidBody& body = *b.body;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setWorldTransform(poseOf(b.rigidbody->transform()) * b.principal);
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.forceActivationState(DISABLE_SIMULATION);
  if (std::exchange(b.outsideReported, true)) return;
  Vec3 p = fromBt(pose.getOrigin());
  Log::error("Rigidbody on " + b.rigidbody->object().path() + ": reached (" + shortNumber(p.x) + ", " +
             shortNumber(p.y) + ", " + shortNumber(p.z) +
             "), outside the world's bounds (-100000 to 100000); stopped where it last stood");
}

void PhysicsWorld::Impl::writeBack() {
  for (auto& rec : bodies) {
    BodyRecord& b = *rec;
    bool kinematic = b.rigidbody->isKinematic();
    bool moved = std::exchange(b.moved, false);
    if (!b.inWorld || (kinematic ? !moved : !b.body->isActive())) continue;
    btTransform pose = b.body->getWorldTransform() * b.principal.inverse();
    Transform& t = b.rigidbody->transform();
    if (!math::withinWorld(fromBt(pose.getOrigin()))) {
      stopAtWorldsEdge(b, pose);
      continue;
    }
    // The local values setPositionAndRotation would store. A body that stands still writes
    // nothing, so its object and the colliders under it stay out of the next sync.
    const Transform* parent = t.parent();
    Vec3 position = fromBt(pose.getOrigin());
    Quat rotation = fromBt(pose.getRotation());
    if (parent) {
      position = parent->inverseTransformPoint(position);
      rotation = parent->rotation().inverse() * rotation;
    }
    if (!sameBits(position, t.localPosition())) t.setLocalPosition(position);
    if (!sameBits(rotation.normalized(), t.localRotation())) t.setLocalRotation(rotation);
    b.seenVersion = t.version();
  }
  vehiclesStepped();
  syncColliders();  // triggers follow their bodies, and anything on a wheel its wheel
}

// Queues everything to be taken out and added again, so that the pair filter judges each pair
// afresh. Solids are left out, since their body's rebuild covers them.
void PhysicsWorld::Impl::readdAll() {
  for (auto& r : colliders)
    if (!r->solidChild()) reshapeLater(*r);
  for (auto& b : bodies) rebuildLater(*b);
}

// ------------------------------------------------------------------------------------------
// Rays

namespace {
// The bounds the broadphase has for the object.
const btDbvtVolume& boundsOf(const btCollisionObject& o) {
  // The object must be in the broadphase, otherwise it has no handle to read.
  return static_cast<const btDbvtProxy*>(o.getBroadphaseHandle())->leaf->volume;
}
}  // namespace

void PhysicsWorld::Impl::bounds(btVector3& lo, btVector3& hi) const {
  auto empty = [](const btDbvtBroadphase& b) { return !b.m_sets[0].m_root && !b.m_sets[1].m_root; };
  const btDbvtBroadphase& first = empty(broadphase) && !empty(triggerPhase) ? triggerPhase : broadphase;
  first.getBroadphaseAabb(lo, hi);
  if (&first == &triggerPhase || empty(triggerPhase)) return;
  btVector3 tlo, thi;
  triggerPhase.getBroadphaseAabb(tlo, thi);
  lo.setMin(tlo);
  hi.setMax(thi);
}

void PhysicsWorld::Impl::track(btCollisionObject& o, btDbvtNode*& leaf) {
  if (!leaf) leaf = movingTree.insert(boundsOf(o), &o);
  if (!movingBoundsStale) staleLeaves.push_back(leaf);
}

void PhysicsWorld::Impl::untrack(btDbvtNode*& leaf) {
  if (!leaf) return;
  std::erase(staleLeaves, leaf);
  movingTree.remove(leaf);
  leaf = nullptr;
}

// A static collider placed, moved or gone: out of the index until the next build.
void PhysicsWorld::Impl::unindex(ColliderRecord& r) {
  // Each static counts once between two builds, weighted by its boxes: a set of 40 adds 40, a
  // single shape adds 1.
  if (std::exchange(r.indexed, false)) rayIndex.drop(r);
  if (!r.body && !std::exchange(r.changedSinceIndexed, true))
    staticsChanged += std::max<std::size_t>(1, r.parts.size());
}

void PhysicsWorld::Impl::buildRayIndex() {
  std::vector<StaticRayIndex::Leaf> leaves;
  std::vector<Piece> pieces;
  for (auto& r : colliders) {
    if (r->body || !r->object || !r->object->getBroadphaseHandle()) continue;
    untrack(r->rayLeaf);
    r->indexed = true;
    r->changedSinceIndexed = false;
    pieces.clear();
    piecesOf(r->object.get(), pieces);
    for (const Piece& p : pieces) {
      btVector3 half(0, 0, 0);
      if (p.shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        half = static_cast<const btBoxShape*>(p.shape)->getHalfExtentsWithMargin();
      leaves.push_back({p.pose, p.shape, half, p.owner, p.part, r->layer, p.shape->getShapeType(),
                        r->collider->isTrigger(), p.pose.getBasis() == btMatrix3x3::getIdentity()});
    }
  }
  rayIndex.build(std::move(leaves));
  staticsChanged = 0;
}

void PhysicsWorld::Impl::boundsChangedEverywhere() {
  movingBoundsStale = true;
  staleLeaves.clear();
}

// Rebuilds the index once statics changed by a quarter of its pieces, and takes the broadphase's
// bounds for the moving tree: every leaf after a step, else those placed or moved since.
void PhysicsWorld::Impl::prepareRays() {
  if (staticsChanged > 16 + rayIndex.size() / 4) buildRayIndex();
  if (std::exchange(movingBoundsStale, false)) {
    struct Collect : btDbvt::ICollide {
      void Process(const btDbvtNode* leaf) override { leaves.push_back(const_cast<btDbvtNode*>(leaf)); }
      std::vector<btDbvtNode*>& leaves;
      explicit Collect(std::vector<btDbvtNode*>& out) : leaves(out) {}
    } collect(staleLeaves);
    staleLeaves.clear();
    if (movingTree.m_root) btDbvt::enumLeaves(movingTree.m_root, collect);
  }
  for (btDbvtNode* leaf : staleLeaves) {
    btDbvtVolume bounds = boundsOf(*static_cast<const btCollisionObject*>(leaf->data));
    if (NotEqual(bounds, leaf->volume)) movingTree.update(leaf, bounds);
  }
  staleLeaves.clear();
}

// ------------------------------------------------------------------------------------------
// Moments

namespace {
// Flattens nested compounds into convex pieces with world poses. A shape that is neither compound
// nor convex adds nothing.
void addPieces(ColliderRecord* owner, const btCollisionShape* shape, const btTransform& pose, std::vector<Piece>& out) {
  if (shape->isCompound()) {
    auto* c = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < c->getNumChildShapes(); ++i)
      addPieces(owner, c->getChildShape(i), pose * c->getChildTransform(i), out);
  } else if (shape->isConvex()) {
    // Parts are numbered from 0 for each owner, which works because one owner's pieces are added
    // in a row.
    int part = !out.empty() && out.back().owner == owner ? out.back().part + 1 : 0;
    out.push_back({owner, static_cast<const btConvexShape*>(shape), pose, part});
  }
}
}  // namespace

void PhysicsWorld::Impl::piecesOf(const btCollisionObject* o, std::vector<Piece>& out) const {
  if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) {
    const BodyRecord& body = *bodyOf(o);
    // Child i belongs to solids[i], since rebuildBody() adds the children in that order.
    for (int i = 0; i < body.compound->getNumChildShapes(); ++i)
      addPieces(body.solids[static_cast<std::size_t>(i)], body.compound->getChildShape(i),
                o->getWorldTransform() * body.compound->getChildTransform(i), out);
  } else {
    addPieces(colliderOf(o, -1), o->getCollisionShape(), o->getWorldTransform(), out);
  }
}

const btCompoundShape* PhysicsWorld::Impl::boxTree(const btCollisionObject* o) {
  // A body's compound is excluded because its children belong to different colliders, while
  // piecesNear() gives all it finds to one owner.
  if (o->getUserIndex() == static_cast<int>(OwnerKind::Body) || !o->getCollisionShape()->isCompound()) return nullptr;
  auto* c = static_cast<const btCompoundShape*>(o->getCollisionShape());
  return c->getDynamicAabbTree() && c->getDynamicAabbTree()->m_root ? c : nullptr;
}

void PhysicsWorld::Impl::piecesNear(const btCollisionObject* o, const btVector3& lo, const btVector3& hi,
                                    std::vector<Piece>& out) const {
  const btCompoundShape* c = boxTree(o);
  if (!c) {
    piecesOf(o, out);
    return;
  }
  const btTransform& pose = o->getWorldTransform();
  btVector3 localLo, localHi;
  // Turning the box into the compound's space yields a larger box around it, so the search may
  // return boxes that are too far away but misses none in reach.
  btTransformAabb(lo, hi, 0, pose.inverse(), localLo, localHi);
  struct Collect : btDbvt::ICollide {
    void Process(const btDbvtNode* leaf) override { found.push_back(leaf->dataAsInt); }
    std::vector<int> found;
  } collect;
  const btDbvt* tree = c->getDynamicAabbTree();
  tree->collideTV(tree->m_root, btDbvtVolume::FromMM(localLo, localHi), collect);
  ColliderRecord* owner = colliderOf(o, -1);
  for (int i : collect.found) addPieces(owner, c->getChildShape(i), pose * c->getChildTransform(i), out);
}

namespace {
// What the distance test would say of two pieces, where their bounds settle it: bounds apart by
// more than the contact offset hold surfaces farther apart (the test never finds them nearer
// than they are), and a piece whose bounds lie well inside a sphere is inside it. The slack
// keeps clear of the test's tolerance.
enum class Bounds { Apart, Touching, Unsure };
Bounds byBounds(const Piece& x, const Piece& y) {
  btVector3 xlo, xhi, ylo, yhi;
  x.shape->getAabb(x.pose, xlo, xhi);
  y.shape->getAabb(y.pose, ylo, yhi);
  // The contact offset is 0.01, so a gap of 0.03 on one axis means apart, while 0.015 is left to
  // the exact test.
  for (int i = 0; i < 3; ++i)
    if (ylo[i] - xhi[i] > 2 * kContactOffset || xlo[i] - yhi[i] > 2 * kContactOffset) return Bounds::Apart;
  auto inside = [](const btVector3& lo, const btVector3& hi, const Piece& sphere) {
    if (sphere.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    const btVector3& c = sphere.pose.getOrigin();
    // Takes the corner of the bounds farthest from the centre. For a sphere of radius 1 it must
    // lie within 0.98 to count as inside.
    btVector3 farthest(std::max(c.x() - lo.x(), hi.x() - c.x()), std::max(c.y() - lo.y(), hi.y() - c.y()),
                       std::max(c.z() - lo.z(), hi.z() - c.z()));
    btScalar radius = static_cast<const btSphereShape*>(sphere.shape)->getRadius();
    return farthest.length() < radius * 0.99f - kContactOffset;
  };
  return inside(ylo, yhi, x) || inside(xlo, xhi, y) ? Bounds::Touching : Bounds::Unsure;
}
}  // namespace

void PhysicsWorld::Impl::testTriggerPair(const btCollisionObject* a, const btCollisionObject* b, TriggerTest& test) {
  if (test.shapes == shapeGeneration && identicalPose(test.poseA, a->getWorldTransform()) &&
      identicalPose(test.poseB, b->getWorldTransform())) {
    for (auto [x, y] : test.touching) triggerOverlaps.push_back({x, y, {}});
    return;
  }
  std::vector<Piece>&pa = piecesA, &pb = piecesB;
  pa.clear();
  pb.clear();
  const btBroadphaseProxy* ha = a->getBroadphaseHandle();
  const btBroadphaseProxy* hb = b->getBroadphaseHandle();
  piecesNear(a, hb->m_aabbMin, hb->m_aabbMax, pa);
  piecesNear(b, ha->m_aabbMin, ha->m_aabbMax, pb);
  const std::size_t first = triggerOverlaps.size();
  for (const Piece& x : pa)
    for (const Piece& y : pb) {
      bool known = std::any_of(triggerOverlaps.begin() + static_cast<std::ptrdiff_t>(first), triggerOverlaps.end(),
                               [&](const Contact& c) { return c.a == x.owner && c.b == y.owner; });
      if (known || x.owner == y.owner) continue;
      Bounds verdict = byBounds(x, y);
      if (verdict == Bounds::Apart) continue;
      // Distance works on the shapes' cores; their margins are the rest of the surface.
      btGjkEpaSolver2::sResults r;
      if (verdict == Bounds::Unsure &&
          btGjkEpaSolver2::Distance(x.shape, x.pose, y.shape, y.pose, y.pose.getOrigin() - x.pose.getOrigin(), r) &&
          r.distance - x.shape->getMargin() - y.shape->getMargin() > kContactOffset)
        continue;
      triggerOverlaps.push_back({x.owner, y.owner, {}});
    }
  test.shapes = shapeGeneration;
  test.poseA = a->getWorldTransform();
  test.poseB = b->getWorldTransform();
  test.touching.clear();
  for (std::size_t i = first; i < triggerOverlaps.size(); ++i)
    test.touching.emplace_back(triggerOverlaps[i].a, triggerOverlaps[i].b);
}

// Merges the trigger overlaps with Bullet's contacts into one Touch for each pair of colliders,
// sorted by key, an order deliver() depends on.
std::vector<Touch> PhysicsWorld::Impl::collectTouches() {
  std::vector<Contact> found = std::move(triggerOverlaps);  // cleared before the next step anyway
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // Bullet also keeps points whose surfaces are still slightly apart.
      if (pt.getDistance() > kContactOffset) continue;
      // For a compound, the point's index is that of the child it lies on, from which colliderOf()
      // finds the solid.
      ColliderRecord* a = colliderOf(m->getBody0(), pt.m_index0);
      ColliderRecord* b = colliderOf(m->getBody1(), pt.m_index1);
      if (a && b && a != b)
        found.push_back({a, b, {fromBt(pt.getPositionWorldOnB()), fromBt(pt.m_normalWorldOnB), pt.getDistance()}});
    }
  }
  for (Contact& c : found) {
    // Puts the lower serial first, so that a pair has the same key whichever way round it was
    // found. Bullet's normal points from b to a, so it is flipped along with the swap to keep that
    // true.
    if (c.a->serial > c.b->serial) {
      std::swap(c.a, c.b);
      c.point.normal = -c.point.normal;
    }
    // Serials 3 and 7 give 3 in the upper 32 bits and 7 in the lower; send() splits them again.
    c.key = (static_cast<std::uint64_t>(c.a->serial) << 32) | c.b->serial;
  }
  // Penetration is a negative separation, so the deepest point of a pair comes first and is the
  // one kept below.
  std::sort(found.begin(), found.end(), [&](const Contact& x, const Contact& y) {
    return x.key != y.key ? x.key < y.key : x.point.separation < y.point.separation;
  });
  std::vector<Touch> out;
  for (const Contact& c : found) {
    if (!out.empty() && out.back().key == c.key) continue;  // the deepest point of each pair
    out.push_back(
        {c.key, c.a->collider, c.b->collider, c.a->collider->isTrigger() || c.b->collider->isTrigger(), c.point});
  }
  return out;
}

// A collider that was removed and added again has a new serial, so an old touch does not speak for
// it.
bool PhysicsWorld::Impl::live(const Ref<Collider>& ref, std::uint32_t serial) {
  Collider* c = ref.get();
  return c && c->record_ && c->record_->serial == serial;
}

// Tells both sides of a pair, a's first. Plain collisions get no stay, and only their enter
// carries a contact point.
void PhysicsWorld::Impl::send(const Touch& t, Moment m) {
  auto serialA = static_cast<std::uint32_t>(t.key >> 32), serialB = static_cast<std::uint32_t>(t.key);
  for (int side = 0; side < 2; ++side) {
    // A moment may switch either collider off; then the pair says nothing more.
    if (!live(t.a, serialA) || !live(t.b, serialB)) return;
    Collider& self = side == 0 ? *t.a : *t.b;
    Collider& other = side == 0 ? *t.b : *t.a;
    if (t.trigger) {
      forRecipients(self, [&](Behaviour& b) {
        if (m == Moment::Enter)
          b.onTriggerEnter(other);
        else if (m == Moment::Stay)
          b.onTriggerStay(other);
        else
          b.onTriggerExit(other);
      });
      continue;
    }
    Collision collision{&other, other.attachedRigidbody(), {}};
    if (m == Moment::Enter) {
      ContactPoint c = t.contact;
      // The stored normal points from b to a. Flipped for b, it points from the other collider
      // towards the receiver on both sides.
      if (side == 1) c.normal = -c.normal;
      collision.contacts.push_back(c);
    }
    forRecipients(self, [&](Behaviour& b) {
      if (m == Moment::Enter)
        b.onCollisionEnter(collision);
      else
        b.onCollisionExit(collision);
    });
  }
}

// Leaves first, then enters, then stays; each in the order of the pairs' keys.
void PhysicsWorld::Impl::deliver(std::vector<Touch> touches) {
  // Swapped in before any callback runs. The pointers gathered below lead into before and
  // touching, so neither may change until the last moment is sent.
  std::vector<Touch> before = std::exchange(touching, std::move(touches));
  const std::vector<Touch>& now = touching;  // moments never change it
  std::vector<const Touch*> leaves, enters, stays;
  std::size_t i = 0, j = 0;
  // Walks both sorted lists at once. Keys 1 and 3 before, 2 and 3 now: 1 leaves, 2 enters, and 3
  // stays if it is a trigger.
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i].key < now[j].key))
      leaves.push_back(&before[i++]);
    else if (i == before.size() || now[j].key < before[i].key)
      enters.push_back(&now[j++]);
    else {
      if (now[j].trigger) stays.push_back(&now[j]);
      ++i, ++j;
    }
  }
  for (const Touch* t : leaves) send(*t, Moment::Exit);
  for (const Touch* t : enters) send(*t, Moment::Enter);
  for (const Touch* t : stays) send(*t, Moment::Stay);
}

// ------------------------------------------------------------------------------------------
// The system

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  Engine* e = Engine::currentOrNull();
  const Content* content = e ? e->content() : nullptr;
  // Without an engine or content, the defaults stand.
  if (!content) return;
  const PhysicsSettings& s = content->physics();
  impl_->gravity = s.gravity;
  impl_->world.setGravity(toBt(s.gravity));
  impl_->queriesHitTriggers = s.queriesHitTriggers;
  // Every pair of the named layers; a single name is the layer with itself.
  for (const LayerMask& m : s.ignoreLayerCollisions)
    for (int a = 0; a < Layers::kCount; ++a)
      for (int b = a; b < Layers::kCount; ++b)
        if (m.contains(a) && m.contains(b) && (a != b || m.bits == (1 << a))) impl_->setLayerPair(a, b, true);
}

void PhysicsSettings::reflect(Reflect<PhysicsSettings>& r) {
  AW_FIELDS(gravity, queriesHitTriggers, ignoreLayerCollisions);
}
// Defaulted here, where Impl is a complete type, as its unique_ptr needs.
PhysicsWorld::~PhysicsWorld() = default;

// A freshly loaded scene's broadphase trees are rebuilt balanced: queries walk them a lot.
void PhysicsWorld::sceneLoaded() {
  impl_->sync();
  impl_->broadphase.optimize();
  impl_->triggerPhase.optimize();
  impl_->boundsChangedEverywhere();
}

void PhysicsWorld::physicsStep(float dt) {
  for (auto& f : preSteps_) f(dt);
  Impl& w = *impl_;
  w.sync();
  w.triggerOverlaps.clear();
  w.world.stepSimulation(dt, 0);
  w.boundsChangedEverywhere();
  w.sleepStatics();
  w.writeBack();
  w.deliver(w.collectTouches());
}

void PhysicsWorld::input() {
  if (Input::pointerPressed()) {
    pressed_ = nullptr;
    Camera* camera = Camera::main();
    RaycastHit hit;
    if (camera && Physics::raycast(camera->screenPointToRay(Input::pointerPosition()), hit, camera->farClipPlane)) {
      pressed_ = &hit.collider->object();
      forLiveBehaviours(*pressed_, [](Behaviour& b) { b.onPointerDown(); });
    }
  }
  if (!Input::pointerReleased()) return;
  // The release goes to the object that was pressed, even if the pointer has left it since. It
  // gets nothing if it is gone by then.
  if (SceneObject* o = std::exchange(pressed_, nullptr).get())
    forLiveBehaviours(*o, [](Behaviour& b) { b.onPointerUp(); });
}

// Only makes and queues the record; Bullet gets its object or shape at the next sync. Each add
// takes a new serial, which is how live() tells a collider that was removed and added again.
void PhysicsWorld::add(Collider& c) {
  Impl& w = *impl_;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  rec->serial = ++w.nextSerial;
  rec->layer = c.object().layer();
  c.record_ = rec.get();
  w.colliders.push_back(std::move(rec));
  w.attach(*c.record_, w.nearestBody(c.object()));
}

void PhysicsWorld::remove(Collider& c) {
  Impl& w = *impl_;
  ColliderRecord* r = c.record_;
  w.detach(*r);
  // After detach(), which queues the record again, and before the record is freed.
  w.forget(*r);
  c.record_ = nullptr;
  std::erase_if(w.colliders, [&](const std::unique_ptr<ColliderRecord>& p) { return p.get() == r; });
}

void PhysicsWorld::add(Rigidbody& rb) {
  Impl& w = *impl_;
  auto rec = std::make_unique<BodyRecord>();
  rec->rigidbody = &rb;
  rec->layer = rb.object().layer();
  rec->serial = ++w.nextBodySerial;
  // No motion state is given, since syncBody() and writeBack() carry the poses over themselves.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, &rec->empty);
  rec->body = std::make_unique<btRigidBody>(info);
  // Pointer and index go together: the index says which kind of record the pointer leads to.
  rec->body->setUserPointer(rec.get());
  rec->body->setUserIndex(static_cast<int>(OwnerKind::Body));
  rec->body->setCenterOfMassTransform(poseOf(rb.transform()));
  // Must be set before reattachSubtree(), because nearestBody() sees only bodies with a record.
  rb.record_ = rec.get();
  w.bodies.push_back(std::move(rec));
  w.rebuildLater(*rb.record_);
  w.reattachSubtree(rb.object());
  // Joints on this object may have been added first; those added later find the body themselves.
  for (auto& j : w.joints)
    if (&j->joint->object() == &rb.object()) j->body = rb.record_;
  for (auto& v : w.vehicles)
    if (&v->controller->object() == &rb.object()) v->body = rb.record_;
}

void PhysicsWorld::remove(Rigidbody& rb) {
  Impl& w = *impl_;
  BodyRecord* b = rb.record_;
  for (auto& v : w.vehicles)
    if (v->body == b) {
      w.takeOut(*v);  // first: the vehicle holds the body
      v->body = nullptr;
    }
  for (auto& j : w.joints)
    if (j->body == b) {
      if (j->inWorld) w.world.removeConstraint(j->constraint.get());
      j->inWorld = false;
      // The constraint was built on this body, so it cannot be reused. updateJoints() makes a new
      // one once the joint has a body again.
      j->constraint.reset();
      j->body = nullptr;
    }
  if (b->inWorld) {
    w.untrack(b->rayLeaf);
    w.world.removeRigidBody(b->body.get());
  }
  // Cleared before the colliders are re-attached, so that nearestBody() passes this body and finds
  // the next one above, if there is one.
  rb.record_ = nullptr;
  // Searched among all colliders, because solids does not include the body's triggers.
  std::vector<ColliderRecord*> attached;
  for (auto& r : w.colliders)
    if (r->body == b) attached.push_back(r.get());
  for (ColliderRecord* r : attached) {
    w.detach(*r);
    w.attach(*r, w.nearestBody(r->collider->object()));
  }
  // After the loop, since detach() queues the body for a rebuild that must not happen any more.
  w.forget(*b);
  std::erase_if(w.bodies, [&](const std::unique_ptr<BodyRecord>& p) { return p.get() == b; });
}

void PhysicsWorld::add(SpringJoint& j) {
  Impl& w = *impl_;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &j;
  // Without a body the joint waits: add(Rigidbody&) fills it in later, and until then
  // updateJoints() reports it once and passes it over.
  if (Rigidbody* rb = j.object().getComponent<Rigidbody>(); rb && rb->record_) rec->body = rb->record_;
  j.record_ = rec.get();
  w.joints.push_back(std::move(rec));
}

void PhysicsWorld::remove(SpringJoint& j) {
  Impl& w = *impl_;
  JointRecord* r = j.record_;
  // The world only points at the constraint, so it must be taken out before the record that owns
  // it is freed.
  if (r->inWorld) w.world.removeConstraint(r->constraint.get());
  j.record_ = nullptr;
  std::erase_if(w.joints, [&](const std::unique_ptr<JointRecord>& p) { return p.get() == r; });
}

}  // namespace aw
