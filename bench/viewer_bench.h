// What the viewer's frame benches share: a 1280 x 720 window drawn by Mesa on a fixed number of
// threads, a session of a scene with a throwaway data folder, and the drawn models' counters.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/engine.h"
#include "viewer/viewer.h"

namespace aw::bench {

struct ViewerBench {
  std::unique_ptr<viewer::Window> window;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<viewer::Viewer> viewer;
  std::filesystem::path data;

  ~ViewerBench() { std::filesystem::remove_all(data); }

  // Opens the session `o` (its data folder made up here), plays it `seconds` headless, then opens
  // the viewer on it, drawn as fast as frames draw. False, with the bench skipped, when any fails.
  bool open(benchmark::State& state, SessionOptions o, double seconds = 0) {
    // Mesa's software renderer on a fixed number of threads, whatever the machine's cores.
    ::setenv("LP_NUM_THREADS", "4", 0);
    std::string error;
    window = viewer::Window::open("bench", 1280, 720, false, error);
    if (!window) return state.SkipWithError(error.c_str()), false;
    data = std::filesystem::temp_directory_path() / ("aw-bench-viewer-" + std::to_string(::getpid()));
    o.dataDir = data;
    std::ostringstream err;
    int code = 0;
    engine = openSession(o, nullptr, err, code);
    if (engine && seconds > 0) engine->runSeconds(seconds);
    viewer::ViewerOptions unpaced;
    unpaced.realTime = false;
    if (engine) viewer = viewer::Viewer::open(*engine, *window, std::move(unpaced), error);
    if (!viewer) return state.SkipWithError((err.str() + error).c_str()), false;
    return true;
  }

  // The models drawn in the last frame, their triangles and the machine's cores.
  void count(benchmark::State& state) const {
    std::size_t triangles = 0;
    for (const viewer::DrawnModel& d : viewer->scene().drawnModels()) triangles += d.triangles;
    state.counters["models"] = static_cast<double>(viewer->scene().drawnModels().size());
    state.counters["model_triangles"] = static_cast<double>(triangles);
    state.counters["cores"] = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
  }
};

}  // namespace aw::bench
