// An explosive of the player's (grenade, smoke bomb, Molotov, C4): a fuse from its creation, then
// its blast effect and a tenth of a second of its sphere volume, which hurts the fighters and
// props inside (grenade, C4) or makes the fighters lose the player (smoke bomb).
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;
class SphereCollider;

class GenericExplosion : public Behaviour {
  AW_TYPE(GenericExplosion, Behaviour)
 public:
  AW_ENUM(ItemType, 0, Grenade, SmokeBomb, Moltov, C4)

  ItemType itemType = ItemType::Grenade;
  const Template* ExplosionParticle = nullptr;
  int damage = 0;
  float detonateDelay = 0;  // game seconds from the explosive's start
  std::vector<std::string> HitObjectTags;
  Transform* _transform = nullptr;  // its own

  void start() override;
  void onTriggerEnter(Collider& other) override;
  Routine Detonate(float delay);

 private:
  Ref<SphereCollider> sphere_;
  bool exploding_ = false;
  std::vector<Ref<SceneObject>> caught_;  // each target once, however many of its colliders enter
};

}  // namespace aw
