#include "enemies/PropHealth.h"

#include "platform/sound.h"

namespace aw {

void PropHealth::start() {}
void PropHealth::GetDamage() {}

void PropHealth::reflect(Reflect<PropHealth>& r) {
  AW_FIELDS(propHealth, hitSound, hitParticle, particleOffset, AfterDestroyed);
  AW_OPS(GetDamage);
}

}  // namespace aw
