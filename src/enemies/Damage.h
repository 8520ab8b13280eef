// The controller kit's damage record, carried by fighters' hit volumes as scene data.
#pragma once

#include <string>

#include "platform/maths.h"
#include "platform/reflection.h"

namespace aw {

struct Damage {
  int value = 15;
  bool ignoreDefense = false;
  bool activeRagdoll = false;
  Ref<SceneObject> sender;
  Vec3 hitPosition;
  int recoil_id = 1;
  std::string attackName;
  AW_RECORD(Damage)
};

inline void Damage::reflect(Reflect<Damage>& r) {
  AW_FIELDS(value, ignoreDefense, activeRagdoll, sender, hitPosition, recoil_id, attackName);
}

}  // namespace aw
