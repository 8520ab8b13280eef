// The character screen. The chosen character lives on in memory across scene loads.
#pragma once

#include "platform/scene.h"

namespace aw {

class CharacterSelect : public Behaviour {
 public:
  static inline int SelectedCharacterIndex = 0;  // 0 to 3
};

}  // namespace aw
