/*
 * Enters the behaviours of fighters, weapons, vision volumes and breakable props in the global
 * type registry with one call.
 */
#include "enemies/EnemyTypes.h"

#include "enemies/EnemyAI_Alternate.h"
#include "enemies/EnemyHealthBarScript.h"
#include "enemies/HandToHandCombat.h"
#include "enemies/HealthManager.h"
#include "enemies/HitCheck.h"
#include "enemies/MeleeWeapons.h"
#include "enemies/PlayerDetected.h"
#include "enemies/PropHealth.h"
#include "enemies/RangedWeapons.h"
#include "enemies/WeaponScript.h"
#include "enemies/enemyInSight.h"
#include "platform/reflection.h"

namespace aw {

void registerEnemyTypes() {
  // PedestrianPool is not listed: it is an abstract interface and has no AW_TYPE of its own.
  TypeRegistry::global()
      .addAll<HealthManager, EnemyHealthBarScript, PropHealth, HandToHandCombat, HitCheck, MeleeWeapons, WeaponScript,
              RangedWeapons, EnemyAI_Alternate, PlayerDetected, enemyInSight>();
}

}  // namespace aw
