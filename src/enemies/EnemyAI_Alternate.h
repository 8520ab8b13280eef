// A fighter's combat state machine: watching, hunting, fighting at its attack range with fists,
// a melee weapon or a gun, taking hits, and dying (the kill is counted, objects are spawned and
// action lists fired, the body is switched off 5 s later).
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

struct AudioClip;
class Animator;
class CharacterSteering;
class Collider;
class GameManager;
class HandToHandCombat;
class HealthManager;
class MeleeWeapons;
class NavMeshAgent;
class RangedWeapons;
class Rigidbody;
class SpriteRenderer;
struct Collision;

class EnemyAI_Alternate : public Behaviour {
  AW_TYPE(EnemyAI_Alternate, Behaviour)
 public:
  AW_ENUM(NPC_STATE, 0, Idle_Watch, Player_Detected, Patrolling)
  AW_ENUM(OPTIMIZED_AI, 0, YES, NO)
  AW_ENUM(ATTACK_TYPE, 0, HandToHand, MeleeWeapon, RangedWeapon)
  AW_ENUM(AlertPartnersAfter, 0, Killed, PlayerDetected, Both, None)
  AW_ENUM(EnableAfter, -1, AllEnemiesKilled, ThisEnemyKilled, NumberOfEnemies)
  AW_ENUM(DisableAfter, -1, AllEnemiesKilledDisableAfter, ThisEnemyKilledDisableAfter, NumberOfEnemiesDisableAfter)
  AW_ENUM(NpcType, 0, Enemy, Friendly)
  using TriggerEvents = ActionList;

  Ref<GameManager> gameManager;
  Ref<HandToHandCombat> hand2handCombat;
  Ref<RangedWeapons> rangedWeapons;
  Ref<MeleeWeapons> meleeWeapons;
  NPC_STATE NPCState = NPC_STATE::Idle_Watch;
  OPTIMIZED_AI Optimized_AI = OPTIMIZED_AI::YES;
  bool playerDetected = false;
  bool incrementEnemiesKilled = true;
  std::vector<const AudioClip*> getHitAudio;
  std::string startAnim;
  bool levelFailIfKilled = false;
  bool isDead = false;
  float ChaseSpeed = 1;
  ATTACK_TYPE Current_Attack_Type = ATTACK_TYPE::HandToHand;
  const Template* bloodParticle = nullptr;
  const Template* bloodSplash_Ground = nullptr;
  Ref<SceneObject> rightforearm;  // carries the fist; the weapons lie beneath it
  Ref<SceneObject> leftforearm;
  bool hitting = false;  // the damage window of the current punch or swing is open
  Ref<SceneObject> EnemyVision;
  std::vector<Ref<SceneObject>> instantiateObject;
  std::vector<EnableAfter> instantiateAfter;
  std::vector<int> InstantiateAfter_NoKilled;
  TriggerEvents ThisKilled;
  TriggerEvents AllKilled;
  TriggerEvents NoOfKilled;
  int NoKilled = 0;
  bool updateArrow = false;
  int updateAfter = 0;
  int numberOfEnemies3 = 0;
  Ref<NavMeshAgent> nma;
  Ref<Animator> animator;
  Ref<HealthManager> hm;
  bool inFightingStance = false;
  bool canBeHit = true;
  std::vector<Ref<SceneObject>> partners;
  AlertPartnersAfter alertPartnersAfter = AlertPartnersAfter::None;
  bool partnersAlerted = false;
  std::vector<Ref<SpriteRenderer>> s;
  Transform* _transform = nullptr;  // its own
  Ref<Rigidbody> cacheRigibody;
  Ref<CharacterSteering> aicc;

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void onCollisionEnter(const Collision& collision) override;
  void onPointerDown() override;

  void PlayerDetected();
  void GetHit(int damage, bool showBlood);
  void SetCanBeHit();
  void SetMeleeHittingTrue();
  void SetMeleeHittingFalse();
  void RunToPoint(SceneObject* target);
  void ChaseAgain();
  void IdleWatch();
  void SetLevelFailIfKilled(bool val);
  void CallGetHitFromAnimator();
  void Disable();
  void AlertPartners();
  void InitializeWeapons();

  Routine CanBeHit();
  Routine ResetDetection();
  Routine StartGettingHit();
  Routine StartPunching();
  Routine StartMeleeAttack();

  // The player has no health left: the fighter stops attacking him.
  bool playerIsDown() const;

  // The patrol route (a city behaviour, reached by name), or null.
  Component* patrol() const;

 private:
  void equipByAttackType();
  // The non-lethal and the lethal path of a hit.
  void suffer(bool showBlood);
  void die();
  void spawnAfterDeath(int killed, int levelEnemies);
  // Starts the attack loop of that name unless it runs already.
  void startLoop(const char* name, RoutineHandle& handle);
  void faceThePlayer();
  // Writes the animator's "Aim" only when it changes.
  void aim(bool on);
  SceneObject* player() const;
  // Ends the attack loops, the stance and the aim, and stands still.
  void stopFighting();
  // Warnings for scene data that the fighter cannot use, named after the object and field.
  void checkSceneData();

  RoutineHandle punching_;
  RoutineHandle meleeAttack_;
  bool aiming_ = false;
};

}  // namespace aw
