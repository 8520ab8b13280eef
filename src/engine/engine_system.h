// A service of the engine (physics, navigation, animation, widgets...) that takes part in the
// frame at fixed phases. Systems run their hooks in the order they were installed.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstddef>

namespace aw {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void sceneLoaded() {}              // after the new scene's objects are awake and enabled
  virtual void physicsStep(float /*dt*/) {}  // after fixedUpdate and physics-step routines
  virtual void input() {}                    // after the frame's input is applied, before update
  virtual void animate(float /*dt*/) {}      // after update and the due routines
  virtual void render() {}                   // after lateUpdate: camera moments, the GUI pass
  virtual void endFrame() {}                 // after end-of-frame routines, before destruction
  virtual void applicationQuit() {}

  // The index of T's slot in every engine's table of systems, fixed on first use.
  template <class T>
  static std::size_t slotOf() {
    static const std::size_t slot = newSlot();
    return slot;
  }

 private:
  static std::size_t newSlot();
};

}  // namespace aw
