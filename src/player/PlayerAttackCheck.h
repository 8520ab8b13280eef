// A melee hit volume of the player: a weapon under the player's hand, or a fist or foot. The
// combat controller cycles over the owned ones and swings with the held one's attack id; a
// volume that meets a target inside the swing's damage window deals the blow.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;
class PlayerScript;
struct Picture;
struct AudioClip;

class PlayerAttackCheck : public Behaviour {
  AW_TYPE(PlayerAttackCheck, Behaviour)
 public:
  AW_ENUM(HittingObject, 0, rightHand, leftHand, rightFoot, leftFoot, specialMelee)

  HittingObject hittingObject = HittingObject::rightHand;  // only specialMelee volumes deal damage
  Ref<PlayerScript> ps;                                    // gives the damage window
  std::vector<std::string> targetTags;
  int damage = 50;
  int MeleeAttack_ID = 0;    // the controller's attack played when this weapon swings
  bool isAvailable = false;  // the player owns it
  bool showBlood = true;
  bool activateRagdoll = false;
  const Picture* weaponSprite = nullptr;    // inventory picture
  const Picture* UIButtonSprite = nullptr;  // melee button picture while held; may be empty
  std::vector<const AudioClip*> attackClips;

  void start() override;
  void onDisable() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerStay(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // The blow on what the collider belongs to: a fighter outside its hit cool-down, or a prop.
  void ApplyDamage(Collider& other);
  void AttackSound();

 private:
  // What the volume overlaps, with the damage window in which each last met it.
  struct Overlap {
    Ref<Collider> collider;
    int window;
  };
  void meet(Collider& other);
  Overlap& overlap(Collider& other);

  std::vector<Overlap> overlaps_;
};

}  // namespace aw
