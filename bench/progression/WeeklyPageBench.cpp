// Costs of the Challenge page on the phone's screen: a refresh of the page with its calendar
// (what every show from the menu runs), a frame while the star bar fills and the calendar's
// marks move, and a frame of the page standing still. The UI's own work: update, tweens,
// routines and layout (drawing is the renderer's, the same for any screen).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/progression/ProgressBenchSupport.h"
#include "bench/support/TimedBench.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Fonts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/timer/MainTimer.h"
#include "progression/progress/ProgressManager.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly/WeekData.h"
#include "progression/weekly_views/ChallengePage.h"
#include "progression/weekly_views/WeeklyLayouts.h"

namespace {

using namespace engine;
using bench::BenchFolder;
using bench::Remove;
using bench::Smoke;
using bench::Timed;

constexpr double kFrame = 1 / 60.0;

struct PageWorld {
  PageWorld() : dir(BenchFolder("challenge-page")), files(dir.string(), (dir / "shipped").string()) {
    files.Initialize();
    store = std::make_unique<ProgressManager>(files, nullptr);
    store->SetChapterManager(chapters);
    store->Initialize();
    challenge = std::make_unique<ChallengeController>(files, nullptr);
    challenge->Initialize();
    // Half the week played: a few won slots with stars, one started.
    WeekData& week = *challenge->GetWeekController()->Week();
    for (int d = 0; d < 3; ++d)
      for (int l = 0; l < 2; ++l) {
        week.Slot(d, l)->Completed = true;
        week.Slot(d, l)->StarCount = 60;
      }
    week.Slot(3, 0)->InProgress = true;
    ui.SetScreenSize(1080, 2340);
    Node* root = ui.CreateRoot("Menu");
    root->AddComponent<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<Canvas>()->ApplyScreen(1080, 2340);
    Node* host = root->CreateChild("ChallengePage");
    host->Stretch();
    Canvas* canvas = host->AddComponent<Canvas>();
    page = host->AddComponent<ChallengePage>(tweens);
    Node* view = host->CreateChild("View");
    view->Stretch();
    page->SetView({canvas, view, 0.2f});
    WeeklyLayouts::BuildChallengePage(*page, *view, nullptr, tweens);
    ChallengePage::Deps d;
    d.challenge = challenge.get();
    d.timer = &timer;
    d.routines = &routines;
    page->SetDeps(std::move(d));
    page->ShowFast();
    Settle();
  }
  ~PageWorld() { Remove(dir); }
  void Frame() {
    source.Advance(kFrame);
    loop.RunFrame();
    ui.Update(static_cast<float>(kFrame));
    tweens.Update(kFrame, kFrame);
    ui.Layout();
    ui.EndFrame();
  }
  void Settle() {
    Frame();
    for (int i = 0; i < 600 && (tweens.IsAnimating() || routines.RunningCount() > 0); ++i) Frame();
  }
  // The fill from empty and a day change on the calendar, both running.
  void Animate() {
    if (ProgressViewController* bar = page->ProgressBar()) {
      bar->PrepareForAnimation();
      bar->AnimationOfSetAsync(0.3f, 700, ProgressViewController::FillEase::OutCubic);
    }
    CalendarView& calendar = *page->GetParts().calendar;
    const int next = calendar.HighlightedDay == 1 ? 2 : 1;
    calendar.Week[next].Button->Press();
  }

  engine::ScopedPrefsStore prefs;
  std::filesystem::path dir;
  FileManagerDesktop files;
  progress_bench::Chapters chapters;
  std::unique_ptr<ProgressManager> store;
  std::unique_ptr<ChallengeController> challenge;
  FontLibrary fonts;
  TweenManager tweens;
  ManualClockSource source;
  FrameLoop loop{source};
  RoutineHost routines{loop};
  MainTimer timer{[] { return 0.0; }};
  UiSystem ui{UiResources{&fonts, nullptr}};  // its page goes first
  ChallengePage* page = nullptr;
};

void BM_ChallengePageRefresh(benchmark::State& state) {
  PageWorld world;
  Timed(state, [&] {
    world.page->UpdateView(false);
    world.ui.Layout();
  });
}
BENCHMARK(BM_ChallengePageRefresh)->Iterations(Smoke() ? 3 : 2000)->Unit(benchmark::kMicrosecond);

void BM_ChallengePageFrameWhileFillingAndSliding(benchmark::State& state) {
  PageWorld world;
  world.Animate();
  Timed(
      state, [&] { world.Frame(); },
      [&] {
        // Keep both running: a new fill and a new day once they have ended.
        if (world.routines.RunningCount() == 0 && !world.tweens.IsAnimating()) world.Animate();
      });
}
BENCHMARK(BM_ChallengePageFrameWhileFillingAndSliding)->Iterations(Smoke() ? 3 : 3000)->Unit(benchmark::kMicrosecond);

void BM_ChallengePageIdleFrame(benchmark::State& state) {
  PageWorld world;
  world.Settle();
  Timed(state, [&] { world.Frame(); });
  if (world.tweens.IsAnimating()) state.SkipWithError("the page was not standing still");
}
BENCHMARK(BM_ChallengePageIdleFrame)->Iterations(Smoke() ? 3 : 3000)->Unit(benchmark::kMicrosecond);

}  // namespace
