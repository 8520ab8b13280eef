// One physics step of the world's crates: 500 draggable bodies resting on a yard of 50 crate
// zones. Argument 2: one of them is dragged after a pointer that sweeps across the yard, in and out
// of the zones, pushing others aside; 1: none is dragged; 0: the same bodies and volumes without
// the world's behaviours, the physics alone.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/game_types.h"
#include "bench_scene.h"
#include "engine/engine.h"
#include "world/Dragable.h"

namespace {

std::string sceneJson(bool behaviours) {
  std::string zone = behaviours ? R"(,{"type":"DynamicObjectsZone","Requiredcrates":4})" : "";
  std::string drag = behaviours ? R"(,{"type":"Dragable"})" : "";
  std::string s = R"({"objects":[
    {"name":"Cam","tag":"MainCamera","position":[0,40,0],"rotation":[90,0,0],"components":[{"type":"Camera"}]},
    {"name":"Ground","components":[{"type":"BoxCollider","size":[120,1,120],"center":[0,-0.5,0]}]})";
  for (int i = 0; i < 50; ++i)
    s += R"(,{"name":"Zone)" + std::to_string(i) + R"(","position":[)" + std::to_string((i % 10) * 6 - 27) + ",1," +
         std::to_string((i / 10) * 6 - 12) +
         R"(],"components":[{"type":"BoxCollider","size":[4,2,4],"isTrigger":true})" + zone + "]}";
  for (int i = 0; i < 500; ++i)
    s += R"(,{"name":"D_Crate)" + std::to_string(i) + R"(","position":[)" + std::to_string((i % 25) * 2.4 - 28.8) +
         ",0.5," + std::to_string((i / 25) * 1.6 - 15.2) +
         R"(],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"})" + drag + "]}";
  return s + "]}";
}

void WorldStep500Dragables50Zones(benchmark::State& state) {
  aw::registerGameTypes();
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  options.frameSeconds = 0.02;  // one physics step a frame
  aw::Engine engine(options);
  if (!aw::bench::loadScene(engine, sceneJson(state.range(0) != 0), state)) return;
  engine.runFrames(200);  // at rest
  // The crate in the middle of the row under the pointer's sweep.
  if (auto* crate = aw::Scene::findComponentOn<aw::Dragable>("D_Crate262"); crate && state.range(0) == 2)
    crate->onPointerDown();
  int frame = 0;
  for (auto _ : state) {
    // The pointer sweeps across the screen and back every 4 s.
    float t = static_cast<float>(frame++ % 200) / 200;
    engine.input().pointerMove({100 + 824 * (t < 0.5f ? 2 * t : 2 - 2 * t), 288});
    engine.runFrame();
  }
  if (!diagnostics.str().empty()) state.SkipWithError(diagnostics.str().c_str());
}
BENCHMARK(WorldStep500Dragables50Zones)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
