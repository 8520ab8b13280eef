#include "player/RangeThrowAttack_StateScript.h"

#include "platform/sound.h"
#include "player/PlayerScript.h"
#include "player/PlayerWeaponScript.h"

namespace aw {

void RangeThrowAttack_StateScript::onStateEnter(Animator& animator, const AnimatorStateInfo&, int) {
  // window_ outlives a visit of the state, so it is told of each new entry before anything else.
  window_.enter();
  PlayerScript* ps = characterType == CharacterType::Player ? animator.object().getComponent<PlayerScript>() : nullptr;
  PlayerWeaponScript* throwable = ps ? ps->currentThrowWeapon.get() : nullptr;
  if (AudioSource* sound = throwable ? throwable->getComponent<AudioSource>() : nullptr) sound->play();
}

void RangeThrowAttack_StateScript::onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int) {
  if (characterType != CharacterType::Player) return;
  PlayerScript* ps = animator.object().getComponent<PlayerScript>();
  if (!ps) return;
  // A throw that ends inside the window (`allowMovementAt` before `endFire`) leaves it open: the
  // next update releases again, while a round is left.
  MoveWindow::Step s = window_.update(state.normalizedTime, startFire, endFire, allowMovementAt);
  // When one update reports both opening and closing, the release still comes before the end.
  if (s.open) ps->ThrowBladesFire();
  if (s.close || s.over) ps->ThrowWeaponAttack_End();
}

void RangeThrowAttack_StateScript::reflect(Reflect<RangeThrowAttack_StateScript>& r) {
  AW_FIELDS(startFire, endFire, allowMovementAt, characterType);
}

}  // namespace aw
