// The static colliders' convex pieces (every box of a box set its own) in a bounding-volume
// hierarchy of four children a node, flat in memory, for rays: a ray into level geometry visits
// a few nodes and tests the pieces near it, nearest first. Built whole; a collider that changes
// afterwards leaves it until the next build.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace aw {

struct ColliderRecord;

class StaticRayIndex {
 public:
  struct Leaf {
    btTransform pose;  // the piece's world pose
    const btConvexShape* shape;
    ColliderRecord* owner;  // null once the collider has left
    int part;               // the piece's place among its collider's pieces
  };

  void build(std::vector<Leaf> leaves);
  // The collider's leaves answer no more.
  void drop(const ColliderRecord& r);
  std::size_t colliderCount() const { return colliders_; }

  // Calls test(leaf) for the live leaves whose bounds the ray from `origin` (1 / direction per
  // axis in `inverse`) enters before `best`, nearest node first; `test` may lower `best`.
  template <class Test>
  void cast(const btVector3& origin, const btVector3& inverse, const btScalar& best, Test&& test) const;

 private:
  static constexpr int kMaxDepth = 48;
  // Four lanes of floats, one per child: the compiler's vector extension, SSE or NEON.
  typedef float Lanes __attribute__((vector_size(16)));
  struct Node {
    Lanes lo[3], hi[3];     // the children's bounds, axis by axis
    std::int32_t child[4];  // a node's index, or ~(first leaf << 3 | leaf count)
    int count;
  };
  struct Box {
    btVector3 lo, hi;
  };
  struct Binary;  // a node of the binary tree the four-wide one is collapsed from
  int split(std::vector<Binary>& tree, const std::vector<Box>& boxes, std::vector<std::uint32_t>& order,
            std::uint32_t first, std::uint32_t count, int depth) const;
  std::int32_t collapse(const std::vector<Binary>& tree, int index);

  std::vector<Node> nodes_;
  std::vector<Leaf> leaves_;
  std::vector<std::pair<const ColliderRecord*, std::uint32_t>> byOwner_;  // (owner, leaf), sorted
  std::size_t colliders_ = 0;
};

template <class Test>
void StaticRayIndex::cast(const btVector3& origin, const btVector3& inverse, const btScalar& best,
                          Test&& test) const {
  if (nodes_.empty()) return;
  struct Item {
    std::int32_t ref;
    float t;  // where the ray enters its bounds
  };
  Item stack[kMaxDepth * 3 + 4];
  int top = 0;
  stack[top++] = {0, 0.0f};
  const float o[3] = {origin.x(), origin.y(), origin.z()};
  const float inv[3] = {inverse.x(), inverse.y(), inverse.z()};
  while (top > 0) {
    Item it = stack[--top];
    if (it.t > best) continue;
    if (it.ref < 0) {
      auto code = static_cast<std::uint32_t>(~it.ref);
      for (std::uint32_t i = code >> 3, end = i + (code & 7); i < end; ++i)
        if (leaves_[i].owner) test(leaves_[i]);
      continue;
    }
    const Node& n = nodes_[static_cast<std::size_t>(it.ref)];
    Lanes enter = Lanes{} + 0.0f, exit = Lanes{} + best;
    for (int axis = 0; axis < 3; ++axis) {
      Lanes a = (n.lo[axis] - o[axis]) * inv[axis], b = (n.hi[axis] - o[axis]) * inv[axis];
      Lanes near = a < b ? a : b, far = a < b ? b : a;
      enter = enter < near ? near : enter;
      exit = exit < far ? exit : far;
    }
    // Pushed far to near, so the nearest is walked first.
    int order[4], m = 0;
    for (int k = 0; k < n.count; ++k)
      if (enter[k] <= exit[k]) {
        int j = m++;
        for (; j > 0 && enter[order[j - 1]] < enter[k]; --j) order[j] = order[j - 1];
        order[j] = k;
      }
    for (int j = 0; j < m; ++j) stack[top++] = {n.child[order[j]], enter[order[j]]};
  }
}

}  // namespace aw
