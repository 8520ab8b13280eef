// The hint rotator of a loading screen: changes the hint text every 3 seconds, in order or at
// random, once started by the name "ShowHints".
#pragma once

#include <string>
#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class hintLoading : public Behaviour {
  AW_TYPE(hintLoading, Behaviour)
 public:
  std::vector<std::string> hints;
  Ref<SceneObject> hint_text;
  int hintsIndex = 0;
  bool isLinear = false;

  Routine ShowHints();
  // Starts the rotation on the rotator of a loading screen's child "hints".
  static void startOn(const Ref<SceneObject>& loadingScreen);
};

}  // namespace aw
