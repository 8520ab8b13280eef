// A typewriter on a text widget: when enabled, clears the text and types `story` into it.
#pragma once

#include <string>

#include "platform/reflection.h"
#include "platform/scene.h"

namespace aw {

class AutoType : public Behaviour {
  AW_TYPE(AutoType, Behaviour)
 public:
  std::string story;

  void onEnable() override;
  Routine PlayText();
};

}  // namespace aw
