// A behaviour that writes down the physics moments it receives, and a fixture that runs one
// physics step per frame.
#pragma once

#include <string>
#include <vector>

#include "platform/physics.h"
#include "support/fixture.h"

namespace aw::test {

struct Recorder : Behaviour {
  std::vector<std::string>* log = nullptr;
  void note(const char* moment, Collider& other) {
    log->push_back(object().name() + " " + moment + " " + other.object().name());
  }
  void onTriggerEnter(Collider& c) override { note("enter", c); }
  void onTriggerStay(Collider& c) override { note("stay", c); }
  void onTriggerExit(Collider& c) override { note("exit", c); }
  void onCollisionEnter(const Collision& c) override { note("begin", *c.collider); }
  void onCollisionExit(const Collision& c) override { note("end", *c.collider); }
  void onPointerDown() override { log->push_back(object().name() + " pointer"); }
  void onPointerUp() override { log->push_back(object().name() + " pointer up"); }
};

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
    if (!loadErrors) {
      load();
      return;
    }
    std::vector<ContentError> errors;
    engine->loadScene(0, &errors);
    for (auto& e : errors) loadErrors->push_back(e.text());
  }
  Recorder& record(std::string_view name) {
    auto& r = object(name).addComponent<Recorder>();
    r.log = &log;
    return r;
  }
  void step(int n = 1) { engine->runFrames(n); }
  std::vector<std::string> take() { return std::exchange(log, {}); }
  std::vector<std::string> log;
};

}  // namespace aw::test
