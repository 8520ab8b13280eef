// One viewer frame of the night mission (the eighth) at 1280 x 720 with everything drawn: the
// city's buildings, streets, lamps and traffic from their modules, the characters posed by their
// clips, the moon's shadows, the lit lamps and headlights, the minimap's picture and the
// widgets. Needs a display: run it under xvfb-run, where Mesa renders in software on a fixed
// number of threads (LP_NUM_THREADS, 4 unless set).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/content_folder.h"
#include "engine/engine.h"
#include "viewer/viewer.h"
#include "viewer/world_dressing.h"

namespace aw {
namespace {
// As fast as frames draw, not kept to the clock.
aw::viewer::ViewerOptions unpaced() {
  aw::viewer::ViewerOptions o;
  o.realTime = false;
  return o;
}

constexpr int kScene = 8;
constexpr double kIntoThePlaythrough = 16;  // seconds: the chase is on, the traffic running

void BM_ViewerFrameOfTheNightMission(benchmark::State& state) {
  ::setenv("LP_NUM_THREADS", "4", 0);
  std::string error;
  auto window = viewer::Window::open("bench", 1280, 720, false, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto data = std::filesystem::temp_directory_path() / ("aw-bench-city-" + std::to_string(::getpid()));
  SessionOptions o;
  o.scene = kScene;
  o.dataDir = data;
  std::optional<std::filesystem::path> content = contentFolderOnDisk(std::nullopt);
  if (!content) {
    state.SkipWithError("no content folder on disk");
    return;
  }
  o.input = *content / "playthroughs" / "mission8_win.json";
  std::ostringstream err;
  int code = 0;
  std::unique_ptr<Engine> engine = openSession(o, nullptr, err, code);
  if (engine) engine->runSeconds(kIntoThePlaythrough);
  std::unique_ptr<viewer::Viewer> v = engine ? viewer::Viewer::open(*engine, *window, unpaced(), error) : nullptr;
  if (!v) {
    state.SkipWithError((err.str() + error).c_str());
    return;
  }
  // Every lamp lit, as when the player walks under them all.
  Scene::forEachObject([](SceneObject& object) {
    if (object.name().rfind("Lamp", 0) == 0)
      if (auto* light = object.getComponent<Light>()) light->setEnabled(true);
  });
  for (int i = 0; i < 10; ++i) v->step();  // the city's meshes are made on their first frame
  for (auto _ : state) v->step();
  std::size_t triangles = 0;
  for (const viewer::DrawnModel& d : v->scene().drawnModels()) triangles += d.triangles;
  state.counters["models"] = static_cast<double>(v->scene().drawnModels().size());
  state.counters["model_triangles"] = static_cast<double>(triangles);
  state.counters["lights_added"] = static_cast<double>(v->scene().dressing().addedLights().size());
  state.counters["cores"] = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ViewerFrameOfTheNightMission)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aw
