// One character of the character screen: freed by the levels unlocked, its cage slides away and
// its box collider (the tap target) comes on after a staggered delay.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class CharacterSelectLock : public Behaviour {
  AW_TYPE(CharacterSelectLock, Behaviour)
 public:
  float CharacterID = 0;  // 0 to 3
  bool isPlayerLocked = true;
  Ref<SceneObject> CageObject;  // carries a position tween, switched off until the cage opens
  float UnlockTime = 0;

  void UnlockCharacter(int LevelsUnlockedValue);
  Routine UnlockDelay();
};

}  // namespace aw
