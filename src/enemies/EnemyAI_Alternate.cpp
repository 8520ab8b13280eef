#include "enemies/EnemyAI_Alternate.h"

#include "enemies/HandToHandCombat.h"
#include "enemies/HealthManager.h"
#include "enemies/MeleeWeapons.h"
#include "enemies/RangedWeapons.h"
#include "mission/GameManager.h"
#include "platform/animation.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/sound.h"

namespace aw {

void EnemyAI_Alternate::start() {}
void EnemyAI_Alternate::fixedUpdate() {}
void EnemyAI_Alternate::onCollisionEnter(const Collision&) {}
void EnemyAI_Alternate::onPointerDown() {}
void EnemyAI_Alternate::PlayerDetected() {}
void EnemyAI_Alternate::GetHit(int, bool) {}
void EnemyAI_Alternate::SetCanBeHit() {}
void EnemyAI_Alternate::SetMeleeHittingTrue() { hitting = true; }
void EnemyAI_Alternate::SetMeleeHittingFalse() { hitting = false; }
void EnemyAI_Alternate::RunToPoint(SceneObject*) {}
void EnemyAI_Alternate::ChaseAgain() {}
void EnemyAI_Alternate::IdleWatch() {}
void EnemyAI_Alternate::SetLevelFailIfKilled(bool val) { levelFailIfKilled = val; }
void EnemyAI_Alternate::CallGetHitFromAnimator() { GetHit(1000, false); }
void EnemyAI_Alternate::Disable() {}
void EnemyAI_Alternate::AlertPartners() {}
void EnemyAI_Alternate::InitializeWeapons() {}
Routine EnemyAI_Alternate::CanBeHit() { co_return; }
Routine EnemyAI_Alternate::ResetDetection() { co_return; }
Routine EnemyAI_Alternate::StartGettingHit() { co_return; }
Routine EnemyAI_Alternate::StartPunching() { co_return; }
Routine EnemyAI_Alternate::StartMeleeAttack() { co_return; }

void EnemyAI_Alternate::reflect(Reflect<EnemyAI_Alternate>& r) {
  AW_FIELDS(NPCState, Optimized_AI, incrementEnemiesKilled, getHitAudio, startAnim, levelFailIfKilled, ChaseSpeed,
            Current_Attack_Type, bloodParticle, bloodSplash_Ground, rightforearm, leftforearm, EnemyVision,
            instantiateObject, instantiateAfter, InstantiateAfter_NoKilled, ThisKilled, AllKilled, NoOfKilled, NoKilled,
            updateArrow, updateAfter, numberOfEnemies3, partners, alertPartnersAfter);
  AW_OPS(PlayerDetected, SetCanBeHit, SetMeleeHittingTrue, SetMeleeHittingFalse, RunToPoint, ChaseAgain,
         IdleWatch, SetLevelFailIfKilled, CallGetHitFromAnimator, Disable, AlertPartners, InitializeWeapons);
  AW_ROUTINES(CanBeHit, ResetDetection, StartGettingHit, StartPunching, StartMeleeAttack);
}

}  // namespace aw
