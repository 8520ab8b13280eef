// The shipped scenes: the time from an empty engine to the end of a scene's first frame, the
// peak memory of a process that does only that, and one frame of scene 1 once it runs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"

namespace {

std::shared_ptr<aw::Content> shippedContent() {
  aw::registerGameTypes();
  std::vector<aw::ContentError> errors;
  return aw::Content::load(aw::ContentSource::embedded(), errors);
}

void loadAndRunOneFrame(const std::shared_ptr<aw::Content>& content, int scene) {
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  aw::Engine engine(options);
  engine.setContent(content);
  engine.loadScene(scene);
  engine.runFrame();
}

// The peak resident memory, in MiB, of a child process that loads the content and the scene
// and runs its first frame.
double peakMiB(int scene) {
  pid_t child = fork();
  if (child == 0) {
    loadAndRunOneFrame(shippedContent(), scene);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void LoadShippedScene(benchmark::State& state) {
  int scene = static_cast<int>(state.range(0));
  state.counters["peak_MiB"] = peakMiB(scene);
  auto content = shippedContent();
  for (auto _ : state) loadAndRunOneFrame(content, scene);
}
BENCHMARK(LoadShippedScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void FrameOfScene1(benchmark::State& state) {
  auto content = shippedContent();
  std::ostringstream diagnostics;
  aw::EngineOptions options;
  options.diagnostics = &diagnostics;
  aw::Engine engine(options);
  engine.setContent(content);
  engine.loadScene(1);
  engine.runFrames(10);
  for (auto _ : state) engine.runFrame();
}
BENCHMARK(FrameOfScene1)->Unit(benchmark::kMicrosecond);

}  // namespace
