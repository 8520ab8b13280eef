#pragma once

namespace aw {

// Registers the fighters' and props' behaviours.
void registerEnemyTypes();

}  // namespace aw
