// One headless spin of a slot drum at 60 Hz, from the start on the fifth copy of the strip to the
// farthest stop (position 0: 4n symbols scroll by). Each iteration is one spin; the counters give
// the worst frame of the spin tween's advance (the recycling step runs inside it) and the heap
// allocations from the spin's start to its stop. Goals: under 0.2 ms and zero.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/runtime/CountingNew.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "minigames/slot/MGSlotDrum.h"

namespace {

void BM_SlotSpin(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::Node* root = ui.CreateRoot("Slot");
  engine::Node* drumNode = root->CreateChild("Drum");
  drumNode->SetSizeDelta({230, 435});
  engine::Node* viewport = drumNode->CreateChild("Viewport");
  viewport->Stretch();
  engine::Node* shift = viewport->CreateChild("Shift");
  shift->SetAnchors({0, 1}, {1, 1});
  shift->SetPivot({0.5f, 1});
  shift->SetAnchoredPosition({0, -MGSlotDrum::TOP_OFFSET});
  engine::Node* content = shift->CreateChild("Content");
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  auto* drum = drumNode->AddComponent<MGSlotDrum>(tweens, nullptr, [](int) { return 0; });
  drum->SetParts({viewport, content, 118.0f});
  ui.Update(0);
  ui.Layout();
  std::vector<CurrencyType> strip;
  for (int i = 0; i < n; ++i) strip.push_back(static_cast<CurrencyType>(i % 11));
  drum->Init(2, strip, [](CurrencyType) { return nullptr; });
  // One spin ahead, so that the tween pool and the callbacks' storage exist.
  bool stopped = false;
  auto spinOnce = [&](double* worst) {
    stopped = false;
    drum->Spin([&stopped] { stopped = true; }, -1);
    for (int frame = 0; frame < 600 && !stopped; ++frame) {
      const auto t0 = std::chrono::steady_clock::now();
      tweens.Update(1 / 60.0f, 1 / 60.0f);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (worst) *worst = std::max(*worst, us);
    }
  };
  spinOnce(nullptr);
  // The worst frame of each spin; the median over spins keeps a preempted frame of a shared
  // machine from standing for the drum.
  std::vector<double> worstPerSpin;
  worstPerSpin.reserve(1 << 16);
  long long allocations = 0;
  long long spins = 0;
  for (auto _ : state) {
    double worst = 0;
    const long long before = RuntimeBenchAllocations();
    spinOnce(&worst);
    allocations += RuntimeBenchAllocations() - before;
    ++spins;
    if (worstPerSpin.size() < worstPerSpin.capacity()) worstPerSpin.push_back(worst);
    if (!stopped) state.SkipWithError("the drum did not stop");
  }
  std::sort(worstPerSpin.begin(), worstPerSpin.end());
  state.counters["worst_frame_us"] = worstPerSpin.empty() ? 0 : worstPerSpin[worstPerSpin.size() / 2];
  state.counters["allocs_per_spin"] = spins ? static_cast<double>(allocations) / static_cast<double>(spins) : 0;
  state.counters["views"] = drum->CreatedViews();
}
BENCHMARK(BM_SlotSpin)->Arg(15)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
