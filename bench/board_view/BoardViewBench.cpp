// One frame of the largest built-in board (180 tiles, 5 floors) while it opens, on the phone
// screen (1080 x 2340): the logic part (tweens, component updates, layout) and the whole frame
// with drawing on the software renderer. Openings: the default pop-in, the floor stream (type 2)
// and the slowest fall (type 5, the longest opening).
#include <benchmark/benchmark.h>

#include "app/board_demo/BoardDemo.h"

namespace {

struct Scene {
  explicit Scene(int opening) {
    profile = engine::DeviceProfile::Phone();
    gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
    board_demo::DemoOptions options;
    options.level = 19;
    options.opening = opening;
    scene = std::make_unique<board_demo::BoardDemoScene>(*gfx, profile, ZENDALO_RESOURCES_DIR, options);
    scene->Ui().Update(0);
    scene->StartLevel();
  }
  // Steps the logic of one frame; a finished opening starts again (outside the timing).
  void Logic(benchmark::State& state) {
    if (scene->Playing()) {
      state.PauseTiming();
      scene->StartLevel();
      state.ResumeTiming();
    }
    const float dt = 1 / 60.0f;
    scene->Ui().Update(dt);
    scene->Tweens().Update(dt, dt);
    scene->Ui().Layout();
    scene->Ui().EndFrame();
  }
  engine::DeviceProfile profile;
  std::unique_ptr<engine::Renderer> gfx;
  std::unique_ptr<board_demo::BoardDemoScene> scene;
};

void BM_OpeningFrameLogic(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  for (auto _ : state) s.Logic(state);
  state.counters["tiles"] = static_cast<double>(s.scene->Renderer().CellItems().size());
  state.counters["tweens"] = static_cast<double>(s.scene->Tweens().ActiveCount());
}
BENCHMARK(BM_OpeningFrameLogic)->Arg(0)->Arg(2)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_OpeningFrameWithSoftwareDraw(benchmark::State& state) {
  Scene s(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.Logic(state);
    s.scene->Draw();
  }
}
BENCHMARK(BM_OpeningFrameWithSoftwareDraw)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The board's build at level start: views from a pre-warmed pool, blocked looks, fitting.
void BM_InitializeField180(benchmark::State& state) {
  Scene s(0);
  for (auto _ : state) s.scene->StartLevel();
}
BENCHMARK(BM_InitializeField180)->Unit(benchmark::kMicrosecond);

}  // namespace
