/*
 * Sets up an engine for each test and turns its state into plain values to compare. The
 * constructors gather content from inline text or the embedded files and pass it to `start`, which
 * must finish before `load` can put a scene in the world. Input and the run calls then move the
 * scene on, and the readers search the world, the trace text or the last rendered frame. Content
 * errors become test failures, except in `loadWithErrors`, which hands them back.
 */
#include "support/fixture.h"

#include <gtest/gtest.h>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/presentation/render_system.h"

namespace aw::test {

// Scenes are named by position, so two of them become scene0 and scene1, listed in that order in
// the default project file. A caller who passes project.json must list these names there.
ContentSource makeSource(const std::vector<std::string>& scenes, std::map<std::string, std::string> files) {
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
  // Copied last, so a given file replaces a generated one of the same path.
  for (auto& [k, v] : files) src.files[k] = v;
  return src;
}

// A separate overload because the header only forward declares EngineOptions and so can't use it
// as a default argument.
SceneFixture::SceneFixture(const std::vector<std::string>& scenes, std::map<std::string, std::string> files)
    : SceneFixture(scenes, std::move(files), EngineOptions{}) {}

SceneFixture::SceneFixture(const std::vector<std::string>& scenes, std::map<std::string, std::string> files,
                           const EngineOptions& options) {
  start(makeSource(scenes, std::move(files)), options);
}

SceneFixture::SceneFixture(BundledContent) { start(ContentSource::embedded(), {}); }

// Defined here, where Engine is a complete type, as its unique_ptr requires.
SceneFixture::~SceneFixture() = default;

void SceneFixture::start(const ContentSource& source, const EngineOptions& options) {
  // Types are registered before the content that names them is read.
  registerGameTypes();
  EngineOptions o = options;
  // A caller's own stream is kept, but `events` reads only the fixture's trace and then finds
  // nothing there.
  if (!o.trace) o.trace = &trace;
  if (!o.diagnostics) o.diagnostics = &diagnostics;
  engine = std::make_unique<Engine>(o);
  std::vector<ContentError> errors;
  content = Content::load(source, errors);
  // Non-fatal, so the engine still receives whatever content was loaded.
  for (auto& e : errors) ADD_FAILURE() << e.text();
  engine->setContent(content);
}

bool SceneFixture::load(int scene) {
  std::vector<std::string> errors = loadWithErrors(scene);
  for (auto& e : errors) ADD_FAILURE() << e;
  return errors.empty();
}

std::vector<std::string> SceneFixture::loadWithErrors(int scene) {
  std::vector<ContentError> errors;
  engine->loadScene(scene, &errors);
  std::vector<std::string> texts;
  for (auto& e : errors) texts.push_back(e.text());
  return texts;
}

std::string SceneFixture::printedScene(int scene) {
  std::ostringstream out;
  std::vector<ContentError> errors;
  if (!content->printScene(scene, out, errors))
    for (auto& e : errors) ADD_FAILURE() << e.text();
  return out.str();
}

void SceneFixture::runFrame() { engine->runFrame(); }
void SceneFixture::runFrames(int count) { engine->runFrames(count); }
void SceneFixture::runSeconds(double realSeconds) { engine->runSeconds(realSeconds); }

void SceneFixture::setInput(const std::string& timeline) {
  std::vector<InputAction> actions;
  std::string error;
  if (!parseInputTimeline(timeline, actions, error)) ADD_FAILURE() << "input timeline: " << error;
  engine->input().setTimeline(std::move(actions));
}

// The first match in visiting order wins when names repeat, and a missing name throws, so callers
// need no null check.
SceneObject& SceneFixture::object(std::string_view name) {
  SceneObject* found = nullptr;
  Scene::forEachObject([&](SceneObject& o) {
    if (!found && o.name() == name) found = &o;
  });
  if (!found) throw std::runtime_error("no object named " + std::string(name));
  return *found;
}

std::vector<std::string> SceneFixture::events(std::string_view name) const {
  std::vector<std::string> out;
  std::istringstream in(trace.str());
  // The closing quote makes the match exact: "lock" doesn't find "lock_result". The trace must
  // have no space after the colon.
  std::string needle = "\"event\":\"" + std::string(name) + "\"";
  for (std::string line; std::getline(in, line);)
    if (line.find(needle) != std::string::npos) out.push_back(line);
  return out;
}

std::vector<SceneFixture::CameraRender> SceneFixture::cameraRenders() const {
  std::vector<CameraRender> out;
  for (const auto& c : engine->system<RenderSystem>().lastFrame().cameras) out.push_back({c.camera, c.environment});
  return out;
}

std::vector<SceneFixture::GuiDraw> SceneFixture::guiDraws() const {
  std::vector<GuiDraw> out;
  for (const auto& c : engine->system<RenderSystem>().lastFrame().gui)
    out.push_back({c.object, c.rect, c.texture, c.material});
  return out;
}

}  // namespace aw::test
