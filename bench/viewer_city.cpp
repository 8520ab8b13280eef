// One viewer frame of the night mission (the eighth) at 1280 x 720 with everything drawn: the
// city's buildings, streets, lamps and traffic from their modules, the characters posed by their
// clips, the moon's shadows, the lit lamps and headlights, the minimap's picture and the
// widgets. Needs a display: run it under xvfb-run, where Mesa renders in software on a fixed
// number of threads (LP_NUM_THREADS, 4 unless set).
#include "app/content_folder.h"
#include "viewer/world_dressing.h"
#include "viewer_bench.h"

namespace aw {
namespace {

constexpr int kScene = 8;
constexpr double kIntoThePlaythrough = 38;  // seconds: up Market Street, the traffic running

void BM_ViewerFrameOfTheNightMission(benchmark::State& state) {
  std::optional<std::filesystem::path> content = contentFolderOnDisk(std::nullopt);
  if (!content) {
    state.SkipWithError("no content folder on disk");
    return;
  }
  bench::ViewerBench b;
  SessionOptions o;
  o.scene = kScene;
  o.input = *content / "playthroughs" / "mission8_win.json";
  if (!b.open(state, o, kIntoThePlaythrough)) return;
  // Every lamp lit, as when the player walks under them all.
  Scene::forEachObject([](SceneObject& object) {
    if (object.name().rfind("Lamp", 0) == 0)
      if (auto* light = object.getComponent<Light>()) light->setEnabled(true);
  });
  for (int i = 0; i < 10; ++i) b.viewer->step();  // the city's meshes are made on their first frame
  for (auto _ : state) b.viewer->step();
  b.count(state);
  state.counters["lights_added"] = static_cast<double>(b.viewer->scene().dressing().addedLights().size());
}
BENCHMARK(BM_ViewerFrameOfTheNightMission)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aw
