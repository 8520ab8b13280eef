// The static colliders' convex pieces (every box of a box set its own) in a bounding-volume
// hierarchy of eight children a node, flat in memory, for rays: a ray into level geometry visits
// a few nodes and tests the pieces near it, nearest first. Built whole; a collider that changes
// afterwards leaves it until the next build.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace aw {

struct ColliderRecord;

class StaticRayIndex {
 public:
  struct Leaf {
    btTransform pose;  // the piece's world pose
    const btConvexShape* shape;
    btVector3 boxHalfExtents;  // with the margin, for a box: read once, not through the shape
    ColliderRecord* owner;     // null once the collider has left
    int part;                  // the piece's place among its collider's pieces
    int layer;
    int shapeType;  // the shape's, read without reaching the shape
    bool trigger;
    bool unrotated;  // the pose turns nothing: a ray meets the piece in world axes
  };

  void build(std::vector<Leaf> leaves);
  // The collider's leaves answer no more.
  void drop(const ColliderRecord& r);
  std::size_t size() const { return leaves_.size(); }

  // Calls test(leaf) for the live leaves whose bounds the ray from `origin` (1 / direction per
  // axis in `inverse`) enters before `best`, nearest node first; `test` may lower `best`.
  template <class Test>
  void cast(const btVector3& origin, const btVector3& inverse, const btScalar& best, Test&& test) const;

 private:
  static constexpr int kMaxDepth = 48;
  // Eight children a node: a ray's walk down is a chain of waits on each node's test, and a
  // wide node shortens the chain (three levels for 500 pieces) with its halves tested side by side.
  static constexpr int kWidth = 8;
  static constexpr int kGroups = kWidth / 4;  // of four lanes
  // Four lanes of floats, one per child: the compiler's vector extension, SSE or NEON.
  typedef float Lanes __attribute__((vector_size(16)));
  typedef std::int32_t Mask __attribute__((vector_size(16)));
  static Lanes lanesMin(Lanes a, Lanes b) {
#if defined(__SSE__)
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
  }
  static Lanes lanesMax(Lanes a, Lanes b) {
#if defined(__SSE__)
    return _mm_max_ps(a, b);
#else
    return a < b ? b : a;
#endif
  }
  static unsigned bits(Mask m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(m)));
#else
    return (m[0] & 1u) | (m[1] & 2u) | (m[2] & 4u) | (m[3] & 8u);
#endif
  }
  struct Node {
    Lanes bounds[6][kGroups];    // the children's low x, y, z, then high x, y, z; empty slots at infinity
    std::int32_t child[kWidth];  // a node's index, or ~(first leaf << 3 | leaf count)
  };
  struct Box {
    btVector3 lo, hi;
  };
  struct Binary;  // a node of the binary tree the wide one is collapsed from
  int split(std::vector<Binary>& tree, const std::vector<Box>& boxes, std::vector<std::uint32_t>& order,
            std::uint32_t first, std::uint32_t count, int depth) const;
  std::int32_t collapse(const std::vector<Binary>& tree, int index);

  std::vector<Node> nodes_;
  std::vector<Leaf> leaves_;
  std::vector<std::pair<const ColliderRecord*, std::uint32_t>> byOwner_;  // (owner, leaf), sorted
};

template <class Test>
void StaticRayIndex::cast(const btVector3& origin, const btVector3& inverse, const btScalar& best, Test&& test) const {
  if (nodes_.empty()) return;
  struct Item {
    std::int32_t ref;
    float t;  // where the ray enters its bounds
  };
  Item stack[kMaxDepth * (kWidth - 1) + kWidth];
  int top = 0;
  // Per axis, which bound the ray meets first: the low one when it runs toward +, else the high.
  Lanes o[3], inv[3];
  int nearSide[3], farSide[3];
  for (int axis = 0; axis < 3; ++axis) {
    o[axis] = Lanes{} + origin[axis];
    inv[axis] = Lanes{} + inverse[axis];
    nearSide[axis] = inverse[axis] < 0 ? axis + 3 : axis;
    farSide[axis] = inverse[axis] < 0 ? axis : axis + 3;
  }
  const Lanes never = Lanes{} + std::numeric_limits<float>::infinity();
  std::int32_t ref = 0;
  float t = 0;
  for (;;) {
    if (t <= best) {
      if (ref < 0) {
        auto code = static_cast<std::uint32_t>(~ref);
        for (std::uint32_t i = code >> 3, end = i + (code & 7); i < end; ++i)
          if (leaves_[i].owner) test(leaves_[i]);
      } else {
        const Node& n = nodes_[static_cast<std::size_t>(ref)];
        // The axes side by side, joined as a tree: no chain of one axis waiting on the last.
        Lanes near[kGroups];
        unsigned mask = 0;
        for (int g = 0; g < kGroups; ++g) {
          Lanes in[3], out[3];
          for (int axis = 0; axis < 3; ++axis) {
            in[axis] = (n.bounds[nearSide[axis]][g] - o[axis]) * inv[axis];
            out[axis] = (n.bounds[farSide[axis]][g] - o[axis]) * inv[axis];
          }
          Lanes enter = lanesMax(lanesMax(in[0], in[1]), lanesMax(in[2], Lanes{} + 0.0f));
          Lanes exit = lanesMin(lanesMin(out[0], out[1]), lanesMin(out[2], Lanes{} + best));
          Mask hit = enter <= exit;
          near[g] = hit ? enter : never;
          mask |= bits(hit) << (4 * g);
        }
        if (mask) {
          // The nearest child is walked next; the others wait on the stack. One child alone
          // (the common case deep in the tree) needs no choosing.
          int k = std::countr_zero(mask);
          if (mask & (mask - 1)) {
            Lanes all = near[0];
            for (int g = 1; g < kGroups; ++g) all = lanesMin(all, near[g]);
            float nearest = std::min(std::min(all[0], all[1]), std::min(all[2], all[3]));
            unsigned at = 0;
            for (int g = 0; g < kGroups; ++g) at |= bits(near[g] == Lanes{} + nearest) << (4 * g);
            k = std::countr_zero(at & mask);
            unsigned others = mask & ~(1u << k);
            for (int j = 0; j < kWidth; ++j) {
              stack[top] = {n.child[j], near[j / 4][j % 4]};
              top += static_cast<int>((others >> j) & 1);
            }
          }
          ref = n.child[k];
          t = near[k / 4][k % 4];
          continue;
        }
      }
    }
    if (top == 0) return;
    Item it = stack[--top];
    ref = it.ref;
    t = it.t;
  }
}

}  // namespace aw
