// Whether an object carries a trigger collider: what a hit volume or a thrown blade needs to meet
// anything at all.
#pragma once

#include "platform/physics.h"

namespace aw {

inline bool hasTriggerCollider(const SceneObject& o) {
  for (const Collider* c : o.getComponents<Collider>())
    if (c->isTrigger()) return true;
  return false;
}

}  // namespace aw
