/*
 * Pays a cash amount to the GameManager the first time an object tagged "Player" enters, then
 * hides the pickup and destroys it two seconds later.
 */
#include "player/MoneyScript.h"

#include "mission/GameManager.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/trace.h"

namespace aw {

void MoneyScript::onEnable() {
  // A manager found earlier is kept when the object is enabled again.
  if (gm) return;
  gm = Scene::findComponentOn<GameManager>("GameManager");
  if (!gm) Log::warning("MoneyScript on " + object().path() + ": no GameManager; the cash goes nowhere");
}

void MoneyScript::onTriggerEnter(Collider& other) {
  if (spent_ || !other.object().compareTag("Player")) return;
  spent_ = true;
  // The pickup is spent even when the manager refuses the cash (its balance is above 999).
  float before = gm ? gm->cashEarned : 0;
  if (gm) gm->AddCash(amount);
  // Acceptance is judged by whether the balance moved, so an amount of 0 is traced as not
  // accepted.
  Trace::event("pickup", {{"object", object().path()},
                          {"amount", amount},
                          {"accepted", gm && gm->cashEarned != before},
                          {"cash", gm ? gm->cashEarned : 0.0f}});
  if (Renderer* r = getComponent<Renderer>()) r->setEnabled(false);
  if (Collider* c = object().getComponentInParent<Collider>()) c->setEnabled(false);
  Scene::destroy(object(), 2);
}

void MoneyScript::reflect(Reflect<MoneyScript>& r) { AW_FIELDS(amount); }

}  // namespace aw
