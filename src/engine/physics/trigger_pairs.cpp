// Finding the pairs with a trigger: every collision object's bounds mirrored into a tree per layer
// and kind, asked only by what moved, and only for the layers that meet its own.
#include <algorithm>

#include "engine/physics/physics_internal.h"

namespace aw {

namespace {

// A mirrored leaf is fattened by this much, so that a body creeping along leaves it, and asks
// for new pairs, only every few steps.
constexpr btScalar kPairMargin = 0.1f;

btDbvtVolume fatBounds(const btBroadphaseProxy& p) {
  btDbvtVolume v = btDbvtVolume::FromMM(p.m_aabbMin, p.m_aabbMax);
  v.Expand(btVector3(kPairMargin, kPairMargin, kPairMargin));
  return v;
}

const btCollisionObject* objectOf(const btBroadphaseProxy* p) {
  return static_cast<const btCollisionObject*>(p->m_clientObject);
}

}  // namespace

btBroadphaseProxy* MirroredBroadphase::createProxy(const btVector3& lo, const btVector3& hi, int shapeType, void* user,
                                                   int group, int mask, btDispatcher* dispatcher) {
  btBroadphaseProxy* p = btDbvtBroadphase::createProxy(lo, hi, shapeType, user, group, mask, dispatcher);
  impl->mirror(p);
  return p;
}

void MirroredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  impl->unmirror(proxy);
  btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void MirroredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi,
                                 btDispatcher* dispatcher) {
  btDbvtBroadphase::setAabb(proxy, lo, hi, dispatcher);
  impl->remirror(proxy);
}

PairLeaf* PhysicsWorld::Impl::pairLeafOf(const btCollisionObject* o) {
  switch (static_cast<OwnerKind>(o->getUserIndex())) {
    case OwnerKind::Collider: return &static_cast<ColliderRecord*>(o->getUserPointer())->pairLeaf;
    case OwnerKind::Body: return &static_cast<BodyRecord*>(o->getUserPointer())->pairLeaf;
  }
  return nullptr;  // not one of ours
}

void PhysicsWorld::Impl::listMoved(PairLeaf& leaf) {
  if (leaf.movedAt >= 0) return;
  leaf.movedAt = static_cast<int>(movedLeaves.size());
  movedLeaves.push_back(&leaf);
}

void PhysicsWorld::Impl::mirror(btBroadphaseProxy* p) {
  const btCollisionObject* o = objectOf(p);
  PairLeaf* leaf = pairLeafOf(o);
  if (!leaf) return;
  leaf->layer = layerOf(o) & 31;
  leaf->trigger = isTrigger(*o);
  leaf->node = pairTrees[leaf->layer][leaf->trigger].insert(fatBounds(*p), const_cast<btCollisionObject*>(o));
  listMoved(*leaf);
}

void PhysicsWorld::Impl::unmirror(btBroadphaseProxy* p) {
  const btCollisionObject* o = objectOf(p);
  PairLeaf* leaf = pairLeafOf(o);
  if (!leaf || !leaf->node) return;
  pairTrees[leaf->layer][leaf->trigger].remove(leaf->node);
  leaf->node = nullptr;
  if (leaf->movedAt >= 0) movedLeaves[static_cast<std::size_t>(leaf->movedAt)] = nullptr;
  leaf->movedAt = -1;
  leftObjects.push_back(o);
}

void PhysicsWorld::Impl::remirror(btBroadphaseProxy* p) {
  PairLeaf* leaf = pairLeafOf(objectOf(p));
  if (!leaf || !leaf->node || leaf->node->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) return;
  btDbvtVolume bounds = fatBounds(*p);
  pairTrees[leaf->layer][leaf->trigger].update(leaf->node, bounds);
  listMoved(*leaf);
}

void PhysicsWorld::Impl::Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                               const btDispatcherInfo& info, btDispatcher* dispatcher) {
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  impl.pairTriggers();
}

// Pairs whose objects left are dropped; what moved finds its new pairs; every pair whose fat
// bounds still overlap is tested (a pair that stands as it did answers at once).
void PhysicsWorld::Impl::pairTriggers() {
  if (!leftObjects.empty()) {
    std::sort(leftObjects.begin(), leftObjects.end());
    auto left = [&](const btCollisionObject* o) {
      return std::binary_search(leftObjects.begin(), leftObjects.end(), o);
    };
    std::erase_if(triggerTests, [&](const auto& entry) { return left(entry.first.first) || left(entry.first.second); });
    leftObjects.clear();
  }
  struct Found : btDbvt::ICollide {
    void Process(const btDbvtNode* n) override { objects.push_back(static_cast<const btCollisionObject*>(n->data)); }
    std::vector<const btCollisionObject*> objects;
  } found;
  for (const PairLeaf* leaf : movedLeaves) {
    if (!leaf) continue;
    auto* o = static_cast<const btCollisionObject*>(leaf->node->data);
    found.objects.clear();
    // A solid meets only triggers; a trigger meets both kinds.
    const std::uint32_t meets = ~ignoredLayers[static_cast<std::size_t>(leaf->layer)];
    for (int layer = 0; layer < 32; ++layer)
      for (int kind = leaf->trigger ? 0 : 1; kind < 2 && ((meets >> layer) & 1); ++kind)
        if (const btDbvt& tree = pairTrees[layer][kind]; tree.m_root)
          tree.collideTVNoStackAlloc(tree.m_root, leaf->node->volume, pairStack, found);
    auto* proxy = const_cast<btBroadphaseProxy*>(o->getBroadphaseHandle());
    for (const btCollisionObject* other : found.objects)
      if (other != o &&
          filter.needBroadphaseCollision(proxy, const_cast<btBroadphaseProxy*>(other->getBroadphaseHandle())))
        triggerTests.try_emplace(std::minmax(o, other));
  }
  for (auto it = triggerTests.begin(); it != triggerTests.end();) {
    const PairLeaf &a = *pairLeafOf(it->first.first), &b = *pairLeafOf(it->first.second);
    if ((a.movedAt >= 0 || b.movedAt >= 0) && !Intersect(a.node->volume, b.node->volume)) {
      it = triggerTests.erase(it);
      continue;
    }
    testTriggerPair(it->first.first, it->first.second, it->second);
    ++it;
  }
  for (PairLeaf* leaf : movedLeaves)
    if (leaf) leaf->movedAt = -1;
  movedLeaves.clear();
}

}  // namespace aw
