// The exit dialog, answering the back key in every scene: opens the exit panel, freezes play and
// asks for the exit interstitial; the panel's buttons close it again or quit. The first dialog's
// object is kept across scene loads (keep the panel under it, so that it lives on too).
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class exit : public Behaviour {
  AW_TYPE(exit, Behaviour)
 public:
  Ref<SceneObject> ExitPanel;
  bool exitcall = false;                   // the panel is open
  Ref<SceneObject> Player;                 // the current scene's player, if it has one
  bool closepanel = false;                 // closed by exitclose and not opened since
  static inline Ref<SceneObject> instanc;  // the first dialog's object, kept across loads

  void start() override;
  void update() override;

  void Exit();
  void exitclose();
  void Quit();

 private:
  // The kept dialog answers the back key; a later copy only stands in for a kept one that has
  // lost its panel, so that one press never opens two panels.
  bool answersBack() const;
  // The player's controller's time-scale value where a player runs, else the global scale.
  float playScale();
  SceneObject* findPlayer();

  float resumeScale_ = 1;
};

}  // namespace aw
