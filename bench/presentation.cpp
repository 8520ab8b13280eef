// The presentation's per-frame and per-click costs: many tween panels animating at once, and a
// pointer click finding its button among many nested widgets.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/presentation/pointer_router.h"
#include "platform/tween.h"
#include "platform/widgets.h"

namespace aw {
namespace {

void BM_FrameWithAnimatingPanels(benchmark::State& state) {
  Engine engine;
  std::vector<TweenPanel*> panels;
  for (int i = 0; i < state.range(0); ++i) {
    // Made closed (and so switched off); toggling opens it, over a duration no run reaches.
    auto& p = Scene::create("panel" + std::to_string(i)).addComponent<TweenPanel>();
    p.opening.setScale({0, 0, 1});
    p.opening.setAlpha(0);
    p.setDuration(1e9f);
    panels.push_back(&p);
  }
  for (TweenPanel* p : panels) p->toggle();
  for (auto _ : state) engine.runFrame();
}
BENCHMARK(BM_FrameWithAnimatingPanels)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A canvas of `range` rows of ten buttons each, every row in its own scaled panel.
void BM_PointerHitAmongButtons(benchmark::State& state) {
  Engine engine;
  SceneObject& canvas = Scene::create("Canvas");
  for (int row = 0; row < state.range(0); ++row) {
    SceneObject& panel = Scene::create("Row" + std::to_string(row));
    panel.transform().setParent(&canvas.transform(), false);
    auto& prt = panel.addComponent<RectTransform>();
    prt.anchorMin = {0, 0};
    prt.anchorMax = {1, 1};
    prt.sizeDelta = {0, 0};
    panel.transform().setLocalScale({0.9f, 0.9f, 1});
    for (int i = 0; i < 10; ++i) {
      SceneObject& b = Scene::create("Button");
      b.transform().setParent(&panel.transform(), false);
      auto& rt = b.addComponent<RectTransform>();
      rt.anchoredPosition = {static_cast<float>(i * 60 - 300), static_cast<float>(row % 9) * 60 - 240};
      rt.sizeDelta = {50, 50};
      b.addComponent<Button>();
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(PointerRouter::hit({512, 288}));
}
BENCHMARK(BM_PointerHitAmongButtons)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace aw
