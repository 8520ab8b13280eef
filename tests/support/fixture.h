// Small scenes for tests: content made from inline JSON, loaded into a fresh engine. The engine
// stays behind this header (tests/support/fixture.cpp), so that tests of game folders include
// only what game code includes; engine tests include the engine's headers to use `engine`,
// `content`, `makeSource` and engine options.
#pragma once

#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"

namespace aw {
class Content;
class Engine;
struct ContentSource;
struct EngineOptions;
}  // namespace aw

namespace aw::test {

// A project with the given scenes (build index = position) and any further files.
ContentSource makeSource(const std::vector<std::string>& scenes, std::map<std::string, std::string> files = {});

// The content that ships with the game.
struct BundledContent {};
inline constexpr BundledContent bundledContent;

// An engine with the content loaded; `load` puts a scene in the world.
class SceneFixture {
 public:
  explicit SceneFixture(const std::vector<std::string>& scenes, std::map<std::string, std::string> files = {});
  SceneFixture(const std::vector<std::string>& scenes, std::map<std::string, std::string> files,
               const EngineOptions& options);
  explicit SceneFixture(BundledContent);
  ~SceneFixture();

  bool load(int scene = 0);
  // Loads expecting content errors: their texts, empty when the scene loaded cleanly.
  std::vector<std::string> loadWithErrors(int scene = 0);
  // The scene as loaded, its templates expanded, in the scene file format.
  std::string printedScene(int scene);
  void runFrame();
  void runFrames(int count);
  void runSeconds(double realSeconds);
  // Player actions from now on, written as the runner's --input file (docs/input.md).
  void setInput(const std::string& timeline);

  SceneObject& object(std::string_view name);
  template <class T>
  T& component(std::string_view objectName) {
    T* c = object(objectName).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(objectName));
    return *c;
  }
  // Lines of the trace with this event name.
  std::vector<std::string> events(std::string_view name) const;
  // The last frame's camera renders, in order: each camera's object path and the render settings
  // in force while it rendered.
  struct CameraRender {
    std::string camera;
    RenderEnvironment environment;
  };
  std::vector<CameraRender> cameraRenders() const;
  // The last frame's GUI draws, in order: the drawing object's path, the rectangle (pixels, origin
  // top left) and the names of the texture and material painted (empty when not given).
  struct GuiDraw {
    std::string object;
    Rect rect;
    std::string texture, material;
  };
  std::vector<GuiDraw> guiDraws() const;

  std::ostringstream trace;
  std::ostringstream diagnostics;
  std::shared_ptr<Content> content;
  std::unique_ptr<Engine> engine;

 private:
  void start(const ContentSource& source, const EngineOptions& options);
};

}  // namespace aw::test
