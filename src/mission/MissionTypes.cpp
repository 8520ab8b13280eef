#include "mission/MissionTypes.h"

#include "mission/AutoType.h"
#include "mission/CutSceneManager_New.h"
#include "mission/GameManager.h"
#include "mission/UIController.h"
#include "platform/reflection.h"

namespace aw {

void registerMissionTypes() {
  TypeRegistry& reg = TypeRegistry::global();
  reg.add<AutoType, Behaviour>("AutoType");
  reg.add<CutSceneManager_New, Behaviour>("CutSceneManager_New");
  reg.add<GameManager, Behaviour>("GameManager");
  reg.add<UIController, Behaviour>("UIController");
}

}  // namespace aw
