// Fighters' blows and shots reach the player through the controller kit on the struck object.
#pragma once

#include "platform/scene.h"

namespace aw {

class ThirdPersonController;

// The controller on a struck object, or null with a warning (once per weapon and object) when
// the object carries none, as a "Player"-tagged disguise may not.
ThirdPersonController* struckPlayer(const Component& weapon, SceneObject& struck, Ref<SceneObject>& warned);
// Deals the damage and traces the hit.
void hurtPlayer(ThirdPersonController& player, int damage, const Component& weapon);

}  // namespace aw
