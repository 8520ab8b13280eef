// The Bullet side of the physics service, shared by the files of engine/physics only.
#pragma once

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/physics_world.h"

namespace aw {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

// What a Bullet object stands for: its user index says which record its user pointer is.
enum class OwnerKind : int { Collider = 1, Body = 2 };

// Broadphase groups: static things pair only with things that carry a body.
inline constexpr int kGroupStatic = 1;
inline constexpr int kGroupBody = 2;

struct ColliderRecord {
  Collider* collider = nullptr;
  std::uint32_t serial = 0;  // a new one each time the collider is enabled
  BodyRecord* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;  // the boxes of a box set
  // Static colliders and every trigger are objects of their own; solid colliders of a body are
  // children of its compound shape.
  std::unique_ptr<btCollisionObject> object;
  btTransform localPose = btTransform::getIdentity();  // in the body object's frame, when a child
  Vec3 scale = Vec3::one();
  std::uint64_t seenVersion = 0;
  int layer = 0;
  bool shapeDirty = true;
  bool solidChild() const { return body && !collider->isTrigger(); }
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderRecord*> solids;                 // compound children, in order
  btTransform principal = btTransform::getIdentity();  // the body's frame in its object's frame
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  std::uint64_t seenVersion = 0;
  int layer = 0;
  bool dirty = true;   // shape, mass or kinematic flag changed: rebuilt and re-added at the next sync
  bool moved = false;  // a kinematic move this step, written back to the object
  bool inWorld = false;
};

struct JointRecord {
  SpringJoint* joint = nullptr;
  BodyRecord* body = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  bool inWorld = false;
  bool reported = false;  // its missing body was logged
};

// A pair of colliders touching after a step, lower serial first.
struct Touch {
  std::uint64_t key = 0;
  Ref<Collider> a, b;
  bool trigger = false;
  ContactPoint contact;  // normal from b toward a
};

// One convex piece of a collision object and the collider it belongs to.
struct Piece {
  ColliderRecord* owner;
  const btConvexShape* shape;
  btTransform pose;
};

// A pair found touching in a step, before it is turned into a Touch.
struct Contact {
  ColliderRecord* a;
  ColliderRecord* b;
  ContactPoint point;  // normal from b toward a
};

struct PhysicsWorld::Impl {
  struct PairFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // Pairs with a trigger need only a yes or no: they are tested here, without contact points
  // or penetration depths, and never reach Bullet's narrowphase.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, Impl& impl) : btCollisionDispatcher(config), impl(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    Impl& impl;
  };

  Impl();
  ~Impl();

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config, *this};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderRecord>> colliders;  // in serial order
  std::vector<std::unique_ptr<BodyRecord>> bodies;         // in the order they were enabled
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::vector<Touch> touching;           // after the last step, by key
  std::vector<Contact> triggerOverlaps;  // found in the current step
  std::uint32_t nextSerial = 0;

  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  std::array<std::uint32_t, 32> ignoredLayers{};  // bit b of entry a: layers a and b do not touch
  void setLayerPair(int a, int b, bool ignore) {
    auto set = [&](int x, int y) {
      auto& bits = ignoredLayers[static_cast<std::size_t>(x)];
      bits = ignore ? bits | (1u << y) : bits & ~(1u << y);
    };
    set(a, b);
    set(b, a);
  }

  bool structureDirty = true;
  std::uint64_t syncedChange = ~0ULL;  // Transform::changeCount() when last in sync

  // --- records
  ColliderRecord* colliderOf(const btCollisionObject* o, int childIndex) const;
  BodyRecord* bodyOf(const btCollisionObject* o) const;
  int layerOf(const btCollisionObject* o) const;
  bool ignored(int a, int b) const { return (ignoredLayers[static_cast<std::size_t>(a & 31)] >> (b & 31)) & 1; }
  BodyRecord* nearestBody(const SceneObject& o) const;
  void attach(ColliderRecord& r, BodyRecord* body);
  void detach(ColliderRecord& r);
  void reattachSubtree(SceneObject& root);
  void removeObject(ColliderRecord& r);

  // --- keeping Bullet in step with the scene
  void sync();
  void syncForQuery();
  void syncColliders();
  void syncBodies();
  void rebuildShape(ColliderRecord& r);
  void placeObject(ColliderRecord& r);
  void addPlaced();
  std::vector<ColliderRecord*> placing;  // placed in this sync, added to Bullet at its end
  void rebuildBody(BodyRecord& b);
  void applyGravity(BodyRecord& b);
  static void applyDampingAndFactors(BodyRecord& b);
  void updateJoints();
  void writeBack();
  void readdAll();

  // --- moments
  enum class Moment { Enter, Stay, Exit };
  static bool live(const Ref<Collider>& ref, std::uint32_t serial);
  static void send(const Touch& t, Moment m);
  void piecesOf(const btCollisionObject* o, std::vector<Piece>& out) const;
  // The pieces that may touch the world box [lo, hi]: a box set asks its own tree, so only the
  // boxes near it are tested.
  void piecesNear(const btCollisionObject* o, const btVector3& lo, const btVector3& hi, std::vector<Piece>& out) const;
  // A box set's own tree of boxes, or null (a body, a single shape, a small set).
  static const btCompoundShape* boxTree(const btCollisionObject* o);
  void testTriggerPair(const btCollisionObject* a, const btCollisionObject* b);
  std::vector<Touch> collectTouches() const;
  void deliver(const std::vector<Touch>& now);
};

// Linear and angular drag as Bullet damping over one fixed step (v *= 1 / (1 + drag * dt)).
btScalar dampingFromDrag(float drag);

}  // namespace aw
