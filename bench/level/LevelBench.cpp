// The level controller on built-in level 19 (180 tiles, 5 floors): the per-frame step of a level
// in play (tracker, timers, rules), the main thread's share of a step's save (the capture of 180
// tile views and the queued copies), the start routine until the board is built, fresh and
// resumed, the switch booster's frames, the booster bar's per-frame check and the magnifier's
// search (its main-thread share, and the time from a step to the found move). The level screen
// draws on the software renderer; the store works in a folder on disk.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "level/game/GameManager.h"
#include "puzzle/hint/HintSearch.h"
#include "progression/chapters/ChapterManager.h"

namespace {

constexpr float kDt = 1 / 60.0f;
constexpr int kLevel = 19;

struct NoHints : IHintWorker {
  void ClearPending() override {}
  void Run(WorkerStep) override {}
};

struct NoTouches : Touches::ITouchSource {
  size_t TouchCount() const override { return 0; }
  void GetTouches(std::vector<Touches::TouchInfo>&) override {}
};

struct Level {
  Level()
      : dir(bench::BenchFolder("level")),
        prefs(engine::PrefsStore::OpenInMemory()),
        files(dir.string(), ZENDALO_RESOURCES_DIR) {
    engine::PlayerPrefs::Install(std::move(prefs));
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
  }
  ~Level() {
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
  void Settle() {
    while (level->SavesPending()) Frame();
  }
  void Start(bool newGame) {
    level->StartGame(kLevel, Placement::main, Placement::main, newGame, GameMode::Simple, false);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::PrefsStore> prefs;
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

// The controller's own step of a frame while the level plays and its timers run.
void BM_LevelFrameStep(benchmark::State& state) {
  Level l;
  l.level->SetStarsTypeOverride(StarsType::SimpleTimer);
  l.Start(true);
  for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
  // The first pick lets the timers run; a pick by the rules (no touch) marks it.
  l.level->Rules()->CellPick(*l.level->Renderer().CellItems().front(), true, false);
  for (int i = 0; i < 120; ++i) l.Frame();
  const long long before = AllocationCount();
  long long steps = 0;
  for (auto _ : state) {
    l.level->Frame(kDt);
    ++steps;
  }
  state.counters["allocs_per_step"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(steps);
  state.counters["tiles"] = static_cast<double>(l.level->Renderer().CellItems().size());
}
BENCHMARK(BM_LevelFrameStep);

// The main thread's share of a step's save: the board captured from every tile view and the
// save's groups queued (the queue is emptied, untimed, after each).
void BM_StepSaveMainThread(benchmark::State& state) {
  Level l;
  l.Start(true);
  for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
  l.Settle();
  bench::Timed(
      state, [&] { l.level->GameSave(false, false); }, [&] { l.level->SaveQueue().ClearQueue(); });
}
BENCHMARK(BM_StepSaveMainThread);

// StartGame until the rules are made on the built board (the start routine runs at once when no
// board load has to wait), then the level is disposed of untimed.
void BM_StartUntilBoardBuilt(benchmark::State& state) {
  Level l;
  const bool resumed = state.range(0) == 1;
  if (resumed) {
    l.Start(true);
    for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
    l.level->Rules()->CellPick(*l.level->Renderer().CellItems().front(), true, false);
    l.Settle();
    l.level->DisposeGameFast();
  }
  bench::Timed(
      state, [&] { l.Start(!resumed); },
      [&] {
        l.level->DisposeGameFast();
        l.Settle();
      });
  state.counters["tiles"] = static_cast<double>(l.level->Renderer().CellItems().size());
  state.SetLabel(resumed ? "resumed" : "fresh");
}
BENCHMARK(BM_StartUntilBoardBuilt)->Arg(0)->Arg(1);

// The switch booster re-skinning every tile: the main thread's time of each frame from the switch
// until its end (the swaps animate over several frames), the longest frame as a counter.
void BM_SwitchReskinFrames(benchmark::State& state) {
  Level l;
  l.Start(true);
  for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
  bool ended = false;
  engine::Subscription end = l.level->Rules()->OnEndSwitchTheme.Subscribe([&ended] { ended = true; });
  double longest = 0, total = 0;
  long long frames = 0;
  for (auto _ : state) {
    ended = false;
    auto t0 = std::chrono::steady_clock::now();
    l.level->Rules()->SwitchTiles();
    for (int i = 0; i < 240 && !ended; ++i) {
      l.Frame();
      const auto t1 = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
      longest = std::max(longest, ms);
      total += ms;
      ++frames;
      t0 = t1;
    }
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
  state.counters["tiles"] = static_cast<double>(l.level->Renderer().CellItems().size());
}
BENCHMARK(BM_SwitchReskinFrames)->Iterations(5);

// The booster bar's own check of a frame while a jump is planned and not yet due: it must not
// allocate (it runs every frame of a level).
void BM_BoosterBarFrame(benchmark::State& state) {
  Level l;
  l.Start(true);
  for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
  BoostersViewController& bar = *l.level->BoosterBar();
  bar.UpdateAllInteractions(l.level->Rules());
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    bar.Update(0);
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  state.counters["planned"] = bar.TimeToJump() >= 0 ? 1 : 0;
}
BENCHMARK(BM_BoosterBarFrame);

// Keeps the search steps without running them: what the main thread pays is the board's copy,
// the blocker map's clone and the hand-over.
struct KeptHints : IHintWorker {
  void ClearPending() override { steps.clear(); }
  void Run(WorkerStep step) override { steps.push_back(std::move(step)); }
  std::vector<WorkerStep> steps;
};

// The magnifier's share of a step on the main thread with 180 tiles on the board: the search
// request (copy, clone, queue) and the bar's refresh that follows each step.
void BM_MagnifierStepMainThread(benchmark::State& state) {
  Level l;
  l.Start(true);
  for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
  l.Settle();
  KeptHints kept;
  HintSearch search(kept);
  BoostersViewController& bar = *l.level->BoosterBar();
  const Field& board = *l.level->Board();
  bench::Timed(
      state,
      [&] {
        search.Request(board, l.level->Blockers(), 3, [](std::unique_ptr<Cell>) {});
        bar.UpdateAllInteractions(l.level->Rules());
      },
      [&] { kept.steps.clear(); });
  state.counters["tiles"] = static_cast<double>(l.level->Renderer().CellItems().size());
}
BENCHMARK(BM_MagnifierStepMainThread);

// From a step's search request to its found move back on the main thread, the worker's search
// included (a real worker thread). The jump is due the magnifier's timeout (2 s of game time) later.
void BM_MagnifierStepToFoundMove(benchmark::State& state) {
  Level l;
  l.Start(true);
  for (int i = 0; i < 600 && l.level->GetState() != GameManager::State::Playing; ++i) l.Frame();
  l.Settle();
  ThreadHintWorker worker;
  HintSearch search(worker);
  const Field& board = *l.level->Board();
  int found = 0;
  bench::Timed(state, [&] {
    bool done = false;
    search.Request(board, l.level->Blockers(), 3, [&](std::unique_ptr<Cell> cell) {
      done = true;
      found += cell ? 1 : 0;
    });
    while (!done) {
      worker.WaitIdle();
      worker.DrainMainThread();
    }
  });
  state.counters["found"] = found > 0 ? 1 : 0;
  state.counters["timeout_s"] = GameManager::MagnifierTimeout();
}
BENCHMARK(BM_MagnifierStepToFoundMove);

}  // namespace
