// Cost of the win's star flights: one frame (UI update and tweens) with a counter flight of 150
// stars in the air (30 pooled stars), and the start of such a flight.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/stars/StarElement.h"
#include "puzzle/stars/StarsView.h"

namespace {

struct Scene {
  Scene() {
    ui.SetScreenSize(1080, 1920);
    root = ui.CreateRoot("Root");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    engine::Node* poolRoot = root->CreateChild("Pool");
    prefab = StarElement::Build(*poolRoot, tweens, &sprite);
    prefab->GetNode().SetActive(false);
    pool = std::make_unique<StarElement::StarPool>(*prefab);
    engine::Node* n = root->CreateChild("Counter");
    StarsView::Parts p;
    p.starCountText = n->CreateChild("Count")->AddComponent<engine::Label>();
    p.canvasGroup = n->AddComponent<engine::CanvasGroup>();
    p.tempStarsContainer = root->CreateChild("Flying");
    view = n->AddComponent<StarsView>(tweens, p);
    ui.Update(0);
  }
  ~Scene() { tweens.KillAll(); }
  void Frame() {
    ui.Update(1 / 60.0f);
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Layout();
  }
  engine::Sprite sprite;
  engine::TweenManager tweens;
  engine::UiSystem ui;
  engine::Node* root = nullptr;
  StarElement* prefab = nullptr;
  std::unique_ptr<StarElement::StarPool> pool;
  StarsView* view = nullptr;
};

void BM_FrameWith30StarsFlying(benchmark::State& state) {
  Scene s;
  s.view->MoveStarsTo({}, {500, 100, 0}, 0, 150);
  for (int i = 0; i < 40; ++i) s.Frame();  // all 30 in the air
  int frames = 0;
  for (auto _ : state) {
    s.Frame();
    if (++frames == 20) {  // keep them flying: a new flight before the last one lands
      state.PauseTiming();
      s.tweens.KillAll();
      s.view->MoveStarsTo({}, {500, 100, 0}, 0, 150);
      for (int i = 0; i < 40; ++i) s.Frame();
      frames = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_FrameWith30StarsFlying);

void BM_StartCounterFlightOf150(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    engine::Sequence seq = s.view->MoveStarsTo({}, {500, 100, 0}, 0, 150);
    state.PauseTiming();
    seq.Kill();
    s.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartCounterFlightOf150);

}  // namespace
