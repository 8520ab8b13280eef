/*
 * Builds the static ray index from a flat list of leaves. Padded bounds go through a recursive
 * binary split that reorders an index list, the leaves are then copied in that order, and the
 * binary tree is collapsed into wide nodes that refer to runs of leaves. The binary tree lives
 * only during the build, while the nodes, the leaves and the table sorted by owner remain.
 * Dropping an owner afterwards only clears pointers in its leaves, so the tree keeps its shape
 * until the next build.
 */
#include "engine/physics/ray_index.h"

#include <cmath>
#include <functional>
#include <limits>

namespace aw {

// A node covers order[first, first + count), and children are indices into the same vector, so
// they survive its growth.
struct StaticRayIndex::Binary {
  Box box;
  int left = -1, right = -1;  // children, or -1 for a leaf range
  std::uint32_t first = 0, count = 0;
  // Half the surface area: the factor of two is left out because areas are only compared with each
  // other.
  float area() const {
    btVector3 e = box.hi - box.lo;
    return e.x() * e.y() + e.y() * e.z() + e.z() * e.x();
  }
};

namespace {

// The child code in collapse() keeps the leaf count in three bits, so this may not exceed 7.
constexpr std::uint32_t kLeafSize = 1;
constexpr float kBig = std::numeric_limits<float>::max();
constexpr int kBins = 16;

void grow(btVector3& lo, btVector3& hi, const btVector3& lo2, const btVector3& hi2) {
  lo.setMin(lo2);
  hi.setMax(hi2);
}

float area(const btVector3& lo, const btVector3& hi) {
  btVector3 e = hi - lo;
  return e.x() * e.y() + e.y() * e.z() + e.z() * e.x();
}

}  // namespace

// Splits order[first, first + count) by the surface-area heuristic over binned centres, or in
// halves past a depth that a balanced tree never reaches.
int StaticRayIndex::split(std::vector<Binary>& tree, const std::vector<Box>& boxes, std::vector<std::uint32_t>& order,
                          std::uint32_t first, std::uint32_t count, int depth) const {
  Binary node;
  // Inside out, so that the first box grown into it replaces both corners.
  node.box = {btVector3(kBig, kBig, kBig), btVector3(-kBig, -kBig, -kBig)};
  btVector3 clo(kBig, kBig, kBig), chi(-kBig, -kBig, -kBig);
  for (std::uint32_t i = first; i < first + count; ++i) {
    const Box& b = boxes[order[i]];
    grow(node.box.lo, node.box.hi, b.lo, b.hi);
    btVector3 c = (b.lo + b.hi) * 0.5f;
    grow(clo, chi, c, c);
  }
  node.first = first;
  node.count = count;
  int index = static_cast<int>(tree.size());
  tree.push_back(node);
  if (count <= kLeafSize) return index;

  int axis = (chi - clo).maxAxis();
  float lo = clo[axis], extent = chi[axis] - lo;
  auto centre = [&](std::uint32_t i) { return (boxes[i].lo[axis] + boxes[i].hi[axis]) * 0.5f; };
  std::uint32_t mid = first + count / 2;
  // Centres that all coincide give no extent to divide by. From depth 25 on, halving bounds what
  // is left: 8 million pieces there still end by depth 48, the depth that sizes the stack in
  // cast().
  bool halves = extent <= 0 || depth > kMaxDepth - 24;
  if (!halves) {
    struct Bin {
      btVector3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
      std::uint32_t n = 0;
    } bins[kBins];
    auto binOf = [&](std::uint32_t i) {
      // With lo 0 and extent 8, a centre at 3 falls in bin 6; one at 8 would give 16, so it is
      // held to bin 15.
      return std::min(kBins - 1, static_cast<int>((centre(i) - lo) / extent * kBins));
    };
    for (std::uint32_t i = first; i < first + count; ++i) {
      Bin& b = bins[binOf(order[i])];
      grow(b.lo, b.hi, boxes[order[i]].lo, boxes[order[i]].hi);
      ++b.n;
    }
    // Cost of splitting after bin s: area times count on each side.
    float rightCost[kBins] = {};
    btVector3 rlo(kBig, kBig, kBig), rhi(-kBig, -kBig, -kBig);
    std::uint32_t rn = 0;
    for (int s = kBins - 1; s > 0; --s) {
      grow(rlo, rhi, bins[s].lo, bins[s].hi);
      rn += bins[s].n;
      // With no pieces yet the box is still inside out, and its area times zero would not be a
      // number.
      rightCost[s] = rn ? area(rlo, rhi) * static_cast<float>(rn) : 0;
    }
    btVector3 llo(kBig, kBig, kBig), lhi(-kBig, -kBig, -kBig);
    std::uint32_t ln = 0;
    float bestCost = kBig;
    int bestSplit = -1;
    for (int s = 0; s < kBins - 1; ++s) {
      grow(llo, lhi, bins[s].lo, bins[s].hi);
      ln += bins[s].n;
      // A split with an empty side would hand the same range down again.
      if (ln == 0 || ln == count) continue;
      float cost = area(llo, lhi) * static_cast<float>(ln) + rightCost[s + 1];
      if (cost < bestCost) {
        bestCost = cost;
        bestSplit = s;
      }
    }
    if (bestSplit < 0) {
      halves = true;
    } else {
      // Uses the same binning as the costs, so both sides are non-empty and mid matches the count
      // that was priced.
      auto it = std::stable_partition(order.begin() + first, order.begin() + first + count,
                                      [&](std::uint32_t i) { return binOf(i) <= bestSplit; });
      mid = static_cast<std::uint32_t>(it - order.begin());
    }
  }
  // Only the median has to land in place. Equal centres are ordered by index, so the halves are
  // well defined even when all centres coincide.
  if (halves)
    std::nth_element(
        order.begin() + first, order.begin() + mid, order.begin() + first + count,
        [&](std::uint32_t a, std::uint32_t b) { return centre(a) < centre(b) || (centre(a) == centre(b) && a < b); });
  int left = split(tree, boxes, order, first, mid - first, depth + 1);
  int right = split(tree, boxes, order, mid, first + count - mid, depth + 1);
  // Indexed afresh, since the recursion pushes nodes and may move the vector's storage.
  tree[static_cast<std::size_t>(index)].left = left;
  tree[static_cast<std::size_t>(index)].right = right;
  return index;
}

// A wide node from a binary subtree: the largest inner child opens until there are kWidth.
std::int32_t StaticRayIndex::collapse(const std::vector<Binary>& tree, int index) {
  const Binary& b = tree[static_cast<std::size_t>(index)];
  std::vector<int> kids;
  if (b.left < 0)
    kids.push_back(index);  // the whole tree is one leaf range
  else
    kids = {b.left, b.right};
  // Each opening replaces one child by its two, so six openings fill a node; it stops sooner when
  // only leaves remain.
  while (kids.size() < kWidth) {
    int open = -1;
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const Binary& k = tree[static_cast<std::size_t>(kids[i])];
      if (k.left >= 0 &&
          (open < 0 || k.area() > tree[static_cast<std::size_t>(kids[static_cast<std::size_t>(open)])].area()))
        open = static_cast<int>(i);
    }
    if (open < 0) break;
    const Binary& k = tree[static_cast<std::size_t>(kids[static_cast<std::size_t>(open)])];
    kids[static_cast<std::size_t>(open)] = k.left;
    kids.insert(kids.begin() + open + 1, k.right);
  }
  auto at = static_cast<std::int32_t>(nodes_.size());
  // The slot is taken before the children recurse, which puts the root at 0, where cast() starts.
  // The node is filled in a local copy because the recursion may move nodes_.
  nodes_.emplace_back();
  Node n{};
  for (int k = 0; k < kWidth; ++k) {
    bool used = k < static_cast<int>(kids.size());
    const Binary& c = tree[static_cast<std::size_t>(used ? kids[static_cast<std::size_t>(k)] : index)];
    for (int axis = 0; axis < 3; ++axis) {
      // With both bounds at infinity, a ray running toward + enters at infinity and one running
      // toward - leaves at minus infinity, so a finite best misses the slot.
      n.bounds[axis][k / 4][k % 4] = used ? c.box.lo[axis] : std::numeric_limits<float>::infinity();
      n.bounds[axis + 3][k / 4][k % 4] = used ? c.box.hi[axis] : std::numeric_limits<float>::infinity();
    }
    // A leaf at 5 with count 1 packs to 41 and is stored as -42; the sign tells it from a node
    // index. First must stay below 2^28 to keep that sign.
    n.child[k] = !used        ? 0
                 : c.left < 0 ? ~static_cast<std::int32_t>(c.first << 3 | c.count)
                              : collapse(tree, kids[static_cast<std::size_t>(k)]);
  }
  nodes_[static_cast<std::size_t>(at)] = n;
  return at;
}

void StaticRayIndex::build(std::vector<Leaf> leaves) {
  nodes_.clear();
  leaves_.clear();
  byOwner_.clear();
  if (leaves.empty()) return;
  // Bounds a little larger than the pieces, so rounding in the node test never loses a hit.
  std::vector<Box> boxes;
  boxes.reserve(leaves.size());
  for (const Leaf& l : leaves) {
    Box b;
    l.shape->getAabb(l.pose, b.lo, b.hi);
    for (int axis = 0; axis < 3; ++axis) {
      // The relative part follows the float spacing, which widens far from the origin: a low bound
      // of 100 drops by 0.002.
      b.lo[axis] -= 1e-3f + std::fabs(b.lo[axis]) * 1e-5f;
      b.hi[axis] += 1e-3f + std::fabs(b.hi[axis]) * 1e-5f;
    }
    boxes.push_back(b);
  }
  std::vector<std::uint32_t> order(leaves.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<Binary> tree;
  tree.reserve(leaves.size() / 2 + 1);
  split(tree, boxes, order, 0, static_cast<std::uint32_t>(order.size()), 0);
  leaves_.reserve(leaves.size());
  // Copied in split order, so a node's first and count address leaves_ directly.
  for (std::uint32_t i : order) leaves_.push_back(leaves[i]);
  collapse(tree, 0);
  for (std::uint32_t i = 0; i < leaves_.size(); ++i) byOwner_.emplace_back(leaves_[i].owner, i);
  // std::less orders unrelated pointers, which a plain < does not promise; drop() must search with
  // the same order.
  std::sort(byOwner_.begin(), byOwner_.end(), [](const auto& a, const auto& b) {
    return std::less<const ColliderRecord*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
}

// Finds the owner's run by binary search. The bounds stay in the tree, and cast() skips leaves
// without an owner; a record with no leaves changes nothing.
void StaticRayIndex::drop(const ColliderRecord& r) {
  auto lo = std::lower_bound(byOwner_.begin(), byOwner_.end(), &r, [](const auto& entry, const ColliderRecord* key) {
    return std::less<const ColliderRecord*>()(entry.first, key);
  });
  for (auto it = lo; it != byOwner_.end() && it->first == &r; ++it) leaves_[it->second].owner = nullptr;
}

}  // namespace aw
