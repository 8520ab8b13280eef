// The bundled missions (scenes 1 to 8, whatever is there): each scene's load with its navigation
// mesh, one frame of full play along its winning playthrough (every system at work: fights,
// perception, physics, animation, widgets), and the whole playthrough fast-forwarded headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "app/game_types.h"
#include "engine/content.h"
#include "engine/engine.h"
#include "engine/input_state.h"

namespace aw {
namespace {

const std::shared_ptr<Content>& bundled() {
  static const std::shared_ptr<Content> content = [] {
    registerGameTypes();
    std::vector<ContentError> errors;
    return Content::load(ContentSource::embedded(), errors);
  }();
  return content;
}

// The mission's winning playthrough and how long a run of it lasts (5 s past its last action),
// or a minute of standing still where it has none.
struct Playthrough {
  std::vector<InputAction> actions;
  double seconds = 60;
};
Playthrough winningPlaythrough(int scene) {
  Playthrough p;
  const auto& files = ContentSource::embedded().files;
  auto found = files.find("playthroughs/mission" + std::to_string(scene) + "_win.json");
  std::string error;
  if (found != files.end() && parseInputTimeline(found->second, p.actions, error) && !p.actions.empty())
    p.seconds = p.actions.back().at + 5;
  return p;
}

// False, with the benchmark skipped, when the content has no such scene.
bool exists(int scene, benchmark::State& state) {
  if (scene < bundled()->sceneCount()) return true;
  state.SkipWithError("the content has no such scene");
  return false;
}

struct Session {
  std::ostringstream diagnostics;
  std::unique_ptr<Engine> engine;
  explicit Session(int scene, const Playthrough* input = nullptr) {
    EngineOptions options;
    options.diagnostics = &diagnostics;
    engine = std::make_unique<Engine>(options);
    engine->setContent(bundled());
    if (input) engine->input().setTimeline(input->actions);
    engine->loadScene(scene);
  }
};

void MissionSceneLoad(benchmark::State& state) {
  int scene = static_cast<int>(state.range(0));
  if (!exists(scene, state)) return;
  for (auto _ : state) {
    Session s(scene);
    benchmark::DoNotOptimize(s.engine->objects().size());
  }
}

// Every frame of the playthrough timed on its own; the mission starts again when it is over.
void MissionFrame(benchmark::State& state) {
  int scene = static_cast<int>(state.range(0));
  if (!exists(scene, state)) return;
  Playthrough p = winningPlaythrough(scene);
  int frames = static_cast<int>(p.seconds * 60);
  std::vector<double> times;
  auto session = std::make_unique<Session>(scene, &p);
  for (auto _ : state) {
    if (static_cast<int>(session->engine->clock().frame) >= frames) {
      state.PauseTiming();
      session.reset();  // one engine at a time: the services talk to the newest
      session = std::make_unique<Session>(scene, &p);
      state.ResumeTiming();
    }
    auto start = std::chrono::steady_clock::now();
    session->engine->runFrame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2] * 1e6;
  state.counters["p99_us"] = times[times.size() * 99 / 100] * 1e6;
  state.counters["max_us"] = times.back() * 1e6;
}

// The playthrough from the scene's load to its end, as `alleyway run` plays it headless; the
// counter is how many times faster than real time it runs.
void MissionFastForward(benchmark::State& state) {
  int scene = static_cast<int>(state.range(0));
  if (!exists(scene, state)) return;
  Playthrough p = winningPlaythrough(scene);
  for (auto _ : state) {
    Session s(scene, &p);
    s.engine->runSeconds(p.seconds);
  }
  state.counters["x_real_time"] = benchmark::Counter(p.seconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["game_s"] = p.seconds;
}

BENCHMARK(MissionSceneLoad)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(MissionFrame)->DenseRange(1, 8)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MissionFastForward)->DenseRange(1, 8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aw
