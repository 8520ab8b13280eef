// A vision volume: a trigger that belongs to a fighter (or a fixed camera) and reports the player
// to it. A front cone and a lookout need a clear line of sight from the eye; a rear sense notices
// a standing, undisguised player at once; a security camera and a lookout fail the mission.
#pragma once

#include <string>

#include "platform/physics.h"
#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class EnemyAI_Alternate;
class GameManager;
class SightList;
class ThirdPersonController;

class PlayerDetected : public Behaviour {
  AW_TYPE(PlayerDetected, Behaviour)
 public:
  AW_ENUM(VisionType, 0, FrontVision, RearVision, Camera, RunOnSight)

  Ref<SceneObject> parentEnemyObject;  // the fighter or camera served; its position is the eye's foot
  VisionType visionType = VisionType::FrontVision;
  Ref<SceneObject> caughtText;        // shown when a camera or lookout sees the player
  Ref<SceneObject> runOnSightTarget;  // where a lookout runs
  Ref<SightList> playerScript;        // the player's combat controller
  bool castLine = false;              // the player is inside: the line of sight is tested every step
  RaycastHit hit;                     // the last line test
  Transform* _transform = nullptr;    // its own

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void onTriggerStay(Collider& other) override;

  void AlertEnemy();

 private:
  // A dead fighter's volumes see nothing.
  bool blind() const;
  // The holder of this volume (its parent), switched off after a detection; a volume without one
  // switches itself off.
  void silence();
  // Fails the mission after `delay` s, the failed panel saying `reason`.
  void failMission(int delay, std::string reason);
  void trace() const;
  // Warnings for scene data the volume cannot use, named after the object and field.
  void checkSceneData() const;

  Ref<GameManager> gameManager_;
  Ref<EnemyAI_Alternate> enemy_;                 // of parentEnemyObject, if it has one
  Ref<ThirdPersonController> playerController_;  // its crouch flag passes the rear sense
  bool alarmed_ = false;                         // a lookout raises the alarm once
};

// Whether the object carries a trigger collider, which every volume needs.
bool hasTrigger(const SceneObject& o);

}  // namespace aw
