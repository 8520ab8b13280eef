/*
 * Keeps the health a fighter starts with as its maximum.
 */
#include "enemies/HealthManager.h"

namespace aw {

void HealthManager::start() { maxHealth = health; }

void HealthManager::reflect(Reflect<HealthManager>& r) { AW_FIELDS(health); }

}  // namespace aw
