// The engine's clocks; read through the Time facade.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstdint>

namespace aw {

struct Clock {
  static constexpr double kFixedStep = 0.02;
  static constexpr double kMaxFrameTime = 0.333;

  std::int64_t frame = 0;
  std::uint64_t physicsSteps = 0;
  double real = 0;           // real seconds since start
  double game = 0;           // game seconds since start
  double fixedGame = 0;      // game time of the last physics step
  double levelLoadGame = 0;  // game time when the current scene loaded
  double delta = 0;          // game seconds of this frame
  double unscaledDelta = 0;
  double accumulator = 0;  // game seconds not yet covered by physics steps
  float timeScale = 1;
  bool inFixedStep = false;

  double now() const { return inFixedStep ? fixedGame : game; }
  double deltaNow() const { return inFixedStep ? kFixedStep : delta; }
};

}  // namespace aw
