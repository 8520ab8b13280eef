// A node of the pedestrians' graph: a trigger volume tagged "PedestrianNode" and the nodes a
// pedestrian may walk on to from it.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Nodes : public Behaviour {
  AW_TYPE(Nodes, Behaviour)
 public:
  std::vector<Ref<SceneObject>> connect_Nodes;

  // A uniformly random neighbour of `node`, or null with a warning naming the node and the
  // asker when it has none (no Nodes, or an empty connect_Nodes).
  static SceneObject* randomNeighbour(const SceneObject& node, const Component& asker);
};

}  // namespace aw
