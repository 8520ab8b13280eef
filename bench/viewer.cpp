// One viewer frame of the first mission at 1280 x 720: its engine frame, the scene through the
// player's camera with the sun's shadows, every character's model posed by its clip, the widgets,
// and the swap. Needs a display: run it
// under xvfb-run, where Mesa renders in software.
#include "viewer/viewer.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/engine.h"

namespace aw {
namespace {

constexpr int kIntroFrames = 540;  // the title, the fade and the tutorial's opening are over by then

// state.range(0): 1 while the player walks (the shadows are drawn again every frame), 0 standing.
void BM_ViewerFrameOfMissionOne(benchmark::State& state) {
  // Mesa's software renderer on a fixed number of threads, whatever the machine's cores.
  ::setenv("LP_NUM_THREADS", "4", 0);
  std::string error;
  auto window = viewer::Window::open("bench", 1280, 720, false, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto data = std::filesystem::temp_directory_path() / ("aw-bench-viewer-" + std::to_string(::getpid()));
  SessionOptions o;
  o.scene = 1;
  o.dataDir = data;
  std::ostringstream err;
  int code = 0;
  std::unique_ptr<Engine> engine = openSession(o, nullptr, err, code);
  std::unique_ptr<viewer::Viewer> v =
      engine ? viewer::Viewer::open(*engine, *window, {false, {}, nullptr, {}, viewer::defaultKeyBindings()}, error)
             : nullptr;
  if (!v) {
    state.SkipWithError((err.str() + error).c_str());
    return;
  }
  for (int i = 0; i < kIntroFrames; ++i) v->step();
  if (state.range(0)) engine->input().setAxis("Vertical", 1);
  for (auto _ : state) v->step();
  std::size_t triangles = 0;
  for (const viewer::DrawnModel& d : v->scene().drawnModels()) triangles += d.triangles;
  state.counters["models"] = static_cast<double>(v->scene().drawnModels().size());
  state.counters["model_triangles"] = static_cast<double>(triangles);
  state.counters["cores"] = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ViewerFrameOfMissionOne)->ArgName("walking")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aw
