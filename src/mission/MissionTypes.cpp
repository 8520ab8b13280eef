/*
 * Adds the folder's four concrete behaviours to the global registry in one call; the abstract shop
 * classes are not listed.
 */
#include "mission/MissionTypes.h"

#include "mission/AutoType.h"
#include "mission/CutSceneManager_New.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/reflection.h"

namespace aw {

void registerMissionTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.addAll<AutoType, CutSceneManager_New, GameManager, UIController>();
}

}  // namespace aw
