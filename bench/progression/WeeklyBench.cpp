// Costs of the weekly challenge: its start-up over a year and over ten years of week files,
// what a challenge level's step costs the frame (the board written on the main thread, the slot
// replaced, the week copied and its write queued), and the week write on its worker.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/progression/ProgressBenchSupport.h"
#include "bench/support/TimedBench.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "progression/controllers/WeeklyProgressController.h"
#include "progression/progress/ProgressManager.h"
#include "progression/weekly/ChallengeTools.h"

namespace {

namespace fs = std::filesystem;
using bench::BenchFolder;
using bench::Remove;
using bench::Smoke;
using bench::Timed;
using progress_bench::Board;
using progress_bench::Chapters;

// A data folder with the progress store started and `pastWeeks` week files before this one.
struct Setup {
  Setup(const char* name, int pastWeeks)
      : dir(BenchFolder(name)), files(dir.string(), (dir / "shipped").string()) {
    files.Initialize();
    store = std::make_unique<ProgressManager>(files, nullptr);
    store->SetChapterManager(chapters);
    store->Initialize();
    const engine::DateTime monday = ChallengeTools::FirstDateInWeek(engine::DateTime::Today());
    WeekData week;
    for (int d = 0; d < WeekData::DAYS_IN_WEEK; ++d)
      for (int l = 0; l < DayData::LEVELS_IN_DAY; ++l)
        week.Set(d, l, Progress::LevelInfo(2, 5 + 3 * d + l, 80, d < 4, d == 4, false, 1, 1, 0, 0));
    for (int w = 1; w <= pastWeeks; ++w) {
      const int32_t key = ChallengeTools::DateToKey(monday.AddDays(-7.0 * w));
      if (!Serializer::SerializeObject(files.GetWeekLevelInformationPath(key), &week)) failed = true;
    }
  }
  ~Setup() {
    store.reset();
    Remove(dir);
  }
  engine::ScopedPrefsStore prefs;
  fs::path dir;
  FileManagerDesktop files;
  Chapters chapters;
  std::unique_ptr<ProgressManager> store;
  bool failed = false;
};

void BM_ChallengeStartUp(benchmark::State& state) {
  const int weeks = static_cast<int>(state.range(0));
  Setup s("challenge-startup", weeks);
  if (s.failed) state.SkipWithError("setup failed");
  { ChallengeController(s.files, nullptr).Initialize(); }  // the current week's record, once
  Timed(state, [&] {
    ChallengeController challenge(s.files, nullptr);
    challenge.Initialize();
    if (challenge.GetWeeksInformation().Count() != static_cast<size_t>(weeks) + 1)
      state.SkipWithError("weeks missing");
  });
}
BENCHMARK(BM_ChallengeStartUp)
    ->Arg(52)
    ->Arg(520)
    ->Iterations(Smoke() ? 2 : 50)
    ->Unit(benchmark::kMillisecond);

GameLevelInfo Playing(const ChallengeController& challenge) {
  GameLevelInfo info;
  info.GameMode = 1;
  info.LevelID = challenge.GetWeekController()->Get(2, 1).LevelID;
  info.Level = challenge.GetWeekController()->CombineID(info.LevelID);
  info.TryNumber = 1;
  info.StarsCount = 9;
  info.Seconds2 = 120;
  return info;
}

void BM_WeeklyStepOnTheMainThread180(benchmark::State& state) {
  Setup s("weekly-step", 0);
  ChallengeController challenge(s.files, nullptr);
  challenge.Initialize();
  auto clock = std::make_unique<engine::ManualClockSource>();
  engine::Runtime runtime(std::move(clock), engine::Runtime::Options{3});
  {
    AsyncCaller held(false, runtime.Routines(), runtime.Pool());  // keeps its group: no worker runs
    Progress::WeeklyProgressController controller(challenge, held, nullptr, StarsType::MatchingWithoutTimer);
    const Board board(180);
    const GameLevelInfo info = Playing(challenge);
    Timed(state, [&] { controller.SaveProgress(info, board.Capture(), false, false); });
  }
  runtime.Shutdown();
}
BENCHMARK(BM_WeeklyStepOnTheMainThread180)->Iterations(Smoke() ? 3 : 3000)->Unit(benchmark::kMicrosecond);

void BM_WeekWriteOnItsWorker(benchmark::State& state) {
  Setup s("week-write", 0);
  ChallengeController challenge(s.files, nullptr);
  challenge.Initialize();
  Timed(state, [&] {
    if (!challenge.TakeWeekWrite()()) state.SkipWithError("write failed");
  });
}
BENCHMARK(BM_WeekWriteOnItsWorker)->Iterations(Smoke() ? 3 : 1000)->Unit(benchmark::kMicrosecond);

}  // namespace
