// The shell's view effects per frame (and the heap allocations they make once warm), and the first
// run of a template full of aspect-dependent elements and safe areas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/tween/CountingAllocator.h"
#include "engine/device/DeviceProfile.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/kit/FadeBlinkingAnimation.h"
#include "shell/kit/TweenInfiniteRotate.h"
#include "shell/layout/ScreenRatioElements.h"
#include "shell/screen/Screen.h"
#include "shell/templates/ShellTemplates.h"

namespace {

using namespace engine;

constexpr float kFrame = 1 / 60.0f;

// The smoke run of the test preset only checks that the benchmarks work: a short warm-up.
int WarmUpFrames() {
  return std::getenv("ZENDALO_BENCH_SMOKE") ? 300 : 5000;
}

// 200 effects under one root: bounces, blinks and endless rotations, a third each.
struct Effects {
  UiSystem ui;
  TweenManager tweens;
  std::vector<BouncingAnimation*> bounces;
  explicit Effects(int count) {
    Node* root = ui.CreateRoot("Page");
    for (int i = 0; i < count; ++i) {
      Node* n = root->CreateChild("Effect");
      switch (i % 3) {
        case 0:
          bounces.push_back(n->AddComponent<BouncingAnimation>(tweens));
          bounces.back()->StartAnimation(2, 1.1f, 0.25f, 0.1f, true, 0.5f);
          break;
        case 1:
          n->AddComponent<Image>();
          n->AddComponent<FadeBlinkingAnimation>(tweens)->StartAnimation(1, 0.9f, 0.3f, 0.1f, true, 0.3f);
          break;
        default:
          n->AddComponent<Scripts::Utilities::TweenInfiniteRotate>(tweens);
          break;
      }
    }
  }
  void Frame() {
    ui.Update(kFrame);
    tweens.Update(kFrame, kFrame);
    ui.Layout();
    ui.EndFrame();
  }
};

void BM_EffectsFrame(benchmark::State& state) {
  Effects e(200);
  // Some 80 s of play: by then every pooled slot has held a sequence as long as any it gets and
  // kept the room (the last growth was seen near frame 4100 of 200000).
  for (int i = 0; i < WarmUpFrames(); ++i) e.Frame();
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    e.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  state.counters["tweens"] = static_cast<double>(e.tweens.ActiveCount());
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

// The same page, and in every frame 50 of the bounces start again (the old ones complete first).
void BM_EffectsFrameWith50Restarts(benchmark::State& state) {
  Effects e(200);
  size_t next = 0;
  auto frame = [&] {
    for (int k = 0; k < 50; ++k)
      e.bounces[next++ % e.bounces.size()]->StartAnimation(2, 1.1f, 0.25f, 0.1f, true, 0.5f);
    e.Frame();
  };
  for (int i = 0; i < WarmUpFrames(); ++i) frame();
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_EffectsFrameWith50Restarts)->Unit(benchmark::kMicrosecond);

// A page template with 100 aspect-dependent elements (every kind) and 20 safe areas.
std::string AdaptiveTemplate() {
  const char* floatKinds[] = {"AspectDependentScale", "AspectDependentFontSize",
                              "AspectDependentFontSpacingLine", "AspectDependentPixelsPerUnit",
                              "AspectDependentFitter"};
  const char* pairKinds[] = {"AspectDependentSizeDelta", "AspectDependentAnchoredPosition",
                             "AspectDependentAnchoredMin", "AspectDependentAnchoredMax",
                             "AspectDependentLocalPosition"};
  std::string children;
  for (int i = 0; i < 100; ++i) {
    const bool pair = i % 2 == 1;
    const std::string kind = pair ? pairKinds[(i / 2) % 5] : floatKinds[(i / 2) % 5];
    const std::string values = pair ? R"([[1.3333, 100, 40], [1.7778, 120, 50], [2.2222, 140, 60]])"
                                    : R"([[1.3333, 30], [1.7778, 34], [2.2222, 38]])";
    children +=
        R"({"name": "E)" + std::to_string(i) +
        R"(", "components": [ {"type": "Label", "text": "x"}, {"type": "Image"}, {"type": "AspectRatioFitter"},
                   {"type": ")" +
        kind + R"(", "values": )" + values + "} ]},";
  }
  for (int i = 0; i < 20; ++i) {
    const char* kinds[] = {"SafeAreaResizer", "SafeAreaHeight", "SafeAreaOffset"};
    children += R"({"name": "S)" + std::to_string(i) + R"(", "stretch": true, "components": [ {"type": ")" +
                kinds[i % 3] + R"("} ]})" + (i < 19 ? "," : "");
  }
  return R"({"name": "Adaptive", "components": [ {"type": "CanvasScaler", "referenceResolution": [1080, 1920]},
             {"type": "Canvas"}, {"type": "CanvasListener"} ], "children": [)" +
         children + "]}";
}

void BM_AdaptiveTemplateFirstRun(benchmark::State& state) {
  engine::DeviceProfile device;
  engine::DeviceProfile::SetCurrent(device);
  GlobalSettings::Screen::SetScreenHeight(static_cast<float>(device.HeightPixels));
  GlobalSettings::Screen::SetTopOffset(96);
  GlobalSettings::Screen::SetBottomOffset(48);
  TweenManager tweens;
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  ShellTemplates::Register(registry, tweens);
  std::string error;
  const auto data = ParseTemplate(AdaptiveTemplate(), "Adaptive", "bench", error);
  if (!data) {
    state.SkipWithError(error.c_str());
    return;
  }
  const long long before = AllocationCount();
  long long runs = 0;
  for (auto _ : state) {
    ++runs;
    UiSystem ui;
    ui.SetScreenSize(device.WidthPixels, device.HeightPixels);
    Node* screen = ui.CreateRoot("Screen");
    AspectDependentElement::ResetAspect();
    TemplateBuild build(nullptr, registry);
    Node* made = InstantiateTemplate(*data, *screen, build, error);
    // Its first frame (the elements apply), the next (the safe areas apply), each laid out.
    for (int f = 0; f < 2; ++f) {
      ui.Update(kFrame);
      ui.Layout();
    }
    benchmark::DoNotOptimize(made);
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.counters["allocs_per_run"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(runs);
}
BENCHMARK(BM_AdaptiveTemplateFirstRun)->Unit(benchmark::kMillisecond);

}  // namespace
