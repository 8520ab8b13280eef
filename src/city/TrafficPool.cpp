/*
 * Runs traffic as a loop between the pool and its vehicles. start makes the copies switched off;
 * PooledTrack drives each active one, and at the end of the track switches it off and calls Shoot
 * on the shared pool, which sends out the first free vehicle in the same lane. Free means switched
 * off, so no other record of use is kept.
 */
#include "city/TrafficPool.h"

#include "platform/log.h"
#include "platform/time.h"
#include "platform/trace.h"

namespace aw {

void TrafficPool::start() {
  pooledObjects.clear();
  if (amountToPool <= 0) return;
  if (objectsToPool.empty()) {
    Log::fieldWarning(*this, "objectsToPool", "empty; the pool stays empty");
    return;
  }
  if (!poolStartPos) Log::fieldWarning(*this, "poolStartPos", "not set; vehicles re-enter at height 0");
  // Templates are used in turn from `temp`, which scene data may set past the end of the list.
  const int count = static_cast<int>(objectsToPool.size());
  // The double remainder also handles negatives: with 4 templates, 6 becomes 2 and -1 becomes 3.
  temp = (temp % count + count) % count;
  for (int i = 0; i < amountToPool; ++i) {
    SceneObject* copy = Scene::instantiate(*objectsToPool[static_cast<std::size_t>(temp)], transform().position(),
                                           transform().rotation());
    // Advanced before the null check, so a failed copy still uses up its template's turn.
    temp = (temp + 1) % count;
    if (!copy) continue;
    copy->transform().setParent(&transform());
    copy->setActive(false);
    pooledObjects.push_back(copy);
  }
}

SceneObject* TrafficPool::GetPooledObject() {
  for (const Ref<SceneObject>& vehicle : pooledObjects)
    if (vehicle && !vehicle->activeInHierarchy()) return vehicle.get();
  return nullptr;
}

void TrafficPool::Shoot(float moveDelta, float lanePosition) {
  SceneObject* vehicle = GetPooledObject();
  if (!vehicle) return;
  const float height = poolStartPos ? poolStartPos->transform().position().y : 0;
  vehicle->transform().setLocalPosition({lanePosition, height, moveDelta});
  vehicle->setActive(true);
  Trace::event("traffic", {{"object", vehicle->path()}, {"lane", lanePosition}, {"z", moveDelta}});
}

void TrafficPool::InitialTracks() {
  for (float offset : {50.0f, 100.0f, 150.0f, 200.0f, 250.0f, 300.0f}) {
    SceneObject* vehicle = GetPooledObject();
    if (!vehicle) continue;
    vehicle->transform().setPosition(vehicle->transform().position() + Vec3{offset, 0, 0});
    // Switching on must happen inside the loop: GetPooledObject would otherwise return the same
    // vehicle for each offset.
    vehicle->setActive(true);
  }
}

void TrafficPool::reflect(Reflect<TrafficPool>& r) {
  AW_FIELDS(pooledObjects, objectsToPool, amountToPool, poolStartPos, temp);
  AW_OPS(InitialTracks);
  r.range("amountToPool", Range::between(0, kMaxPoolSize)).range("temp", Range::atLeast(0));
}

void PooledTrack::update() {
  Transform& t = transform();
  t.setPosition(t.position() + t.forward() * (static_cast<float>(trackSpeed) * Time::deltaTime()));
  const Vec3 local = t.localPosition();
  if (local.z < TrafficPool::kTrackLength) return;
  // At local z 100.4 the overshoot is 0.4, and the next vehicle enters at 0.4, which keeps the
  // gaps in the lane from drifting with the frame time.
  moveDelta = local.z - TrafficPool::kTrackLength;
  // Switched off before Shoot is called, so that the pool has at least this vehicle free; it may
  // be the very one that re-enters.
  object().setActive(false);
  if (TrafficPool* pool = TrafficPool::SharedInstance.get()) pool->Shoot(moveDelta, local.x);
}

void PooledTrack::reflect(Reflect<PooledTrack>& r) {
  AW_FIELDS(trackSpeed, moveDelta);
  r.range("trackSpeed", Range::between(0, kMaxTrackSpeed))
      .range("moveDelta", Range::between(0, TrafficPool::kTrackLength));
}

}  // namespace aw
