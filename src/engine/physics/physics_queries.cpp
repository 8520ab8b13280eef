// Ray, line, sphere, capsule and overlap queries, and the project-wide physics settings.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics/physics_internal.h"
#include "platform/log.h"

namespace aw {

namespace {

using Impl = PhysicsWorld::Impl;

bool accepts(const Impl& w, const ColliderRecord* r, int mask) {
  return r && ((mask >> r->layer) & 1) && (w.queriesHitTriggers || !r->collider->isTrigger());
}

// Broadphase test: a body's colliders are tested one by one once its compound is hit.
bool mayHit(const Impl& w, const btBroadphaseProxy* proxy, int mask) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() == static_cast<int>(OwnerKind::Body)) return !w.bodyOf(o)->solids.empty();
  return accepts(w, w.colliderOf(o, -1), mask);
}

int childIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// The nearest entry of a ray into one of our shapes, in the shape's own space. A ray that starts
// inside a shape does not hit it.
struct LocalHit {
  btScalar t;
  btVector3 normal;
};

bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar maxT, LocalHit& out) {
  // The slabs without branches (minimum, maximum, conditional moves): a ray meets each slab's
  // near side as often first as second, and a mispredicted branch costs more than the test.
  btScalar enter = 0, exit = maxT;
  int axis = -1;
  bool outside = false;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {  // parallel to the slab: inside it or never
      outside |= std::fabs(o[i]) > h[i];
      continue;
    }
    btScalar a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    // Written as the compare-and-select patterns that compile to minss and maxss.
    btScalar lo = a < b ? a : b, hi = b < a ? a : b;
    bool later = lo > enter;
    axis = later ? i : axis;
    enter = later ? lo : enter;
    exit = hi < exit ? hi : exit;
  }
  if (outside | (enter > exit) | (axis < 0)) return false;  // missed, or starts inside
  out.t = enter;
  out.normal.setZero();
  out.normal[axis] = d[axis] > 0 ? -1 : 1;
  return true;
}

bool raySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r, btScalar maxT, LocalHit& out) {
  btVector3 m = o - c;
  btScalar b = m.dot(d), k = m.length2() - r * r;
  if (k <= 0 || b > 0) return false;  // inside, or pointing away
  btScalar disc = b * b - k;
  if (disc < 0) return false;
  btScalar t = -b - std::sqrt(disc);
  if (t > maxT) return false;
  out.t = t;
  out.normal = (m + d * t).normalized();
  return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, int up, btScalar r, btScalar half, btScalar maxT,
                LocalHit& out) {
  btVector3 axisPoint(0, 0, 0);
  axisPoint[up] = std::clamp(o[up], -half, half);
  if ((o - axisPoint).length2() <= r * r) return false;  // inside
  bool found = false;
  // The side: the ray against the infinite cylinder, kept where it lies between the caps.
  int u = (up + 1) % 3, v = (up + 2) % 3;
  btScalar a = d[u] * d[u] + d[v] * d[v];
  if (a > 1e-12f) {
    btScalar b = o[u] * d[u] + o[v] * d[v], c = o[u] * o[u] + o[v] * o[v] - r * r;
    btScalar disc = b * b - a * c;
    if (disc >= 0) {
      btScalar t = (-b - std::sqrt(disc)) / a;
      btScalar y = o[up] + d[up] * t;
      if (t >= 0 && t <= maxT && std::fabs(y) <= half) {
        out.t = t;
        btVector3 p = o + d * t;
        p[up] = 0;
        out.normal = p.normalized();
        found = true;
      }
    }
  }
  for (btScalar end : {-half, half}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    LocalHit cap;
    if (raySphere(o, d, c, r, found ? out.t : maxT, cap)) {
      out = cap;
      found = true;
    }
  }
  return found;
}

// Nearest hit of a ray on our colliders: the broadphase trees are walked front to back and cut
// at the nearest hit so far, and shapes are tested exactly (no iterative solver).
struct RayQuery {
  RayQuery(const Impl& w, int mask, const btVector3& from, const btVector3& dir, btScalar length)
      : w(w), mask(mask), from(from), dir(dir), best(length) {}

  // The ray in some frame (the world's, or a box set's own), for walking a tree of boxes.
  struct Frame {
    btVector3 origin, inverse;
    Frame(const btVector3& o, const btVector3& d) : origin(o) {
      for (int i = 0; i < 3; ++i) inverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
    }
  };

  // Where the ray enters the box, or a value above `best` when it misses it before `best`.
  btScalar entry(const btDbvtVolume& v, const Frame& f) const {
    btScalar near = 0, far = best;
    for (int i = 0; i < 3; ++i) {
      btScalar a = (v.Mins()[i] - f.origin[i]) * f.inverse[i], b = (v.Maxs()[i] - f.origin[i]) * f.inverse[i];
      near = std::max(near, std::min(a, b));
      far = std::min(far, std::max(a, b));
    }
    return near <= far ? near : best + 1;
  }

  // Depth first, nearer child first, cut at the nearest hit so far; `leaf` gets each leaf the
  // ray reaches before it.
  template <class Leaf>
  void walk(const btDbvtNode* root, const Frame& f, Leaf&& leaf) {
    if (!root) return;
    struct Item {
      const btDbvtNode* node;
      btScalar entry;
    };
    // A subtree deeper than the stack is walked on its own.
    Item stack[64];
    int top = 0;
    stack[top++] = {root, entry(root->volume, f)};
    while (top > 0) {
      Item it = stack[--top];
      if (it.entry > best) continue;
      if (it.node->isleaf()) {
        leaf(it.node);
        continue;
      }
      if (top + 2 > 64) {
        walk(it.node, f, leaf);
        continue;
      }
      Item a{it.node->childs[0], entry(it.node->childs[0]->volume, f)},
          b{it.node->childs[1], entry(it.node->childs[1]->volume, f)};
      if (a.entry > b.entry) std::swap(a, b);
      if (b.entry <= best) stack[top++] = b;
      if (a.entry <= best) stack[top++] = a;
    }
  }

  // A tree of objects (`objectOf` reads a leaf); a box set among them is walked through its own
  // tree of boxes.
  template <class ObjectOf>
  void walkObjects(const btDbvtNode* root, ObjectOf&& objectOf) {
    walk(root, Frame(from, dir), [&](const btDbvtNode* node) {
      const btCollisionObject* o = objectOf(node);
      if (const btCompoundShape* set = Impl::boxTree(o)) {
        const btTransform& pose = o->getWorldTransform();
        ColliderRecord* owner = w.colliderOf(o, -1);
        walk(set->getDynamicAabbTree()->m_root, Frame(pose.invXform(from), pose.getBasis().transpose() * dir),
             [&](const btDbvtNode* box) {
               int i = box->dataAsInt;
               test({owner, static_cast<const btConvexShape*>(set->getChildShape(i)), pose * set->getChildTransform(i),
                     i});
             });
        return;
      }
      std::vector<Piece>& pieces = scratch();
      pieces.clear();
      w.piecesOf(o, pieces);
      for (const Piece& p : pieces) test(p);
    });
  }
  static std::vector<Piece>& scratch() {
    static std::vector<Piece> pieces;  // reused: queries never nest
    return pieces;
  }

  void walkIndex(const StaticRayIndex& index) {
    index.cast(from, Frame(from, dir).inverse, best, [this](const StaticRayIndex::Leaf& l) {
      if (((mask >> l.layer) & 1) && (w.queriesHitTriggers || !l.trigger)) test(l);
    });
  }

  // A piece of the index: a box read from the leaf, and an unrotated one met in world axes (the
  // same numbers as in its own frame, which the identity turns to nothing).
  void test(const StaticRayIndex::Leaf& l) {
    if (l.shapeType != BOX_SHAPE_PROXYTYPE || !l.unrotated) {
      test(l.owner, l.part, l.shape, l.pose, &l.boxHalfExtents);
      return;
    }
    LocalHit h;
    if (rayBox(from - l.pose.getOrigin(), dir, l.boxHalfExtents, best, h)) keep(l.owner, l.part, h, h.normal);
  }

  void test(const Piece& p) {
    if (accepts(w, p.owner, mask) && (!car || (p.owner->body != car && !p.owner->collider->isTrigger())))
      test(p.owner, p.part, p.shape, p.pose, nullptr);
  }

  // The exact test of one piece; kept when it is the nearest hit so far. A box's half extents
  // come from the shape unless given.
  void test(ColliderRecord* owner, int part, const btConvexShape* shape, const btTransform& pose,
            const btVector3* boxHalfExtents) {
    btVector3 o = pose.invXform(from), d = pose.getBasis().transpose() * dir;
    LocalHit h;
    bool found = false;
    switch (shape->getShapeType()) {
      case BOX_SHAPE_PROXYTYPE:
        found = rayBox(
            o, d, boxHalfExtents ? *boxHalfExtents : static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
            best, h);
        break;
      case SPHERE_SHAPE_PROXYTYPE:
        found = raySphere(o, d, btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), best, h);
        break;
      case CAPSULE_SHAPE_PROXYTYPE: {
        auto* cap = static_cast<const btCapsuleShape*>(shape);
        found = rayCapsule(o, d, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight(), best, h);
        break;
      }
      default: break;
    }
    if (found) keep(owner, part, h, pose.getBasis() * h.normal);
  }

  // Of pieces hit at the same distance, the first collider enabled wins, whatever the walk's order.
  void keep(ColliderRecord* owner, int part, const LocalHit& h, const btVector3& worldNormal) {
    if (h.t > best || (h.t == best && hit && std::pair(hit->serial, hitPart) < std::pair(owner->serial, part))) return;
    best = h.t;
    hit = owner;
    hitPart = part;
    normal = worldNormal;
  }

  const Impl& w;
  int mask;
  const BodyRecord* car = nullptr;  // a wheel's ray: passes through this body and every trigger
  btVector3 from, dir;
  btScalar best;
  ColliderRecord* hit = nullptr;
  int hitPart = 0;
  btVector3 normal;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const Impl& w, int mask, const CastFilter& filter, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), w(w), mask(mask), filter(filter) {}
  bool passesThrough(const SceneObject& o) const {
    return filter.ignore && o.transform().isChildOf(filter.ignore->transform());
  }
  bool meets(const ColliderRecord* r) const {
    return accepts(w, r, mask) && !(filter.ignoreTriggers && r->collider->isTrigger()) &&
           !passesThrough(r->collider->object());
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() != static_cast<int>(OwnerKind::Body)) return meets(w.colliderOf(o, -1));
    const BodyRecord* b = w.bodyOf(o);
    return !b->solids.empty() && !passesThrough(b->rigidbody->object());
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    ColliderRecord* rec = w.colliderOf(r.m_hitCollisionObject, childIndex(r.m_localShapeInfo));
    // Bullet reports a shape the caster overlaps at its start as a hit at 0.
    if (!meets(rec) || r.m_hitFraction <= 0) return m_closestHitFraction;
    hit = rec;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const Impl& w;
  int mask;
  const CastFilter& filter;
  ColliderRecord* hit = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const Impl& w, int mask, const btCollisionObject& probe) : w(w), mask(mask), probe(probe) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return mayHit(w, proxy, mask); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool probeFirst = w0->getCollisionObject() == &probe;
    ColliderRecord* rec =
        w.colliderOf(probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(), probeFirst ? index1 : index0);
    if (cp.getDistance() <= 0 && accepts(w, rec, mask) && std::find(found.begin(), found.end(), rec) == found.end())
      found.push_back(rec);
    return 0;
  }
  const Impl& w;
  int mask;
  const btCollisionObject& probe;
  std::vector<ColliderRecord*> found;
};

Impl& world() { return Engine::current().system<PhysicsWorld>().impl(); }

// The world ready for a query.
Impl& queryWorld() {
  Impl& w = world();
  w.syncForQuery();
  return w;
}

// An unbounded query ends where it leaves everything there is; a finite end keeps Bullet's
// hit fractions precise.
btScalar reach(const Impl& w, const btVector3& origin, float maxDistance, float radius) {
  if (std::isfinite(maxDistance)) return maxDistance;
  btVector3 lo, hi, far;
  w.bounds(lo, hi);
  for (int i = 0; i < 3; ++i) far[i] = std::fabs(origin[i] - lo[i]) > std::fabs(origin[i] - hi[i]) ? lo[i] : hi[i];
  return (far - origin).length() + radius + 1;
}

void fill(RaycastHit& hit, const ColliderRecord& rec, const btVector3& point, const btVector3& normal,
          btScalar distance) {
  hit.collider = rec.collider;
  hit.point = fromBt(point);
  hit.normal = fromBt(normal).normalized();
  hit.distance = distance;
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A sphere sweep is a capsule's of no length.
bool sweepCapsule(const char* query, Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit,
                  float maxDistance, int layerMask, const CastFilter& filter) {
  Impl* w = &queryWorld();
  if (!finite(point1) || !finite(point2) || !finite(direction) || std::isnan(radius) || std::isnan(maxDistance)) {
    Log::error(std::string(query) +
               ": a point, the radius, the direction or the distance is not a number; it hits nothing");
    return false;
  }
  Vec3 dir = direction.normalized();
  if (dir == Vec3::zero() || !(maxDistance > 0) || !(radius > 0) || !std::isfinite(radius)) return false;
  Vec3 axis = point2 - point1;
  float half = axis.length() / 2;
  btVector3 from = toBt((point1 + point2) / 2);
  btScalar length = reach(*w, from, maxDistance, radius + half);
  btVector3 to = from + toBt(dir) * length;
  // Bullet's capsule lies along its y axis.
  btQuaternion turn =
      half > 0 ? shortestArcQuat(btVector3(0, 1, 0), toBt(axis / (2 * half))) : btQuaternion::getIdentity();
  btCapsuleShape capsule(radius, 2 * half);
  SweepCallback cb(*w, layerMask, filter, from, to);
  w->world.convexSweepTest(&capsule, btTransform(turn, from), btTransform(turn, to), cb);
  if (w->queriesHitTriggers && !filter.ignoreTriggers)
    w->triggerWorld.convexSweepTest(&capsule, btTransform(turn, from), btTransform(turn, to), cb);
  if (!cb.hit) return false;
  fill(hit, *cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
  return true;
}

}  // namespace

bool Impl::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                   bool throughBroadphase) {
  Vec3 dir = direction.normalized();
  syncForQuery();
  if (dir == Vec3::zero() || !(maxDistance > 0)) return false;
  btVector3 from = toBt(origin);
  btScalar length = reach(*this, from, maxDistance, 0);
  RayQuery q(*this, layerMask, from, toBt(dir), length);
  if (throughBroadphase) {
    for (const btDbvtBroadphase* phase : {&broadphase, &triggerPhase})
      for (const btDbvt& tree : phase->m_sets)
        q.walkObjects(tree.m_root, [](const btDbvtNode* n) {
          return static_cast<const btCollisionObject*>(static_cast<const btBroadphaseProxy*>(n->data)->m_clientObject);
        });
  } else {
    prepareRays();
    q.walkIndex(rayIndex);
    if (movingTree.m_root)
      q.walkObjects(movingTree.m_root,
                    [](const btDbvtNode* n) { return static_cast<const btCollisionObject*>(n->data); });
  }
  if (!q.hit) return false;
  fill(hit, *q.hit, from + toBt(dir) * q.best, q.normal, q.best);
  return true;
}

// From inside the step: the broadphase's trees as they stand, never a sync or the ray index's
// upkeep. The ray keeps to the layers the car's body touches.
const ColliderRecord* Impl::wheelRay(const btVector3& from, const btVector3& to, const BodyRecord& car,
                                     btScalar& fraction, btVector3& normal) const {
  btScalar length = (to - from).length();
  if (!(length > 0)) return nullptr;
  RayQuery q(*this, static_cast<int>(~ignoredLayers[static_cast<std::size_t>(car.layer & 31)]), from,
             (to - from) / length, length);
  q.car = &car;
  for (const btDbvt& tree : broadphase.m_sets)
    q.walkObjects(tree.m_root, [](const btDbvtNode* n) {
      return static_cast<const btCollisionObject*>(static_cast<const btBroadphaseProxy*>(n->data)->m_clientObject);
    });
  fraction = q.best / length;
  normal = q.normal;
  return q.hit;
}

bool PhysicsWorld::raycastThroughBroadphase(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                                            int layerMask) {
  return impl_->raycast(origin, direction, hit, maxDistance, layerMask, true);
}

namespace Physics {

bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  return world().raycast(origin, direction, hit, maxDistance, layerMask, false);
}

bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask) {
  return raycast(start, end - start, hit, Vec3::distance(start, end), layerMask);
}

bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  return sweepCapsule("sphereCast", origin, origin, radius, direction, hit, maxDistance, layerMask, {});
}

bool capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                 int layerMask, const CastFilter& filter) {
  return sweepCapsule("capsuleCast", point1, point2, radius, direction, hit, maxDistance, layerMask, filter);
}

std::vector<Collider*> overlapSphere(Vec3 center, float radius, int layerMask) {
  Impl* w = &queryWorld();
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(*w, layerMask, probe);
  w->world.contactTest(&probe, cb);
  if (w->queriesHitTriggers) w->triggerWorld.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; });
  std::vector<Collider*> out;
  for (const ColliderRecord* r : cb.found) out.push_back(r->collider);
  return out;
}

Vec3 gravity() { return world().gravity; }

void setGravity(Vec3 g) {
  Impl& w = world();
  w.gravity = g;
  w.world.setGravity(toBt(g));
  for (auto& b : w.bodies) {
    w.applyGravity(*b);
    b->body->activate(true);
  }
}

bool queriesHitTriggers() { return world().queriesHitTriggers; }
void setQueriesHitTriggers(bool on) { world().queriesHitTriggers = on; }

void ignoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) {
    Log::error("ignoreLayerCollision: layers are 0 to 31, found " + std::to_string(layerA) + " and " +
               std::to_string(layerB));
    return;
  }
  Impl& w = world();
  w.setLayerPair(layerA, layerB, ignore);
  w.readdAll();
}

int collisionMask(int layer) {
  if (layer < 0 || layer >= Layers::kCount) return 0;
  return static_cast<int>(~world().ignoredLayers[static_cast<std::size_t>(layer)]);
}

bool getIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) return false;
  return world().ignored(layerA, layerB);
}

}  // namespace Physics

}  // namespace aw
