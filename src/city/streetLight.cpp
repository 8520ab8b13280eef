/*
 * Switches the object's Light as the player enters and leaves its trigger; both callbacks share
 * one method, which ignores colliders without the player's tag.
 */
#include "city/streetLight.h"

#include "enemies/PlayerDetected.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/trace.h"

namespace aw {

void streetLight::start() {
  if (!getComponent<Light>()) Log::warning("streetLight on " + object().path() + ": no Light on the object");
  if (!hasTrigger(object()))
    Log::warning("streetLight on " + object().path() + ": no trigger collider; the player is never near");
}

void streetLight::light(const Collider& other, bool on) {
  if (!other.object().compareTag("Player")) return;
  Light* lamp = getComponent<Light>();
  // A light already in the wanted state is left alone, so each trace event stands for a real
  // change.
  if (!lamp || lamp->enabled() == on) return;
  lamp->setEnabled(on);
  Trace::event("street_light", {{"object", object().path()}, {"on", on}});
}

void streetLight::reflect(Reflect<streetLight>&) {}

}  // namespace aw
