// The engine's small per-call costs: reaching a system, finding a component, the render pass
// of several cameras deep in the hierarchy, and animator parameters set and read by name.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/content.h"
#include "engine/engine.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/widgets.h"

namespace aw {
namespace {

// A facade call that reaches the physics system and does almost nothing else.
void SystemLookup(benchmark::State& state) {
  Engine engine;
  Scene::create("Box").addComponent<BoxCollider>();
  for (auto _ : state) benchmark::DoNotOptimize(Physics::gravity());
}
BENCHMARK(SystemLookup);

// The last of six components of an object, and one it does not have.
void GetComponent(benchmark::State& state) {
  Engine engine;
  SceneObject& o = Scene::create("Crowded");
  o.addComponent<RectTransform>();
  o.addComponent<Image>();
  o.addComponent<Text>();
  o.addComponent<BoxCollider>();
  o.addComponent<Camera>();
  o.addComponent<Button>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o.getComponent<Selectable>());
    benchmark::DoNotOptimize(o.getComponent<Rigidbody>());
  }
}
BENCHMARK(GetComponent);

// A frame of ten cameras, each five levels deep.
void RenderPassTenCameras(benchmark::State& state) {
  Engine engine;
  for (int c = 0; c < 10; ++c) {
    Transform* parent = nullptr;
    for (int level = 0; level < 5; ++level) {
      SceneObject& o = Scene::create("CameraRigLevel" + std::to_string(level));
      if (parent) o.transform().setParent(parent, false);
      parent = &o.transform();
    }
    parent->object().addComponent<Camera>().depth = static_cast<float>(c % 3);
  }
  engine.runFrames(2);
  for (auto _ : state) engine.runFrame();
}
BENCHMARK(RenderPassTenCameras)->Unit(benchmark::kMicrosecond);

// What a character controller does each frame: two floats, a bool and a trigger set by name,
// and a float read back.
void AnimatorParametersByName(benchmark::State& state) {
  Engine engine;
  ContentSource src;
  src.files["project.json"] = R"({"scenes":["empty"]})";
  src.files["scenes/empty.json"] = R"({"objects":[]})";
  src.files["animators/Hero.json"] = R"({"parameters":[
    {"name":"Forward","type":"float"},{"name":"Turn","type":"float"},{"name":"OnGround","type":"bool"},
    {"name":"Crouch","type":"bool"},{"name":"Jump","type":"float"},{"name":"JumpLeg","type":"float"},
    {"name":"Attack","type":"trigger"},{"name":"Weapon","type":"int"}],
    "layers":[{"name":"Base","states":[{"name":"Idle"}]}]})";
  std::vector<ContentError> errors;
  auto content = Content::load(src, errors);
  const auto* hero = dynamic_cast<const AnimatorController*>(
      content->findAsset(*TypeRegistry::global().findAssetKind("animators"), "Hero"));
  Animator& a = Scene::create("Hero").addComponent<Animator>();
  a.setController(hero);
  float x = 0;
  for (auto _ : state) {
    x += 0.01f;
    a.setFloat("Forward", x);
    a.setFloat("Turn", -x);
    a.setBool("OnGround", true);
    a.setTrigger("Attack");
    benchmark::DoNotOptimize(a.getFloat("JumpLeg"));
  }
}
BENCHMARK(AnimatorParametersByName);

}  // namespace
}  // namespace aw
