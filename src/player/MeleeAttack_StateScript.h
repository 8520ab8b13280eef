// On an attack state of the player's or a fighter's animator: opens the damage window while the
// state's normalised time lies between startDamage and endDamage, closes it after, and ends the
// attack after allowMovementAt.
#pragma once

#include "platform/animation.h"
#include "platform/reflection.h"
#include "player/MoveWindow.h"

namespace aw {

class MeleeAttack_StateScript : public StateBehaviour {
 public:
  AW_ENUM(CharacterType, 0, Player, EnemyAlternate_AI)

  float startDamage = 0;
  float endDamage = 0;
  float allowMovementAt = 0;
  CharacterType characterType = CharacterType::Player;

  void onStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
  void onStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex) override;
  AW_RECORD(MeleeAttack_StateScript)

 private:
  MoveWindow window_{MoveWindow::AfterEnd::Shuts};
};

}  // namespace aw
