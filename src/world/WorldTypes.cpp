/*
 * Enters this folder's behaviours into the single global type registry, one of them under a name
 * other than its C++ name; a new behaviour has to be added to this list to be registered.
 */
#include "world/WorldTypes.h"

#include "platform/reflection.h"
#include "world/Dragable.h"
#include "world/DynamicObjectsZone.h"
#include "world/Player.h"
#include "world/SmallBehaviours.h"
#include "world/TriggerActions.h"

namespace aw {

void registerWorldTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<TriggerActionScript, TriggerActionScript_Old, DynamicObjectsZone, Dragable, DisableMe, DisableAllMeshes,
             DestroyObjectCollision, Rotate_Axis, WaterMovement, RotateLoading, Player>();
  // Its own name is the platform's animator controller's.
  reg.add<AnimationStarter, Behaviour>("AnimatorController");
}

}  // namespace aw
