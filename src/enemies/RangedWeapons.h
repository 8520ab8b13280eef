// The guns a fighter owns, the one in hand and the burst routine: shots every `fireRate` seconds
// until the player has been hit `remainingBurst` times, then a 3 s pause.
#pragma once

#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class EnemyAI_Alternate;
class LineRenderer;
class WeaponScript;

class RangedWeapons : public Behaviour {
  AW_TYPE(RangedWeapons, Behaviour)
 public:
  Ref<EnemyAI_Alternate> eai;
  std::vector<Ref<WeaponScript>> AvailableRangedWeapons;
  Ref<WeaponScript> Current_Equipped_Weapon;
  Ref<SceneObject> RayCast_Pos;  // the muzzle point
  Ref<LineRenderer> weaponAimLineRenderer;
  std::vector<std::string> captiveTags;
  std::vector<std::string> enemyTags;
  bool lookingAtCaptive = false;
  bool lookingAtEnemy = true;
  bool isFiring = false;
  Ref<SceneObject> lastTarget;
  RaycastHit hit;

  void awake() override;
  // Shows every owned gun; the last owned one is the gun in hand.
  void EquipRangedWeapon();
  // Presses the animator's fire trigger; the fire animation's event calls Fire.
  void FireButton();
  // Starts a burst unless one is under way.
  void Fire();
  void Instantiate_Projectile();
  // Ends the burst under way.
  void holdFire();

  Routine FireWeapon();
  Routine ResetBurstLimit();

 private:
  void startResetBurstLimit();

  RoutineHandle burst_;
  Ref<SceneObject> warned_;  // the last struck object reported for lacking a controller
};

}  // namespace aw
