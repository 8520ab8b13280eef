// The city's fixed pool of pedestrians, on the object named "PedestrianManager": made once when
// the scene starts, placed at the nodes the player's activity bubble reaches and taken back when
// the bubble leaves them. The pool never grows; a dead pedestrian is never reused.
#pragma once

#include <vector>

#include "enemies/PedestrianPool.h"
#include "platform/reflection.h"

namespace aw {

class PedestrianManager : public PedestrianPool {
  AW_TYPE(PedestrianManager, Behaviour)
 public:
  static constexpr float kPlacedSpeed = 0.5f;
  static constexpr int kMaxPoolSize = 256;  // pedestrians made at start

  std::vector<const Template*> pedsToPool;
  int noOfPeds = 0;
  std::vector<Ref<SceneObject>> pooledObjects;

  // A free pedestrian (switched off and alive) chosen at random, or null.
  SceneObject* GetPooledObject();
  void Shoot(SceneObject& node) override;
  void Return(SceneObject& pedestrian) override;
  // The pool keeps its size: this adds nobody.
  void AddExtraPed() {}

  void start() override;
};

}  // namespace aw
