/*
 * Draws a random next stop from the neighbours listed on a given graph node.
 */
#include "city/Nodes.h"

#include "platform/log.h"
#include "platform/random.h"

namespace aw {

SceneObject* Nodes::randomNeighbour(const SceneObject& node, const Component& asker) {
  const Nodes* nodes = node.getComponent<Nodes>();
  if (!nodes || nodes->connect_Nodes.empty()) {
    Log::warning(asker.typeName() + " on " + asker.object().path() + ": the node " + node.path() +
                 (nodes ? " has an empty connect_Nodes" : " has no Nodes") + "; it has nowhere to go");
    return nullptr;
  }
  const auto& next = nodes->connect_Nodes;
  // The upper bound is exclusive: with three neighbours the draw gives 0, 1 or 2. An entry whose
  // object is gone gives null.
  return next[static_cast<std::size_t>(Random::range(0, static_cast<int>(next.size())))].get();
}

void Nodes::reflect(Reflect<Nodes>& r) { AW_FIELDS(connect_Nodes); }

}  // namespace aw
