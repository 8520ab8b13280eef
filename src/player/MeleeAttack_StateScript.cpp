/*
 * Turns the progress of an animator state into calls on the character that owns the animator.
 * Entering the state resets the window; each update feeds it the normalised time and passes the
 * resulting steps to a PlayerScript or an EnemyAI_Alternate, as characterType says.
 */
#include "player/MeleeAttack_StateScript.h"

#include "enemies/EnemyAI_Alternate.h"
#include "platform/sound.h"
#include "player/PlayerAttackCheck.h"
#include "player/PlayerScript.h"

namespace aw {

void MeleeAttack_StateScript::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  window_.enter();
  if (characterType != CharacterType::Player) return;
  animator.setInteger("MeleeAttackID", 0);
  PlayerScript* ps = animator.object().getComponent<PlayerScript>();
  PlayerAttackCheck* weapon = ps ? ps->currentMeleeWeapon.get() : nullptr;
  if (AudioSource* swing = weapon ? weapon->getComponent<AudioSource>() : nullptr) swing->play();
}

void MeleeAttack_StateScript::onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
  MoveWindow::Step s = window_.update(state.normalizedTime, startDamage, endDamage, allowMovementAt);
  SceneObject& o = animator.object();
  if (characterType == CharacterType::Player) {
    PlayerScript* ps = o.getComponent<PlayerScript>();
    if (!ps) return;
    if (s.open) ps->SetMeleeHittingTrue();
    if (s.close) ps->SetMeleeHittingFalse();
    if (s.over) ps->MeleeAttack_End();
  } else if (EnemyAI_Alternate* fighter = o.getComponent<EnemyAI_Alternate>()) {
    if (s.open) fighter->SetMeleeHittingTrue();
    // There is no end-of-attack call for a fighter here, so the end of the move also closes its
    // damage window, even when that comes before endDamage.
    if (s.close || s.over) fighter->SetMeleeHittingFalse();
  }
}

void MeleeAttack_StateScript::reflect(Reflect<MeleeAttack_StateScript>& r) {
  AW_FIELDS(startDamage, endDamage, allowMovementAt, characterType);
}

}  // namespace aw
