// The screen's resolution and mode, and the cursor.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include "engine/engine_system.h"

namespace aw {

struct ScreenState : EngineSystem {
  int width = 1024;
  int height = 576;
  bool fullScreen = true;
  bool cursorVisible = true;
};

}  // namespace aw
