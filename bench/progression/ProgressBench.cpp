// Costs of saving a level's progress: what one step costs the frame (the board captured from 180
// tile views and the save job queued), what one save job costs its workers with the real
// flushes, how long ten steps saved in a burst wait in the queue, and the store's start-up over
// 200 and 1,000 record files.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/progression/ProgressBenchSupport.h"
#include "bench/support/TimedBench.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "progression/controllers/MainProgressController.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using bench::Remove;
using bench::Smoke;
using bench::Timed;
using progress_bench::Board;
using progress_bench::Chapters;

// A store with its data folder and settings, on a runtime whose clock either runs by itself or
// moves 10 ms per frame (so the queue's pauses cost no wall time).
struct Setup {
  explicit Setup(const char* name, bool realClock)
      : dir(BenchFolder(name)), files(dir.string(), (dir / "shipped").string()) {
    if (!realClock) {
      auto clock = std::make_unique<engine::ManualClockSource>();
      manual = clock.get();
      runtime = std::make_unique<engine::Runtime>(std::move(clock), engine::Runtime::Options{3});
    } else {
      runtime = std::make_unique<engine::Runtime>(nullptr, engine::Runtime::Options{3});
    }
    files.Initialize();
    store = std::make_unique<ProgressManager>(files, nullptr);
    store->SetChapterManager(chapters);
    store->Initialize();
    queue = std::make_unique<AsyncCaller>(true, runtime->Routines(), runtime->Pool());
  }
  ~Setup() {
    queue.reset();
    runtime->Shutdown();
    store.reset();
    Remove(dir);
  }
  void RunQueue() {
    while (queue->IsActive() || queue->QueuedGroupCount() > 0) {
      runtime->Loop().RunFrame();
      if (manual) manual->Advance(0.010);
    }
  }

  engine::ScopedPrefsStore prefs;
  fs::path dir;
  FileManagerDesktop files;
  Chapters chapters;
  engine::ManualClockSource* manual = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<ProgressManager> store;
  std::unique_ptr<AsyncCaller> queue;
};

GameLevelInfo Info() {
  GameLevelInfo info;
  info.Level = 7;
  info.LevelID = 7;
  info.TryNumber = 2;
  info.StarsCount = 9;
  info.Placement = "main";
  return info;
}

void BM_StepSaveOnTheMainThread180(benchmark::State& state) {
  Setup s("step", false);
  AsyncCaller held(false, s.runtime->Routines(), s.runtime->Pool());  // keeps the groups: nothing runs
  MainProgressController controller(*s.store, s.chapters, held, StarsType::MatchingWithoutTimer);
  const Board board(180);
  const GameLevelInfo info = Info();
  Timed(
      state, [&] { controller.SaveProgress(info, board.Capture(), false, false); },
      [&] {
        if (held.QueuedGroupCount() > 400) held.ClearQueue();
      });
}
BENCHMARK(BM_StepSaveOnTheMainThread180)->Iterations(Smoke() ? 3 : 20000)->Unit(benchmark::kMicrosecond);

void BM_SaveJobWorkerTime180(benchmark::State& state) {
  Setup s("job", false);
  MainProgressController controller(*s.store, s.chapters, *s.queue, StarsType::MatchingWithoutTimer);
  const LevelProgress board = Board(180).Capture();
  const GameLevelInfo info = Info();
  Timed(state, [&] {
    controller.SaveProgress(info, board, false, false);
    s.RunQueue();
  });
}
BENCHMARK(BM_SaveJobWorkerTime180)->Iterations(Smoke() ? 3 : 300)->Unit(benchmark::kMicrosecond);

void BM_TenStepsInABurst(benchmark::State& state) {
  Setup s("burst", true);
  MainProgressController controller(*s.store, s.chapters, *s.queue, StarsType::MatchingWithoutTimer);
  const LevelProgress board = Board(180).Capture();
  const GameLevelInfo info = Info();
  Timed(state, [&] {
    for (int i = 0; i < 10; ++i) controller.SaveProgress(info, board, false, false);
    s.RunQueue();
  });
}
BENCHMARK(BM_TenStepsInABurst)->Iterations(Smoke() ? 1 : 10)->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const fs::path dir = BenchFolder("startup");
  FileManagerDesktop files(dir.string(), (dir / "shipped").string());
  files.Initialize();
  for (int level = 0; level < records; ++level) {
    const Progress::LevelInfo info(level % 4, level % 90, 0, level % 3 != 0, level % 3 == 0, false, 1, 1, 0,
                                   0);
    if (!Serializer::Serialize(files.GetLevelInformationPath(level), info))
      state.SkipWithError("setup failed");
  }
  engine::ScopedPrefsStore prefs;
  Chapters chapters;  // chapter 0: the records already cover it, so nothing is handed out
  Timed(state, [&] {
    ProgressManager store(files, nullptr);
    store.SetChapterManager(chapters);
    store.Initialize();
    if (store.RecordCount() != static_cast<size_t>(records)) state.SkipWithError("records missing");
  });
  Remove(dir);
}
BENCHMARK(BM_StartUp)->Arg(200)->Arg(1000)->Iterations(Smoke() ? 2 : 50)->Unit(benchmark::kMillisecond);

}  // namespace
