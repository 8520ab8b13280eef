// The trigger volume carried by the player that picks the target of the special attacks and the
// crate at hand.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class Button;
class Collider;

class SpecialAttackZoneScript : public Behaviour {
  AW_TYPE(SpecialAttackZoneScript, Behaviour)
 public:
  AW_ENUM(InteractionType, 0, None, allowPick)

  std::vector<std::string> targetTags;  // tags of what can be special-attacked
  Ref<Button> Special_button;           // interactable while a target is present
  Ref<Button> Action_button;            // the pick-up / drop button
  Ref<SceneObject> currentTarget;
  Ref<SceneObject> currentTarget_Dynamic;  // the crate that can be picked up
  Ref<SceneObject> Player_parent;
  InteractionType interactionType = InteractionType::None;

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

 private:
  bool isTarget(const SceneObject& o) const;
  // The player on Player_parent carries a crate.
  bool playerCarrying() const;
};

}  // namespace aw
