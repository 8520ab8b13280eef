#include "enemies/EnemyHealthBarScript.h"

#include "enemies/HealthManager.h"

namespace aw {

void EnemyHealthBarScript::start() {}
void EnemyHealthBarScript::fixedUpdate() {}

void EnemyHealthBarScript::reflect(Reflect<EnemyHealthBarScript>&) {}

}  // namespace aw
