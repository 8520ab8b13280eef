// The Bullet side of the physics service, shared by the files of engine/physics only.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/physics/ray_index.h"
#include "platform/vehicle.h"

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

// A collision object's bounds in the trees that find trigger pairs (one per layer and kind).
struct PairLeaf {
  btDbvtNode* node = nullptr;  // null while the object is in no broadphase
  int layer = 0;
  bool trigger = false;
  int movedAt = -1;  // its place in Impl::movedLeaves while listed there
};

// A broadphase whose every proxy is mirrored into the trigger pairs' trees.
struct MirroredBroadphase : btDbvtBroadphase {
  PhysicsWorld::Impl* impl = nullptr;
  btBroadphaseProxy* createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user, int group,
                                 int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi, btDispatcher* dispatcher) override;
};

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
  bool listed = false;  // in Impl::changedColliders
  // Rays find a static collider's object in the static index, any other one in the moving tree.
  bool indexed = false;
  bool changedSinceIndexed = false;
  btDbvtNode* rayLeaf = nullptr;
  PairLeaf pairLeaf;
  bool solidChild() const { return body && !collider->isTrigger(); }
};

struct BodyRecord {
  Rigidbody* rigidbody = nullptr;
  std::uint32_t serial = 0;  // bodies sync in the order they were enabled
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
  bool listed = false;            // in Impl::changedBodies
  bool outsideReported = false;   // it left the world's bounds and was stopped
  btDbvtNode* rayLeaf = nullptr;  // in the moving tree while in the world
  PairLeaf pairLeaf;
};

struct JointRecord {
  SpringJoint* joint = nullptr;
  BodyRecord* body = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  bool inWorld = false;
  bool reported = false;  // its missing body was logged
};

// Where a car's wheels meet the ground. Bullet's own vehicle ray filters by broadphase groups,
// which our statics fail, and its friction takes the ground for a rigid body: statics answer as
// Bullet's fixed body. It runs inside the step, so it walks Bullet's trees as they stand.
struct WheelRaycaster : btVehicleRaycaster {
  const PhysicsWorld::Impl* impl = nullptr;
  const BodyRecord* chassis = nullptr;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

struct VehicleRecord {
  VehicleController* controller = nullptr;
  BodyRecord* body = nullptr;
  WheelRaycaster raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;  // made as it drives, in the world while it lives
  std::vector<CarWheel> built;                // the wheels the vehicle has, in its order
  bool reported = false;                      // its problem was logged
  int speedBand = 0;                          // as last traced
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
  int part = 0;  // its place among its collider's pieces
};

// A pair found touching in a step, before it is turned into a Touch.
struct Contact {
  ColliderRecord* a;
  ColliderRecord* b;
  ContactPoint point;     // normal from b toward a
  std::uint64_t key = 0;  // (lower serial, higher serial), once ordered
};

struct PhysicsWorld::Impl {
  struct PairFilter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  // Pairs with a trigger need only a yes or no: they are found and tested after Bullet's own
  // pairs, without contact points or penetration depths, and never reach Bullet's narrowphase.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, Impl& impl) : btCollisionDispatcher(config), impl(impl) {}
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    Impl& impl;
  };

  Impl();
  ~Impl();

  // Trigger pairs. A trigger cares about the few layers it touches, yet in Bullet's broadphase
  // a fighter's vision box in a crowd overlaps dozens of colliders it ignores, each a pair to
  // reject. So triggers live in a broadphase of their own that never pairs (it serves the
  // queries), every object's bounds are mirrored into a tree per layer and kind (0 solid, 1
  // trigger), and what moved asks only the trees of the layers it meets.
  btDbvt pairTrees[32][2];
  std::vector<PairLeaf*> movedLeaves;                 // past their fat bounds since the last step (or new)
  std::vector<const btCollisionObject*> leftObjects;  // left since the last step
  btNodeStack pairStack;                              // kept for its storage
  static PairLeaf* pairLeafOf(const btCollisionObject* o);
  void listMoved(PairLeaf& leaf);
  void mirror(btBroadphaseProxy* p);
  void unmirror(btBroadphaseProxy* p);
  void remirror(btBroadphaseProxy* p);
  void pairTriggers();

  // Bullet's pools of contact manifolds and pair algorithms are written through when made (4,096
  // of each by default, megabytes that a small scene never uses): smaller ones make a quicker
  // start, and a crowd that needs more takes them from the heap.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config{poolSizes()};
  Dispatcher dispatcher{&config, *this};
  MirroredBroadphase broadphase;
  MirroredBroadphase triggerPhase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btCollisionWorld triggerWorld{&dispatcher, &triggerPhase, &config};  // never stepped: queries only
  PairFilter filter;
  static bool isTrigger(const btCollisionObject& o) {
    return o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
  }
  btCollisionWorld& worldOf(const btCollisionObject& o) { return isTrigger(o) ? triggerWorld : world; }
  // The box that holds every collider, of both broadphases.
  void bounds(btVector3& lo, btVector3& hi) const;

  std::vector<std::unique_ptr<ColliderRecord>> colliders;  // in serial order
  std::vector<std::unique_ptr<BodyRecord>> bodies;         // in the order they were enabled
  std::vector<std::unique_ptr<JointRecord>> joints;
  std::vector<std::unique_ptr<VehicleRecord>> vehicles;
  std::vector<Touch> touching;           // after the last step, by key
  std::vector<Contact> triggerOverlaps;  // found in the current step

  // A trigger pair's last answer. Whether two objects touch depends on their shapes and poses
  // alone, so a pair whose objects stand as they did, with no shape built since, answers as it
  // did without testing again.
  using ObjectPair = std::pair<const btCollisionObject*, const btCollisionObject*>;
  struct ObjectPairHash {
    std::size_t operator()(const ObjectPair& p) const {
      return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
    }
  };
  struct TriggerTest {
    btTransform poseA, poseB;
    std::uint64_t shapes = 0;  // shapeGeneration when tested
    std::vector<std::pair<ColliderRecord*, ColliderRecord*>> touching;
  };
  // Every pair with a trigger whose fat bounds overlap, by object pair (lower address first).
  std::unordered_map<ObjectPair, TriggerTest, ObjectPairHash> triggerTests;
  std::uint64_t shapeGeneration = 1;    // counts up whenever a shape is built or an object leaves
  std::vector<Piece> piecesA, piecesB;  // kept for their storage
  std::uint32_t nextSerial = 0;
  std::uint32_t nextBodySerial = 0;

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

  // What may have changed since the last sync: only these records are looked at. Records under
  // a changed transform join them when the physics world takes the engine's list.
  std::vector<ColliderRecord*> changedColliders;
  std::vector<BodyRecord*> changedBodies;
  std::vector<Transform*> changedTransforms;  // taken from the engine, kept for its storage
  // Static objects sleep, so Bullet does not test them against sleeping bodies; those placed
  // since the last step stay awake through it, as moving things do.
  std::vector<ColliderRecord*> wokenStatics;

  // Rays: static colliders' pieces in an index rebuilt when enough of them changed, everything
  // else (bodies, their triggers, statics changed since the build) in a tree of its own, whose
  // leaves take the bounds the broadphase has for their objects.
  StaticRayIndex rayIndex;
  btDbvt movingTree;
  std::size_t staticsChanged = 0;  // pieces of statics placed, moved or removed since the build
  // After a step every awake body may have moved, so all leaves take their bounds again; between
  // steps only the leaves of what was placed or moved do.
  bool movingBoundsStale = false;
  std::vector<btDbvtNode*> staleLeaves;
  void boundsChangedEverywhere();
  void track(btCollisionObject& o, btDbvtNode*& leaf);
  void untrack(btDbvtNode*& leaf);
  void unindex(ColliderRecord& r);
  void prepareRays();
  void buildRayIndex();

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
  void addStatic(btCollisionObject& o);
  void changed(ColliderRecord& r);
  void changed(BodyRecord& b);
  void rebuildLater(BodyRecord& b) {
    b.dirty = true;
    changed(b);
  }
  void reshapeLater(ColliderRecord& r) {
    r.shapeDirty = true;
    changed(r);
  }
  void forget(ColliderRecord& r);
  void forget(BodyRecord& b);
  void takeChangedTransforms();
  void sleepStatics();

  // --- keeping Bullet in step with the scene
  void sync();
  void syncForQuery();
  void syncColliders();
  void syncBody(BodyRecord& b);
  void syncCollider(ColliderRecord& r);
  void rebuildShape(ColliderRecord& r);
  void placeObject(ColliderRecord& r);
  void addPlaced();
  std::vector<ColliderRecord*> placing;  // placed in this sync, added to Bullet at its end
  void wake(ColliderRecord& r);
  void rebuildBody(BodyRecord& b);
  void applyGravity(BodyRecord& b);
  static void applyDampingAndFactors(BodyRecord& b);
  void updateJoints();
  void updateVehicles();
  void takeOut(VehicleRecord& v);  // parked: the vehicle leaves the world and is dropped
  void vehiclesStepped();
  void writeBack();
  void stopAtWorldsEdge(BodyRecord& b, const btTransform& pose);
  void readdAll();

  // --- moments
  enum class Moment { Enter, Stay, Exit };
  static bool live(const Ref<Collider>& ref, std::uint32_t serial);
  static void send(const Touch& t, Moment m);
  void piecesOf(const btCollisionObject* o, std::vector<Piece>& out) const;
  // The world ready for rays; walks the broadphase trees alone when `throughBroadphase`.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask, bool throughBroadphase);
  // A car's wheel: the nearest solid collider on the segment outside the car, or null.
  const ColliderRecord* wheelRay(const btVector3& from, const btVector3& to, const BodyRecord& car, btScalar& fraction,
                                 btVector3& normal) const;
  // The pieces that may touch the world box [lo, hi]: a box set asks its own tree, so only the
  // boxes near it are tested.
  void piecesNear(const btCollisionObject* o, const btVector3& lo, const btVector3& hi, std::vector<Piece>& out) const;
  // A box set's own tree of boxes, or null (a body, a single shape, a small set).
  static const btCompoundShape* boxTree(const btCollisionObject* o);
  void testTriggerPair(const btCollisionObject* a, const btCollisionObject* b, TriggerTest& test);
  std::vector<Touch> collectTouches();
  void deliver(std::vector<Touch> now);
};

// Linear and angular drag as Bullet damping over one fixed step (v *= 1 / (1 + drag * dt)).
btScalar dampingFromDrag(float drag);

}  // namespace aw
