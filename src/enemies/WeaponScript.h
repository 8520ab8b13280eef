// A fighter's gun: its damage, range, burst size and rate, and the shot's sound and flash.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct AudioClip;

class WeaponScript : public Behaviour {
  AW_TYPE(WeaponScript, Behaviour)
 public:
  int damage = 0;
  float Weapon_Attack_Range = 0;  // the fighter's stopping distance with this gun in hand
  int attack_Per_Busts = 0;       // hits on the player per burst
  int remainingBurst = 0;         // hits left in this burst
  float fireRate = 0;             // seconds between shots
  bool hasWeapon = false;
  const Template* projectile_template = nullptr;
  const AudioClip* fireSound = nullptr;
  Ref<SceneObject> muzzleFlash;

  // The shot's show: the sound once and the muzzle flash.
  void Fire();
};

}  // namespace aw
