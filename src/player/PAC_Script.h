// A melee weapon's tuning in the player's item list, copied onto its PlayerAttackCheck when the
// mission starts (record; no defaults: numbers 0, flags false, references empty).
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"

namespace aw {

struct AudioClip;
struct Picture;

struct PAC_Script {
  AW_RECORD(PAC_Script)
  // The weapon's HittingObject by number, spelt the record's way.
  AW_ENUM(HittingObject, 0, RightHand, LeftHand, RightFoot, LeftFoot, SpecialMelee)

  HittingObject hittingObject = HittingObject::RightHand;
  std::vector<std::string> targetTags;
  int damage = 0;
  int MeleeAttack_ID = 0;
  bool isAvailable = false;
  bool showBlood = false;
  bool activateRagdoll = false;
  const Picture* weaponSprite = nullptr;
  std::vector<const AudioClip*> attackClips;
};

}  // namespace aw
