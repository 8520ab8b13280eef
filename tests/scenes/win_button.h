// A button that only scene tests have: it ends the mission as its finished objectives would.
#pragma once

#include "platform/reflection.h"
#include "platform/widgets.h"

namespace aw::test {

inline void addWinButton() {
  SceneObject& button = Scene::create("TestWinButton");
  auto& b = button.addComponent<Button>();
  ActionCall call;
  call.target = Scene::find("GameManager");
  call.type = TypeRegistry::global().find("GameManager");
  call.operation = call.type->operation("LevelComplete_Direct");
  call.arg = 1;
  b.onClick.calls.push_back(call);
}

}  // namespace aw::test
