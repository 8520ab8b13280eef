// The player's activity bubble: a large trigger volume carried with the player. Fighters tagged
// "Enemy" that enter it wake (animation, navigation and steering on) and join the player's list
// of enemies in sight; unaware ones that leave it go back to sleep. Pedestrian nodes it reaches
// get a pooled pedestrian, and pedestrians it leaves go back to the pool.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Collider;
class PedestrianPool;
class SightList;

class enemyInSight : public Behaviour {
  AW_TYPE(enemyInSight, Behaviour)
 public:
  Ref<SightList> playerscript;  // the player, whose enemies in sight this keeps
  Ref<PedestrianPool> pm;       // found on "PedestrianManager"; none outside the city

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  // Switches a fighter's animator, agent, locomotion, steering and state machine on or off, and
  // its body dynamic or kinematic.
  static void setAwake(SceneObject& fighter, bool awake);
  // Warnings for scene data the bubble cannot use, named after the object and field.
  void checkSceneData() const;
};

}  // namespace aw
