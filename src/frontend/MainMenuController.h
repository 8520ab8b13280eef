// The front end's menu. Its process-wide values carry choices from one scene to the next.
#pragma once

#include "platform/scene.h"

namespace aw {

class MainMenuController : public Behaviour {
 public:
  // In memory only: survive scene loads, start afresh with the process.
  static inline bool DirectLS = false;   // open the front end straight on level select
  static inline bool ShowRateUs = true;  // the rate-us popup may be shown in this run
  static inline bool isCS = false;       // the build uses character selection
  static inline Ref<MainMenuController> mainMenuController;
};

}  // namespace aw
