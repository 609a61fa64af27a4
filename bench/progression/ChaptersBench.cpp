// Costs of the chapters and the level catalogue: the first start of the store, the catalogue and
// the chapters on a fresh installation (about 80 record writes), a later start, the unlock of a
// chapter in its main-thread group (40 record writes) and a recycled chapter card's Initialize over
// 1,000 level records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>
#include <memory>
#include <vector>
#include <string>

#include "bench/support/TimedBench.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/levels/LevelsManager.h"
#include "progression/levels_page/ChapterView.h"
#include "progression/progress/ProgressManager.h"
#include "remote/server/ServerManager.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using bench::Remove;
using bench::Smoke;
using bench::Timed;

// The services as the game starts them, over one data folder, without any server host.
struct Start {
  explicit Start(FileManagerDesktop& files) : files(files), loop(clock), routines(loop) {
    server = std::make_unique<Server::ServerManager>(files, loop, config);
    store = std::make_unique<ProgressManager>(files, nullptr);
    levels = std::make_unique<LevelsManager>(files, *server, routines, pool);
    ChapterManager::Neighbours n;
    n.server = server.get();
    n.files = &files;
    chapters = std::make_unique<ChapterManager>(*store, std::move(n));
    store->SetChapterManager(*chapters);
  }
  ~Start() {
    chapters.reset();
    levels.reset();
    store.reset();
    server.reset();
  }
  void Run() {
    store->Initialize();
    levels->Initialize();
    chapters->Initialize();
  }
  FileManagerDesktop& files;
  engine::ManualClockSource clock;
  engine::FrameLoop loop;
  engine::RoutineHost routines;
  engine::ThreadPool pool{1};
  Server::ServerConfig config;
  std::unique_ptr<Server::ServerManager> server;
  std::unique_ptr<ProgressManager> store;
  std::unique_ptr<LevelsManager> levels;
  std::unique_ptr<ChapterManager> chapters;
};

void Wipe(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir / "Local Container", ec);
}

void BM_FirstStart(benchmark::State& state) {
  const fs::path dir = BenchFolder("chapters-first");
  FileManagerDesktop files(dir.string(), (dir / "shipped").string());
  files.Initialize();
  auto prefs = std::make_unique<engine::ScopedPrefsStore>();
  Timed(
      state,
      [&] {
        Start start(files);
        start.Run();
        if (start.store->RecordCount() != 60) state.SkipWithError("chapters 0 to 2 not applied");
      },
      [&] {
        prefs.reset();
        Wipe(dir);
        files.Initialize();
        prefs = std::make_unique<engine::ScopedPrefsStore>();
      });
  prefs.reset();
  Remove(dir);
}
BENCHMARK(BM_FirstStart)->Iterations(Smoke() ? 2 : 30)->Unit(benchmark::kMillisecond);

void BM_LaterStart(benchmark::State& state) {
  const fs::path dir = BenchFolder("chapters-later");
  FileManagerDesktop files(dir.string(), (dir / "shipped").string());
  files.Initialize();
  engine::ScopedPrefsStore prefs;
  {
    Start first(files);
    first.Run();
  }
  Timed(state, [&] {
    Start start(files);
    start.Run();
  });
  Remove(dir);
}
BENCHMARK(BM_LaterStart)->Iterations(Smoke() ? 2 : 50)->Unit(benchmark::kMillisecond);

// Chapter 0 won: the check after the last save unlocks chapter 1 (its records written, then the
// chapter data applied to them). Every iteration starts from the same state: a fresh data folder
// and settings, the services started on it and chapter 0 won, so each unlock writes chapter 1's
// 20 records and takes their ids anew.
void BM_ChapterUnlock(benchmark::State& state) {
  const fs::path dir = BenchFolder("chapters-unlock");
  FileManagerDesktop files(dir.string(), (dir / "shipped").string());
  std::unique_ptr<Start> start;
  std::unique_ptr<engine::ScopedPrefsStore> prefs;
  auto prepare = [&] {
    start.reset();
    prefs.reset();
    Wipe(dir);
    files.Initialize();
    prefs = std::make_unique<engine::ScopedPrefsStore>();
    start = std::make_unique<Start>(files);
    start->Run();
    for (int level = 0; level < 20; ++level) start->store->SetLevelInfo(level, 3, true, false, false, 1, 0, 1, 0);
    if (start->chapters->GetLastUnlockedChapter() != 0 || start->store->RecordCount() != 60)
      state.SkipWithError("not the state before the unlock");
  };
  std::vector<double> cpu, sys;
  prepare();
  Timed(
      state,
      [&] {
        rusage a{}, b{};
        getrusage(RUSAGE_THREAD, &a);
        start->chapters->CheckLastChapterCompleted();
        getrusage(RUSAGE_THREAD, &b);
        auto us = [](const timeval& x, const timeval& y) { return (y.tv_sec - x.tv_sec) * 1e6 + (y.tv_usec - x.tv_usec); };
        cpu.push_back(us(a.ru_utime, b.ru_utime));
        sys.push_back(us(a.ru_stime, b.ru_stime));
        if (start->chapters->GetLastUnlockedChapter() != 1) state.SkipWithError("no unlock");
      },
      prepare);
  std::sort(cpu.begin(), cpu.end());
  std::sort(sys.begin(), sys.end());
  if (!cpu.empty()) state.counters["user_median_us"] = cpu[cpu.size() / 2];
  if (!sys.empty()) state.counters["sys_median_us"] = sys[sys.size() / 2];
  start.reset();
  prefs.reset();
  Remove(dir);
}
BENCHMARK(BM_ChapterUnlock)->Iterations(Smoke() ? 2 : 100)->Unit(benchmark::kMicrosecond);

// A card given a new chapter over a store of 1,000 records (50 chapters).
void BM_CardInitialize(benchmark::State& state) {
  const fs::path dir = BenchFolder("chapters-card");
  FileManagerDesktop files(dir.string(), (dir / "shipped").string());
  files.Initialize();
  engine::ScopedPrefsStore prefs;
  Start start(files);
  start.Run();
  for (int level = 0; level < 1000; ++level)
    start.store->SetLevelInfo(level, Progress::LevelInfo(level % 4, level % 90, 0, level < 990, false, false, 1, 1, 0, 0));
  engine::UiSystem ui;
  engine::Node* node = ui.CreateRoot("Card");
  auto* card = node->AddComponent<ChapterView>();
  ChapterView::Parts parts;
  parts._chapterNameText = node->CreateChild("Name")->AddComponent<engine::Label>();
  parts._chapterNumText = node->CreateChild("Number")->AddComponent<engine::Label>();
  parts._chapterLevelsText = node->CreateChild("Levels")->AddComponent<engine::Label>();
  card->SetParts(parts);
  card->SetServices(start.chapters.get(), start.store.get(), nullptr);
  engine::Subscription shown = card->OnChangeView.Subscribe([card](int index) { card->Initialize(index); });
  int chapter = 0;
  Timed(state, [&] { card->OnSetView(chapter++ % 50); });
  Remove(dir);
}
BENCHMARK(BM_CardInitialize)->Iterations(Smoke() ? 3 : 2000)->Unit(benchmark::kMicrosecond);

}  // namespace
