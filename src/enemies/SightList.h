// The player's list of enemies in sight, the ones it aims at, as the enemies see it. The player's
// combat controller lives in a folder above this one and keeps the list; the activity bubble
// (enemyInSight) fills and empties it, and the vision volumes find the player through it.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace aw {

class SightList : public Behaviour {
 public:
  virtual std::vector<Ref<SceneObject>>& sightList() = 0;
};

}  // namespace aw
