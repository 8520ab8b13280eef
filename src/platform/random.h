// The engine's single seeded random generator: the same seed gives the same run.
#pragma once

#include "platform/maths.h"

namespace aw::Random {

float value();                      // uniform in [0, 1]
float range(float min, float max);  // uniform in [min, max]
int range(int min, int max);        // uniform in [min, max); min when the range is empty
Vec3 insideUnitSphere();
Vec2 insideUnitCircle();
Vec3 onUnitSphere();

}  // namespace aw::Random
