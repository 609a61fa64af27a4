// The reward popup on the phone screen (1080 x 1920 canvas): the logic of one frame (tweens,
// component updates, layout) while 20 reward pictures fly into the icon, the whole frame drawn on
// the software renderer, and an opening the first time (the template built) against a reused one.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/TimedBench.h"
#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/popup/RewardWindowAnimation.h"
#include "rewards/templates/RewardTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kFlying = 20;
constexpr float kDt = 1 / 60.0f;

struct PopupScene {
  explicit PopupScene(bool draw) {
    if (draw) {
      gfx = engine::Renderer::CreateSoftware(kWidth, kHeight);
      sprites = std::make_unique<engine::SpriteLibrary>(*gfx);
      sprites->BuildStandardShapes();
      std::vector<char32_t> points = ShopConfig::AtlasCodePoints();
      for (char32_t c : {0x2728, 0x1F39F, 0x1F9E9, 0x1F3B0, 0x1F3A1}) points.push_back(c);
      atlas.Build(*gfx, fonts, points);
      atlas.RegisterInto(*sprites);
      ui = std::make_unique<engine::UiSystem>(engine::UiResources{&fonts, sprites.get()});
    } else {
      ui = std::make_unique<engine::UiSystem>();
    }
    config = std::make_unique<ShopConfig>(sprites.get());
    ShellTemplates::RegisterWindows(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    RewardTemplates::Register(registry, tweens);
    container.Bind(*config);
    container.Bind(screen);
    templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
    layer = BuildWindowLayer(*ui->CreateRoot("Windows"), sprites.get(), kWidth, kHeight);
    WindowsManager::Deps deps{tweens,    screen,   back,          signals,           banner,        container,
                              *templates, registry, sprites.get(), *layer.mainCanvas, *layer.shadow,
                              [] { return false; }};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    engine::Node* row = ui->CreateRoot("Granted");
    for (int i = 0; i < kFlying; ++i) {
      engine::Node* n = row->CreateChild("Coin" + std::to_string(i));
      n->SetSizeDelta({90, 90});
      n->SetAnchoredPosition({-450.0f + 45.0f * i, -700});
      from.push_back(n);
      picture.push_back(config->GetSprite(CurrencyType::Coin));
    }
    if (!draw) picture.assign(kFlying, &placeholder);
    Frame();
  }
  ~PopupScene() { tweens.KillAll(); }
  void Open() {
    RewardWindow* w = wm->OpenWindow<RewardWindow>();
    window = w;
    if (!w) return;
    w->Initialize(CurrencyType::Coin, 200, nullptr, from, picture, false, true, "mg_win_title", "", false, true);
  }
  void Frame() {
    tweens.Update(kDt, kDt);
    ui->Update(kDt);
    ui->Layout();
    ui->EndFrame();
  }
  void Draw() {
    gfx->Clear({20, 30, 60, 255});
    ui->Render(*gfx);
    gfx->Present();
  }
  // The opening runs for 1.4 s of flight; it is closed and opened again outside the timing.
  void Restart() {
    wm->CloseAllFast();
    tweens.KillAll();
    Frame();
    Open();
    Frame();
  }
  std::unique_ptr<engine::Renderer> gfx;
  engine::FontLibrary fonts;
  engine::EmojiAtlas atlas;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<ShopConfig> config;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  RewardWindow* window = nullptr;
  std::vector<const engine::Node*> from;
  std::vector<const engine::Sprite*> picture;
  engine::Sprite placeholder;
};

// Update and layout of one frame while 20 pictures fly (goal: under 1 ms median).
void BM_FlyingOpeningFrameLogic(benchmark::State& state) {
  PopupScene s(false);
  s.Open();
  int frames = 0;
  bench::Timed(state, [&] { s.Frame(); }, [&] {
    if (++frames % 84 == 0) s.Restart();  // 1.4 s of opening
  });
  state.counters["pool"] = s.window ? static_cast<double>(s.window->GetParts().animation->PoolSize()) : 0;
}
BENCHMARK(BM_FlyingOpeningFrameLogic)->Unit(benchmark::kMicrosecond);

// The whole phone frame with drawing on the software renderer (goal: p99 under 16 ms).
void BM_FlyingOpeningFrameWithSoftwareDraw(benchmark::State& state) {
  PopupScene s(true);
  s.Open();
  int frames = 0;
  bench::Timed(state, [&] {
    s.Frame();
    s.Draw();
  }, [&] {
    if (++frames % 84 == 0) s.Restart();
  });
}
BENCHMARK(BM_FlyingOpeningFrameWithSoftwareDraw)->Unit(benchmark::kMillisecond);

// The first opening: the template built, bound and injected, then the opening's first frame.
void BM_FirstOpening(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<PopupScene>(false);
    state.ResumeTiming();
    s->Open();
    s->Frame();
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstOpening)->Unit(benchmark::kMicrosecond);

// A reused opening: the cached window initialised again, then the opening's first frame.
void BM_ReusedOpening(benchmark::State& state) {
  PopupScene s(false);
  s.Open();
  s.Frame();
  bench::Timed(state, [&] {
    s.Open();
    s.Frame();
  }, [&] {
    s.wm->CloseAllFast();
    s.Frame();
  });
}
BENCHMARK(BM_ReusedOpening)->Unit(benchmark::kMicrosecond);

}  // namespace
