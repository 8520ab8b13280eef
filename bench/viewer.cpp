// One viewer frame of the first mission at 1280 x 720: its engine frame, the scene through the
// player's camera with the sun's shadows, every character's model posed by its clip, the widgets,
// and the swap. Needs a display: run it
// under xvfb-run, where Mesa renders in software.
#include "viewer_bench.h"

namespace aw {
namespace {

constexpr int kIntroFrames = 540;  // the title, the fade and the tutorial's opening are over by then

// state.range(0): 1 while the player walks (the shadows are drawn again every frame), 0 standing.
void BM_ViewerFrameOfMissionOne(benchmark::State& state) {
  bench::ViewerBench b;
  SessionOptions o;
  o.scene = 1;
  if (!b.open(state, o)) return;
  for (int i = 0; i < kIntroFrames; ++i) b.viewer->step();
  if (state.range(0)) b.engine->input().setAxis("Vertical", 1);
  for (auto _ : state) b.viewer->step();
  b.count(state);
}
BENCHMARK(BM_ViewerFrameOfMissionOne)->ArgName("walking")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace aw
