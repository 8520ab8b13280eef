// The first seconds of the front end: on a cold start the splash and disclaimer, then the main
// menu; back from a mission, straight to level select. Sets the front end's resolution and asks
// the menu for its first adverts.
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class MainMenuController;

class loading : public Behaviour {
  AW_TYPE(loading, Behaviour)
 public:
  Ref<SceneObject> Mainmenu;  // the menu's object, switched off until the splash hands over
  Ref<MainMenuController> MMC;
  Ref<SceneObject> fadePanel;  // with a PlayUIAnim
  Ref<SceneObject> disclaimer;
  Ref<SceneObject> ChildImage;  // may be unset

  void start() override;
  Routine st();
  Routine DirectLS();

 private:
  void toggleFade();
};

}  // namespace aw
