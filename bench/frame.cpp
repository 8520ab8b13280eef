// One frame of a scene with 1,000 behaviours, each with an update and a routine waiting a frame.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "platform/reflection.h"

namespace aw {
namespace {

struct Busy : Behaviour {
  float acc = 0;
  int resumes = 0;
  void update() override { acc += 1.0f; }
  Routine Spin() {
    for (;;) {
      ++resumes;
      co_await nextFrame();
    }
  }
  void start() override { startRoutine(Spin()); }
};

void BM_FrameWith1000Behaviours(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) Scene::create("busy" + std::to_string(i)).addComponent<Busy>();
  engine.runFrames(2);
  for (auto _ : state) engine.runFrame();
  state.counters["routines"] = static_cast<double>(engine.routines().routineCount());
}
BENCHMARK(BM_FrameWith1000Behaviours)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
