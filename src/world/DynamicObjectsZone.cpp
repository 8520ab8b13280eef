#include "world/DynamicObjectsZone.h"

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/trace.h"

namespace aw {

namespace {
bool isCrate(const Collider& c) { return c.object().name().find("D_") != std::string::npos; }
}  // namespace

void DynamicObjectsZone::onTriggerEnter(Collider& other) {
  if (isCrate(other)) AddCrates(other);
}

void DynamicObjectsZone::onTriggerExit(Collider& other) {
  if (isCrate(other)) RemoveCrates(other);
}

void DynamicObjectsZone::AddCrates(Collider& other) {
  crates.emplace_back(&other.object());
  entered_.emplace_back(&other);
  traceCount();
  CheckZoneRequirements();
}

void DynamicObjectsZone::RemoveCrates(Collider& other) {
  Log::info("Remove Crates");
  for (std::size_t i = 0; i < crates.size(); ++i)
    if (crates[i].get() == &other.object()) {
      crates.erase(crates.begin() + static_cast<std::ptrdiff_t>(i));
      entered_.erase(entered_.begin() + static_cast<std::ptrdiff_t>(i));
      traceCount();
      return;
    }
}

// A collider switched off, destroyed or gone inactive inside the zone reports no leave (a crate the
// player picks up has its collider off while carried): such an entry has left, and a crate dropped
// back in is counted once more on its new arrival, not twice.
void DynamicObjectsZone::fixedUpdate() {
  bool changed = false;
  for (std::size_t i = crates.size(); i-- > 0;) {
    if (entered_[i] && entered_[i]->isActiveAndEnabled()) continue;
    crates.erase(crates.begin() + static_cast<std::ptrdiff_t>(i));
    entered_.erase(entered_.begin() + static_cast<std::ptrdiff_t>(i));
    changed = true;
  }
  if (changed) traceCount();
}

void DynamicObjectsZone::CheckZoneRequirements() {
  if (static_cast<int>(crates.size()) != Requiredcrates || static_cast<int>(cars.size()) != requiredCars) return;
  Trace::event("zone_complete", {{"zone", object().path()}});
  TriggerEnterEvents.invoke();
}

void DynamicObjectsZone::traceCount() const {
  Trace::event("crates",
               {{"zone", object().path()}, {"count", static_cast<int>(crates.size())}, {"required", Requiredcrates}});
}

void DynamicObjectsZone::reflect(Reflect<DynamicObjectsZone>& r) {
  AW_FIELDS(cars, Requiredcrates, requiredCars, currentCrates, currentCars, TriggerEnterEvents, TriggerExitEvents);
  AW_OPS(CheckZoneRequirements);
}

}  // namespace aw
