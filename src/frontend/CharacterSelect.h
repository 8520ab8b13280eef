// The character screen: four characters behind cages, freed by progress, chosen by a tap. The
// chosen character lives on in memory across scene loads and dresses the player in a mission.
#pragma once

#include <vector>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class CharacterSelectLock;
class MainMenuController;

class CharacterSelect : public Behaviour {
  AW_TYPE(CharacterSelect, Behaviour)
 public:
  Ref<MainMenuController> MMC;
  LayerMask InteractiveLayers;
  static inline int SelectedCharacterIndex = 0;  // in memory only: 0 to 3
  Ref<SceneObject> CS_Camera;
  std::vector<Ref<CharacterSelectLock>> Characters;
  Ref<SceneObject> CharacterA_Glow;
  Ref<SceneObject> CharacterB_Glow;
  Ref<SceneObject> CharacterC_Glow;
  Ref<SceneObject> CharacterD_Glow;

  void onEnable() override;
  void update() override;

  void SelectCharacterA() { showGlow(0); }
  void SelectCharacterB() { showGlow(1); }
  void SelectCharacterC() { showGlow(2); }
  void SelectCharacterD() { showGlow(3); }

 private:
  // Lights the glow of one character (-1: none) and puts the others out.
  void showGlow(int index);
};

}  // namespace aw
