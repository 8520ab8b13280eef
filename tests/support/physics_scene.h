// A small physics scene run one physics step per frame, whose objects can record their contacts.
#pragma once

#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/engine.h"
#include "support/fixture.h"
#include "support/recorder.h"

namespace aw::test {

inline EngineOptions oneStepPerFrame() {
  EngineOptions o;
  o.frameSeconds = 0.02;
  return o;
}

// A scene of the given objects (a JSON list's contents), one physics step per frame. Content
// errors of its load are failures unless `loadErrors` takes them.
struct PhysicsScene : SceneFixture {
  explicit PhysicsScene(const std::string& objects, std::vector<std::string>* loadErrors = nullptr)
      : SceneFixture({"{\"objects\":[" + objects + "]}"}, {}, oneStepPerFrame()) {
    if (loadErrors)
      *loadErrors = loadWithErrors();
    else
      load();
  }
  // Writes the object's trigger, collision and pointer moments into moments().
  Recorder& record(std::string_view name) { return object(name).addComponent<Recorder>(Recorder::Hears::Contacts); }
  void step(int n = 1) { engine->runFrames(n); }
};

}  // namespace aw::test
