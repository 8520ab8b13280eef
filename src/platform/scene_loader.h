// Loads a scene by build index from an action list (a menu's play button, for example).
#pragma once

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class SceneLoader : public Component {
 public:
  void LoadScene(int buildIndex) { Scene::load(buildIndex); }
  static void reflect(Reflect<SceneLoader>& r) { r.op("LoadScene", &SceneLoader::LoadScene); }
};

}  // namespace aw
