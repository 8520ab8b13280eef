// Story trigger volumes. When an object whose tag a volume accepts walks in or out, the volume
// switches objects on or off, opens panels, plays a sound or fires action lists, and pages through
// a conversation; chains of volumes that enable the next one and switch themselves off carry a
// mission from beat to beat. Both sit on a trigger collider.
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class GameManager;

// Switches lists of objects on or off by a per-object action, toggles tween panels (freezing
// play), and pages the messages of a panel with its "Next" button.
class TriggerActionScript : public Behaviour {
  AW_TYPE(TriggerActionScript, Behaviour)
 public:
  AW_ENUM(Action, 0, Enable, Disable)

  Ref<SceneObject> PointUI;  // has the children "PointText" (a text) and "Next" (a button)
  std::vector<std::string> PointText;
  int text_Index = 0;  // the message shown; the panel shows message 0 from its own scene data
  std::vector<std::string> activatorTags;
  std::vector<Ref<SceneObject>> triggerEnterActionObjects;
  std::vector<Action> trtriggerEnterActionList;  // by the same index
  bool disableOnTriggerEnter = false;
  std::vector<Ref<SceneObject>> triggerExitActionObjects;
  std::vector<Action> trtriggerExitActionList;
  bool disableOnTriggerExit = false;
  Ref<GameManager> gameManager;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  // Wired to the panel's "Next" button.
  void UpdatePointText();

 private:
  // Switches each object by its action; with `panels`, an object with a tween panel is toggled
  // instead, whatever its action says.
  void act(const std::vector<Ref<SceneObject>>& objects, const std::vector<Action>& actions, const char* listName,
           const Collider* panelsFor);
};

// Fires action lists on enter and exit, types its conversation line by line through the AutoType
// under its panel, and is reached by the mission manager's Next and OK relays while the player
// stands in it.
class TriggerActionScript_Old : public Behaviour {
  AW_TYPE(TriggerActionScript_Old, Behaviour)
 public:
  using TriggerEvents = ActionList;

  Ref<SceneObject> PointUI;  // may be unset; has an AutoType beneath it, children "Next" and maybe "OK"
  std::vector<std::string> PointText;
  int storyIndex = 0;  // the next line to type
  std::vector<std::string> activatorTags;
  TriggerEvents TriggerEnter_Events;
  TriggerEvents TriggerExit_Events;
  TriggerEvents Trigger_ConversationDone_OK;

  void start() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
  void UpdatePointText();
  void ConversationCompleted_OK();
};

}  // namespace aw
