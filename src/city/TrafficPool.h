// Background traffic as a treadmill: a pool of vehicle copies under one parent, each driving
// straight along the pool's forward axis; a vehicle that has gone 100 units is switched off and
// a free one re-enters at the start of the same lane, carrying over what it overshot.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class TrafficPool : public Behaviour {
  AW_TYPE(TrafficPool, Behaviour)
 public:
  static constexpr float kTrackLength = 100;
  static constexpr int kMaxPoolSize = 256;  // copies made at start

  static inline Ref<TrafficPool> SharedInstance;  // the pool of the scene
  std::vector<Ref<SceneObject>> pooledObjects;
  std::vector<const Template*> objectsToPool;
  int amountToPool = 0;
  Ref<SceneObject> poolStartPos;  // its world height is where vehicles re-enter
  int temp = 0;                   // the next template to copy

  // The first vehicle of the pool, in list order, that is switched off; or null.
  SceneObject* GetPooledObject();
  // Re-enters a free vehicle at local z `moveDelta` in the lane at local x `lanePosition`.
  void Shoot(float moveDelta, float lanePosition);
  // Sends up to six vehicles out, 50 units apart along the world x axis.
  void InitialTracks();

  void awake() override { SharedInstance = this; }
  void start() override;
};

// A pooled vehicle's drive along its own forward axis.
class PooledTrack : public Behaviour {
  AW_TYPE(PooledTrack, Behaviour)
 public:
  static constexpr int kMaxTrackSpeed = 100;
  int trackSpeed = 0;  // units per second
  float moveDelta = 0;

  void update() override;
};

}  // namespace aw
