// A service of the engine (physics, navigation, animation, widgets...) that takes part in the
// frame at fixed phases. Systems run their hooks in the order they were installed.
#pragma once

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
};

}  // namespace aw
