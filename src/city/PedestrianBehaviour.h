// A pooled pedestrian's walk over the node graph: each node it walks into sends it on to one of
// that node's neighbours, chosen at random, through its character-steering controller.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class CharacterSteering;
class Collider;
class NavMeshAgent;

class PedestrianBehaviour : public Behaviour {
  AW_TYPE(PedestrianBehaviour, Behaviour)
 public:
  static constexpr float kStoppingDistance = 0.3f;

  Ref<SceneObject> ParentNode;  // where the pool placed it; cleared when it goes back
  Ref<SceneObject> currentTargetNode;
  float speed = 0;  // of its first outing
  Ref<NavMeshAgent> nma;
  Ref<CharacterSteering> aicc;
  float nmaStoppingDistance = 0;
  bool allowMovement = false;

  void Select_Target_Node();

  void start() override;
  void onEnable() override { allowMovement = true; }
  void onDisable() override { allowMovement = false; }
  void onTriggerEnter(Collider& other) override;
};

}  // namespace aw
