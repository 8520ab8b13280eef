// A zone that counts the movable objects (crates: names containing "D_") brought into its trigger
// volume and fires its action list each time an arrival brings the count to the required number.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class DynamicObjectsZone : public Behaviour {
  AW_TYPE(DynamicObjectsZone, Behaviour)
 public:
  using TriggerEvents = ActionList;

  std::vector<Ref<SceneObject>> crates;  // counted now, once per entering collider
  std::vector<Ref<SceneObject>> cars;    // scene data only
  int Requiredcrates = 0;
  int requiredCars = 0;
  int currentCrates = 0, currentCars = 0;  // kept for scene data
  TriggerEvents TriggerEnterEvents;        // fired when the requirements are met
  TriggerEvents TriggerExitEvents;         // never fired

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void fixedUpdate() override;

  void AddCrates(Collider& other);
  void RemoveCrates(Collider& other);
  void CheckZoneRequirements();

 private:
  void traceCount() const;
  // The collider that brought each entry of `crates` in, by the same index.
  std::vector<Ref<Collider>> entered_;
};

}  // namespace aw
