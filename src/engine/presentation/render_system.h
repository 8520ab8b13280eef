// The render pass of a frame: every enabled camera in depth order with the pre- and post-render
// moments of the behaviours on its object, then the immediate-mode GUI pass. Headless, a pass
// leaves a record of what each camera saw of the global settings and of every GUI draw.
#pragma once

#ifndef AW_ENGINE_TARGET
#error "engine headers belong to the engine's targets; game code reaches the engine through platform/"
#endif

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine_system.h"
#include "platform/rendering.h"

namespace aw {

struct CameraRender {
  Ref<Camera> source;             // the camera itself, while it lives
  std::string camera;             // the camera's object path
  std::string target;             // the target texture's name, empty for the screen
  RenderEnvironment environment;  // the global settings while it rendered
};

struct GuiCommand {
  enum class Kind { Texture, Label };
  Kind kind = Kind::Texture;
  std::string object;             // path of the object whose behaviour drew it
  Rect rect;                      // pixels, origin top left
  std::string texture, material;  // asset names, empty when not given
  std::string text;
};

struct RenderedFrame {
  std::int64_t frame = 0;
  std::vector<CameraRender> cameras;
  std::vector<GuiCommand> gui;
};

class RenderSystem : public EngineSystem {
 public:
  // The global render settings. A scene load restores the defaults unless the settings were
  // changed while it loaded (by a SceneRenderSettings, or any awake or onEnable), which is
  // told apart as a change since the last frame's end.
  const RenderEnvironment& environment() const { return environment_; }
  RenderEnvironment& changeEnvironment() {
    changedSinceFrameEnd_ = true;
    return environment_;
  }

  void addCamera(Camera& camera);
  void removeCamera(const Camera& camera);
  // The enabled cameras on active objects, in the order they were enabled.
  const std::vector<Ref<Camera>>& cameras() const { return cameras_; }

  bool inGuiPass() const { return inGui_; }
  // The path of the object whose behaviour is in onGUI.
  std::string drawer() const { return drawer_ ? drawer_->path() : std::string(); }
  // Records a draw of the GUI pass under way, made by drawer().
  void draw(GuiCommand command);
  // The last completed pass.
  const RenderedFrame& lastFrame() const { return last_; }

  void sceneLoaded() override;
  void render() override;
  void endFrame() override { changedSinceFrameEnd_ = false; }

 private:
  void renderCamera(Camera& camera);
  void guiPass();
  const std::string& pathOf(const Camera& camera);

  std::vector<Ref<Camera>> cameras_;  // in the order they were enabled
  std::vector<Ref<Camera>> order_;    // this frame's, by depth
  // Each camera's object path, built again only when a name or a parent on it changed.
  std::unordered_map<const Camera*, std::string> paths_;
  RenderEnvironment environment_;
  bool changedSinceFrameEnd_ = false;
  RenderedFrame frame_, last_;  // frame_ reuses the buffers of the frame before last
  bool inGui_ = false;
  const SceneObject* drawer_ = nullptr;  // the object drawing now
};

}  // namespace aw
