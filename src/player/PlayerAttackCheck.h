// A melee hit volume of the player: a weapon under the player's hand, or a fist or foot. The
// combat controller cycles over the owned ones and swings with the held one's attack id.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class PlayerScript;
struct Picture;
struct AudioClip;

class PlayerAttackCheck : public Behaviour {
  AW_TYPE(PlayerAttackCheck, Behaviour)
 public:
  AW_ENUM(HittingObject, 0, rightHand, leftHand, rightFoot, leftFoot, specialMelee)

  HittingObject hittingObject = HittingObject::rightHand;
  Ref<PlayerScript> ps;  // gives the damage window
  std::vector<std::string> targetTags;
  int damage = 50;
  int MeleeAttack_ID = 0;    // the controller's attack played when this weapon swings
  bool isAvailable = false;  // the player owns it
  bool showBlood = true;
  bool activateRagdoll = false;
  const Picture* weaponSprite = nullptr;    // inventory picture
  const Picture* UIButtonSprite = nullptr;  // melee button picture while held; may be empty
  std::vector<const AudioClip*> attackClips;

  // The blow itself (a volume entering an enemy or a prop inside the damage window) belongs to
  // the melee hit logic, which builds on these fields.
};

}  // namespace aw
