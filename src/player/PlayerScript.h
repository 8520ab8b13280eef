// The player's combat controller: turns the on-screen combat buttons into moves of the player's
// third-person controller. It holds the weapon slots (one melee weapon, gun and throwable at a
// time, out of three lists under the player's rig) with the buttons and inventory pictures that
// follow them, aims at the nearest living enemy in sight, and performs the knockout and the two
// counter-knockouts on the special-attack zone's target.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "enemies/SightList.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Animator;
class AudioSource;
class GameManager;
class PlayerAttackCheck;
class PlayerWeaponScript;
class Text;
class SpecialAttackZoneScript;
class ThirdPersonController;
class UIController;
struct Picture;

class PlayerScript : public SightList {
  AW_TYPE(PlayerScript, Behaviour)
 public:
  AW_ENUM(WeaponState, 0, None, Melee)

  Ref<ThirdPersonController> vtdc;
  Ref<PlayerAttackCheck> currentMeleeWeapon;
  Ref<PlayerWeaponScript> currentRangedWeapon;
  Ref<PlayerWeaponScript> currentThrowWeapon;
  Ref<SpecialAttackZoneScript> saz;
  bool isGunEquipped = false;
  bool isFiring = false;
  bool meleeHitting = false;       // the damage window of the current swing is open
  bool isAttacking = false;        // a throw has been released and not yet ended
  Ref<SceneObject> Attack_Button;  // bare hands; shown while no melee weapon is held
  Ref<SceneObject> SpecialAttack_Button;
  Ref<SceneObject> CrouchButton;
  Ref<SceneObject> switchMelee;
  Ref<SceneObject> FireGun_Butt;      // its button is interactable only while a gun is held
  Ref<SceneObject> MeleeAttack_Butt;  // shown only while a melee weapon is held
  Ref<SceneObject> ThrowAttack_Butt;
  // Everything the player can ever hold, in cycling order; an index is a shop point's buyid.
  std::vector<Ref<PlayerAttackCheck>> MeleeWeaponMeshes;
  std::vector<Ref<PlayerWeaponScript>> RangedWeaponMeshes;
  std::vector<Ref<PlayerWeaponScript>> ThrowWeaponMeshes;
  // Cycling cursors: the position after the held weapon; 0 starts the next search at the front.
  int currentMeleeIndex = 0;
  int currentRangedWeaponsIndex = 0;
  int currentThrowWeaponIndex = 0;
  std::vector<Ref<SceneObject>> enemiesInSight;  // kept by the activity bubble
  float closestDistance = 100;
  Ref<SceneObject> currentFireTarget;  // the enemy the player last turned to
  WeaponState weaponState = WeaponState::None;
  Ref<AudioSource> audioSource;
  Ref<Animator> animator;
  bool inDynamicAction = false;  // a crate is carried
  Ref<SceneObject> swim_lineRenderer;
  Ref<UIController> uicontroller;
  Ref<GameManager> gm;
  Transform* _transform = nullptr;  // its own
  float swimAnimatorValue = 0;      // the swim blend last written; 0 on land

  void start() override;
  void fixedUpdate() override;
  std::vector<Ref<SceneObject>>& sightList() override { return enemiesInSight; }

  void NextMeleeWeapon();
  void NextRangedWeapon();
  void NextThrowableWeapon();
  void Equip_Unequip_Gun();
  void Firing();
  void StopFiring();
  void WeaponFire();
  void CheckDistance();
  void ThrowWeaponAttack_Start();
  void ThrowBladesFire();
  void ThrowWeaponAttack_End();
  void SpecialAttack();
  void KnockOutAttackStart();
  void KnockOutAttackEnd();
  void CounterKnockOutAttack();
  void CounterKnockOutAttack1Start();
  void CounterKnockOutAttack1End();
  void CounterKnockOutAttack2Start();
  void CounterKnockOutAttack2End();
  void SpecialMeleeAttack();
  void MeleeAttack_Start();
  void MeleeAttack_End();
  void SetMeleeHittingTrue();
  void SetMeleeHittingFalse();

  // Swimming, crates and the story volume the player stands in.
  void DynamicActionButton();
  void CratePickDrop(bool isPicked);
  Routine SetSwimTo1();
  Routine SetSwimTo0();
  void onCollisionEnter(const Collision& collision) override;
  void onCollisionExit(const Collision& collision) override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  // The damage window as a physics step sees it: open now, or opened since the step before (a
  // short window may open and close between two steps). Hit volumes strike each target once per
  // window, the windows told apart by their count.
  bool meleeWindowThisStep() const { return meleeHitting || openedBeforeStep_; }
  int meleeWindowCount() const { return meleeWindows_; }

 private:
  struct Takedown;
  // Weapon slots.
  void putAwayMelee();
  void putAwayGun();
  const Picture* noWeapon() const;
  void showSlot(std::size_t slot, const Picture* picture);
  void showRounds(Ref<Text> UIController::*counter, int rounds);
  void traceWeapon(const char* kind, const Behaviour* weapon);
  // The moves.
  bool inState(std::initializer_list<std::string_view> states) const;
  bool alive() const;
  void setMovementInput(bool on);
  void traceMove(const char* move, const SceneObject* target, bool started);
  void startTakedown(const Takedown& t);
  void endTakedown(bool (ThirdPersonController::*end)());
  void setTrail(bool on);
  // Warnings for scene data the controller cannot use, named after the object and field.
  void checkSceneData() const;
  // The blocked-area notice: shown with the barrier's name, or hidden.
  void showBlockedArea(const SceneObject* barrier);
  void startSwimBlend(const char* routine);

  int meleeWindows_ = 0;           // damage windows opened so far
  bool openedSinceStep_ = false;   // a window opened since the last physics step began
  bool openedBeforeStep_ = false;  // so, as the current step sees it
};

}  // namespace aw
