// On the throw states of the player's animator: releases the selected throwable while the
// state's normalised time lies between startFire and endFire and ends the throw after them.
#pragma once

#include "platform/animation.h"
#include "platform/reflection.h"
#include "player/MoveWindow.h"

namespace aw {

class RangeThrowAttack_StateScript : public StateBehaviour {
 public:
  AW_ENUM(CharacterType, 0, Player, EnemyAlternate_AI)

  float startFire = 0;
  float endFire = 0;
  float allowMovementAt = 0;
  CharacterType characterType = CharacterType::Player;  // fighters do not throw: it then does nothing

  void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
  void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
  AW_RECORD(RangeThrowAttack_StateScript)

 private:
  MoveWindow window_{MoveWindow::AfterEnd::StaysOpen};
};

}  // namespace aw
