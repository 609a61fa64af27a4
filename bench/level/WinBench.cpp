// The win of a level on the software renderer at the phone's size: the main thread's share of a
// win (the counting and analytics, the save's main-thread groups, the window's set-up, the
// queued main-thread steps) and one frame of the win window while its stars fly into the star
// chest under fireworks (update, layout and drawing), with the allocations such a frame makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "bench/support/TimedBench.h"
#include "bench/tween/CountingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "level/end/GameWinWindow.h"
#include "level/end/WinFireworks.h"
#include "level/game/GameManager.h"
#include "progression/chapters/ChapterManager.h"
#include "puzzle/stars/LevelStars.h"
#include "puzzle/stars/StarsHud.h"
#include "shell/windows/WindowsManager.h"

namespace {

constexpr float kDt = 1 / 60.0f;

struct NoHints : IHintWorker {
  void ClearPending() override {}
  void Run(WorkerStep) override {}
};

struct NoTouches : Touches::ITouchSource {
  size_t TouchCount() const override { return 0; }
  void GetTouches(std::vector<Touches::TouchInfo>&) override {}
};

struct WinWorld {
  WinWorld()
      : dir(bench::BenchFolder("win")),
        files(dir.string(), ZENDALO_RESOURCES_DIR) {
    engine::PlayerPrefs::Install(engine::PrefsStore::OpenInMemory());
    files.Initialize();
    auto source = std::make_unique<engine::ManualClockSource>();
    clock = source.get();
    runtime = std::make_unique<engine::Runtime>(std::move(source), engine::Runtime::Options{2});
    store = std::make_unique<ProgressManager>(files, nullptr);
    chapters = std::make_unique<ChapterManager>(*store);
    store->SetChapterManager(*chapters);
    store->Initialize();
    chapters->Initialize();
    profile.WidthPixels = 1080;
    profile.HeightPixels = 2160;
    gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
    sprites = std::make_unique<engine::SpriteLibrary>(*gfx);
    sprites->BuildStandardShapes();
    pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR);
    atlas.Build(*gfx, fonts, GameManager::AtlasCodePoints(*pack));
    atlas.RegisterInto(*sprites);
    pack->BuildSprites(*sprites, atlas, false);
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    GameManager::Services services{*store, *chapters, files, runtime->Routines(), runtime->Pool()};
    level = std::make_unique<GameManager>(GameManager::Deps{*ui, *events, tweens, signals, *sprites, templates,
                                                            *pack, &hints, touches, profile, services},
                                          19);
    level->GameView().ShowFast();
    level->SetStarsTypeOverride(StarsType::MatchingWithoutTimer);
  }
  ~WinWorld() {
    level.reset();
    tweens.KillAll();
    runtime->Shutdown();
    chapters.reset();
    store.reset();
    bench::Remove(dir);
  }
  void Frame() {
    runtime->Loop().RunFrame();
    clock->Advance(kDt);
    level->Frame(kDt);
    ui->Update(kDt);
    tweens.Update(kDt, kDt);
    ui->Layout();
    ui->EndFrame();
  }
  void Play(int index) {
    level->StartGame(index, Placement::main, Placement::main, true, GameMode::Simple, false);
    for (int i = 0; i < 600 && level->GetState() != GameManager::State::Playing; ++i) Frame();
    while (level->SavesPending()) Frame();
  }
  std::filesystem::path dir;
  FileManagerDesktop files;
  engine::ManualClockSource* clock = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<ProgressManager> store;
  std::unique_ptr<ChapterManager> chapters;
  engine::DeviceProfile profile;
  std::unique_ptr<engine::Renderer> gfx;
  engine::FontLibrary fonts;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  engine::EmojiAtlas atlas;
  std::optional<ScriptableCellPack> pack;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<engine::EventSystem> events;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  NoHints hints;
  NoTouches touches;
  std::unique_ptr<GameManager> level;
};

using Clock = std::chrono::steady_clock;

// The win itself, then every main-thread step of the save queue until it is empty: the frames
// that only wait for the workers are not counted, the frames that run a main-thread group are.
void BM_WinMainThread(benchmark::State& state) {
  WinWorld w;
  std::vector<double> samples;
  for (auto _ : state) {
    state.PauseTiming();
    w.Play(2);
    w.level->AddStars(3);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    w.level->GameCompleted();
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    state.PauseTiming();
    // The queued groups: a frame that ran one is the main thread's share.
    while (w.level->SavesPending()) {
      const size_t queued = w.level->SaveQueue().QueuedGroupCount();
      const auto f0 = Clock::now();
      w.runtime->Loop().RunFrame();
      const double frame = std::chrono::duration<double, std::micro>(Clock::now() - f0).count();
      w.clock->Advance(kDt);  // the queue rests between its groups on the game's clock
      if (w.level->SaveQueue().QueuedGroupCount() != queued) us += frame;
    }
    samples.push_back(us);
    w.level->DisposeEndGameSequence();
    w.level->DisposeGameFast();
    w.level->Windows().CloseAllFast();
    state.ResumeTiming();
  }
  std::sort(samples.begin(), samples.end());
  if (!samples.empty()) {
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  }
}
BENCHMARK(BM_WinMainThread)->Iterations(bench::Smoke() ? 1 : 30)->Unit(benchmark::kMicrosecond);

// One frame of the win window with the level's stars in flight and the fireworks going, drawn on
// the software renderer; between the flights (untimed) the window opens again.
void BM_WinWindowFrame(benchmark::State& state) {
  WinWorld w;
  w.Play(2);
  w.level->AddStars(30);
  w.level->GameCompleted();
  GameWinWindow* window = nullptr;
  for (int i = 0; i < 600 && !(window = w.level->WinWindow()); ++i) w.Frame();
  StarsHud& hud = w.level->Stars()->Hud();
  auto inFlight = [&] { return hud.Pool().NumActive() > 0; };
  auto reopen = [&] {
    if (!inFlight()) {
      WindowsManager& windows = w.level->Windows();
      if (windows.Front() == window) {
        window->OnClose();
        windows.CloseLastFast();
      }
      window->Initialize(1, 2, 30, 0, false, nullptr, StarsType::MatchingWithoutTimer);
      windows.ShowWindow(window, false);
      for (int i = 0; i < 600 && !inFlight(); ++i) w.Frame();
    }
    // The fireworks go off again over the flights.
    if (window->GetParts().fireworks) window->GetParts().fireworks->Play();
  };
  reopen();
  long long allocations = 0, frames = 0;
  for (auto _ : state) {
    if (!inFlight()) {
      state.PauseTiming();
      reopen();
      state.ResumeTiming();
    }
    const long long before = AllocationCount();
    w.Frame();
    w.gfx->Clear({0, 0, 0, 255});
    w.ui->Render(*w.gfx);
    allocations += AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_WinWindowFrame)->Iterations(bench::Smoke() ? 3 : 300)->Unit(benchmark::kMicrosecond);

}  // namespace
