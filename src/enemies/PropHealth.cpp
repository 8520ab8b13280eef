/*
 * Wears a prop down blow by blow, then breaks it once and fires its actions.
 */
#include "enemies/PropHealth.h"

#include "platform/log.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "platform/tween.h"

namespace aw {

namespace {
constexpr float kBlow = 25;
}  // namespace

void PropHealth::start() {
  // Noted before any blow, because the falling propHealth later hides where it began: 26 drops to
  // 1, and only this flag lets the next blow break it.
  breakable_ = propHealth > 1;
  if (hitSound && !getComponent<AudioSource>())
    Log::warning("PropHealth on " + object().path() + ": hitSound needs an AudioSource on the object");
}

void PropHealth::GetDamage() {
  if (isDestroyed) return;
  // From 60 the blows leave 35, 10 and -15; the fourth finds the prop spent and breaks it.
  if (propHealth > 1) {
    propHealth -= kBlow;
    if (hitParticle) Scene::instantiate(*hitParticle, transform().position() + particleOffset, Quat());
    if (AudioSource* source = getComponent<AudioSource>(); source && hitSound) source->playOneShot(hitSound);
    Trace::event("hit", {{"object", object().path()}, {"damage", kBlow}, {"health", propHealth}});
    return;
  }
  // A prop authored in (0, 1] ignores blows; one that started above 1 breaks now.
  if (propHealth > 0 && !breakable_) return;
  // Set before AfterDestroyed runs, so an action that calls GetDamage() again returns at once.
  isDestroyed = true;
  propHealth = 0;
  if (TweenRotation* tween = getComponent<TweenRotation>()) tween->setEnabled(true);
  Trace::event("death", {{"object", object().path()}});
  AfterDestroyed.invoke();
}

void PropHealth::reflect(Reflect<PropHealth>& r) {
  AW_FIELDS(propHealth, hitSound, hitParticle, particleOffset, AfterDestroyed);
  AW_OPS(GetDamage);
}

}  // namespace aw
