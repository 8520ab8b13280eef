// Small scenes for tests: content made from inline JSON, loaded into a fresh engine.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace aw::test {

// A project with the given scenes (build index = position) and any further files.
inline ContentSource makeSource(const std::vector<std::string>& scenes, std::map<std::string, std::string> files = {}) {
  ContentSource src;
  std::string list;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    std::string name = "scene" + std::to_string(i);
    list += (i ? ",\"" : "\"") + name + "\"";
    src.files["scenes/" + name + ".json"] = scenes[i];
  }
  if (!files.count("project.json"))
    src.files["project.json"] = "{\"scenes\":[" + list +
                                "],\"layers\":{\"8\":\"Ground\",\"9\":\"Characters\"},\"tags\":[\"Player\",\"Enemy\"]}";
  for (auto& [k, v] : files) src.files[k] = v;
  return src;
}

// An engine with the content loaded and scene 0 (or `scene`) in the world.
class SceneFixture {
 public:
  explicit SceneFixture(const std::vector<std::string>& scenes, std::map<std::string, std::string> files = {},
                        EngineOptions options = {})
      : SceneFixture(makeSource(scenes, std::move(files)), options) {}
  // Any content, the bundled one for example.
  explicit SceneFixture(const ContentSource& source, EngineOptions options = {}) {
    registerGameTypes();
    if (!options.trace) options.trace = &trace;
    if (!options.diagnostics) options.diagnostics = &diagnostics;
    engine = std::make_unique<Engine>(options);
    std::vector<ContentError> errors;
    content = Content::load(source, errors);
    for (auto& e : errors) ADD_FAILURE() << e.text();
    engine->setContent(content);
  }
  bool load(int scene = 0) {
    std::vector<ContentError> errors;
    bool ok = engine->loadScene(scene, &errors);
    for (auto& e : errors) ADD_FAILURE() << e.text();
    return ok;
  }
  SceneObject& object(std::string_view name) {
    SceneObject* found = nullptr;
    Scene::forEachObject([&](SceneObject& o) {
      if (!found && o.name() == name) found = &o;
    });
    if (!found) throw std::runtime_error("no object named " + std::string(name));
    return *found;
  }
  template <class T>
  T& component(std::string_view objectName) {
    T* c = object(objectName).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + std::string(objectName));
    return *c;
  }
  // Lines of the trace with this event name.
  std::vector<std::string> events(std::string_view name) const {
    std::vector<std::string> out;
    std::istringstream in(trace.str());
    std::string needle = "\"event\":\"" + std::string(name) + "\"";
    for (std::string line; std::getline(in, line);)
      if (line.find(needle) != std::string::npos) out.push_back(line);
    return out;
  }

  std::ostringstream trace;
  std::ostringstream diagnostics;
  std::shared_ptr<Content> content;
  std::unique_ptr<Engine> engine;
};

}  // namespace aw::test
