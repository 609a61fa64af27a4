// Main-thread costs of the achievements: showing the page with 20 achievements over 400 level
// records (the real progress store and chapters; the bars read the records), the reports after a
// win with 20 chapters behind the player (every one forced, a game-services layer that answers at
// once, the one save of the records at the end), and the main thread's share of one 512 x 512 icon
// (the texture object and its drawable copy; reading and decoding run on a worker).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/TimedBench.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ThreadPool.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "rewards/achievements/AchievementManager.h"
#include "rewards/achievements/AchievementProgressSource.h"
#include "rewards/achievements/page/AchievementsPage.h"
#include "social/sharing/SocialManager.h"

namespace {

// A player with chapters 0 to 19 finished and 7 levels done in chapter 20. At 20 levels a chapter,
// that makes levels 0 to 399 the completed ones.
struct AllDone final : IAchievementProgress {
  bool IsChapterCompleted(int32_t chapter) const override { return chapter < 20; }
  int32_t LevelsCompletedCount(int32_t chapter) const override { return chapter < 20 ? 20 : 7; }
  int32_t CurrentChapter() const override { return 20; }
  bool IsLevelCompleted(int32_t level) const override { return level < 400; }
  int PurchasesCount() const override { return 0; }
};

// Callbacks run inside the call that takes them, so whatever the manager does on an answer falls
// within the timed call, with no network wait in it. ReportScore leaves its callback uncalled.
struct AtOnce final : ISocial {
  bool force = true;
  bool ForceReportProgress() const override { return force; }
  void SetForceReportProgress(bool value) override { force = value; }
  bool LoginSuccessful() const override { return true; }
  void Authenticate(Callback callback, bool) override {
    if (callback) callback(true);
  }
  void ReportProgress(const std::string&, double, Callback callback) override {
    if (callback) callback(true);
  }
  void ReportScore(int64_t, const std::string&, Callback) override {}
};

// Seven chapter achievements over chapters 0 to 20.
std::string Records() {
  nlohmann::json doc;
  doc["meta"] = {{"lastupdate", 1}, {"count", 7}};
  doc["achievs"] = nlohmann::json::object();
  for (int i = 0; i < 7; ++i) {
    const std::string key = "chapters_" + std::to_string(i);
    // Each record takes the next three chapters: record 0 has 0, 1 and 2, record 6 has 18, 19 and
    // 20. Chapter 20 is the one AllDone reports as unfinished.
    doc["achievs"][key] = {{"type", 0}, {"key", key}, {"p1", i * 3}, {"p2", i * 3 + 1}, {"p3", i * 3 + 2},
                           {"lastupdate", 1}};
  }
  return doc.dump();
}

void BM_ReportProgressAfterAWin(benchmark::State& state) {
  const auto dir = bench::BenchFolder("achievements");
  // The folders must exist before the stream opens, as it creates none. The stream is a temporary,
  // so the file is closed and complete by the end of its statement, before anything reads it.
  std::filesystem::create_directories(dir / "res" / "Configs");
  std::ofstream(dir / "res" / "Configs" / "achieves.json") << Records();
  Server::ResourceText::SetFolderOverride((dir / "res").string());
  engine::ScopedPrefsStore prefs;
  {
    // The inner block ends the server, the pool and the file manager before the folder override is
    // lifted and the folder removed. Within it the loop, pool and files are declared ahead of the
    // server that uses them, so they are destroyed after it.
    engine::ManualClockSource clock;
    engine::FrameLoop loop(clock);
    engine::ThreadPool pool(2);
    FileManagerDesktop files((dir / "data").string(), (dir / "res").string());
    files.Initialize();
    Server::ServerConfig config;
    Server::ServerManager server(files, loop, config, nullptr, nullptr, &pool);
    AllDone progress;
    AchieveConfig achieveConfig;
    AchievementManager achievements(
        AchievementManager::Deps{files, server, progress, achieveConfig, nullptr, nullptr, nullptr, &pool});
    achievements.Initialize();
    AtOnce social;
    // The manager gets a pointer to a local object, so Reset has to come before the block ends.
    Corvanta::SocialManager::Initialize(&social);
    bench::Timed(
        state, [&] { achievements.ReportProgress(); },
        [&] {
          // Raised again between passes, so that each timed call starts with forcing on whatever
          // the last one did to the flag.
          social.force = true;
          // Lets the last pass's background work finish, for up to ten seconds, so it does not run
          // into the next timed call.
          server.WaitForBackgroundWork(10.0);
        });
    // Seven records with three milestones each; a fixed figure, not a count taken during the run.
    state.counters["reports"] = 21;
    Corvanta::SocialManager::Reset();
    achievements.Dispose();
  }
  Server::ResourceText::SetFolderOverride({});
  bench::Remove(dir);
}
BENCHMARK(BM_ReportProgressAfterAWin)->Unit(benchmark::kMicrosecond);

// Twenty chapter achievements, one per chapter from 0 to 19 (its later milestones beyond).
std::string TwentyRecords() {
  nlohmann::json doc;
  doc["meta"] = {{"lastupdate", 1}, {"count", 20}};
  doc["achievs"] = nlohmann::json::object();
  for (int i = 0; i < 20; ++i) {
    // Starting at 100 keeps the keys equally long, so the JSON object's text order is also the
    // number order, a100 to a119.
    const std::string key = "a" + std::to_string(100 + i);
    // The milestones are the record's chapter and those 2 and 5 after it: record 19 has 19, 21 and
    // 24.
    doc["achievs"][key] = {{"type", 0}, {"key", key}, {"p1", i}, {"p2", i + 2}, {"p3", i + 5}, {"lastupdate", 1}};
  }
  return doc.dump();
}

void BM_ShowPage(benchmark::State& state) {
  const auto dir = bench::BenchFolder("achievements-page");
  std::filesystem::create_directories(dir / "res" / "Configs");
  std::ofstream(dir / "res" / "Configs" / "achieves.json") << TwentyRecords();
  Server::ResourceText::SetFolderOverride((dir / "res").string());
  engine::ScopedPrefsStore prefs;
  {
    engine::ManualClockSource clock;
    engine::FrameLoop loop(clock);
    engine::ThreadPool pool(2);
    FileManagerDesktop files((dir / "data").string(), (dir / "res").string());
    files.Initialize();
    Server::ServerConfig config;
    Server::ServerManager server(files, loop, config, nullptr, nullptr, &pool);
    ProgressManager store(files, nullptr);
    ChapterManager::Neighbours n;
    n.files = &files;
    ChapterManager chapters(store, std::move(n));
    // The store and the chapters need each other: the chapters take the store when built, the
    // store learns of the chapters here, and only then are both initialized.
    store.SetChapterManager(chapters);
    store.Initialize();
    chapters.Initialize();
    // 400 records: the first 330 levels completed.
    for (int level = 0; level < 400; ++level)
      store.SetLevelInfo(level, Progress::LevelInfo(level % 4, level % 90, 0, level < 330, false, false, 1, 1, 0, 0));
    AchievementProgressSource source(chapters, store);
    AchieveConfig achieveConfig;
    AchievementManager achievements(
        AchievementManager::Deps{files, server, source, achieveConfig, nullptr, nullptr, nullptr, &pool});
    achievements.Initialize();
    engine::UiSystem ui;
    engine::TweenManager tweens;
    engine::Node* root = ui.CreateRoot("Page");
    root->SetSizeDelta({1080, 1920});
    root->AddComponent<engine::Canvas>();
    engine::Node* node = root->CreateChild("AchievementsPage");
    node->Stretch();
    auto* page = node->AddComponent<AchievementsPage>(tweens);
    // The page gets its services before the first update of the interface, and that update runs
    // before the timing starts.
    page->SetServices(&achievements, &achieveConfig, nullptr, nullptr, nullptr);
    ui.Update(0);
    // Only ShowFast is timed; the second function puts the page back between passes.
    bench::Timed(
        state, [&] { page->ShowFast(); },
        [&] {
          ui.Layout();
          page->HideFast();
          // Takes the shown achievements away again, so the next ShowFast has to build its items
          // anew instead of finding them there.
          page->DespawnAchieves();
          ui.Update(1 / 60.0f);  // the next frame, which also tidies the UI's lists
          ui.EndFrame();
        });
    state.counters["items"] = static_cast<double>(achievements.Content()->Achieves().size());
    // The page was given pointers to the achievements and their configuration, so the nodes go
    // first, while both still exist.
    ui.Clear();
    achievements.Dispose();
  }
  Server::ResourceText::SetFolderOverride({});
  bench::Remove(dir);
}
BENCHMARK(BM_ShowPage)->Unit(benchmark::kMicrosecond);

void BM_IconMainThreadShare(benchmark::State& state) {
  engine::RgbaImage image;
  image.width = image.height = 512;
  // The pixel count has to match width times height, 262,144 here.
  image.pixels.assign(512 * 512, engine::Color32(200, 120, 40, 255));
  auto renderer = engine::Renderer::CreateSoftware(64, 64);
  engine::RgbaImage next = image;  // the worker's decoded picture, handed over by move
  bench::Timed(
      state,
      [&] {
        // The move leaves the picture empty, so the untimed step must copy it afresh from the kept
        // image before the next pass. The texture ends with this function, so releasing it is
        // timed as well.
        auto texture = std::make_shared<Server::LoadedTexture>(std::move(next));
        benchmark::DoNotOptimize(texture->TextureFor(*renderer));
        benchmark::DoNotOptimize(texture->WholeSprite());
      },
      [&] { next = image; });
}
BENCHMARK(BM_IconMainThreadShare)->Unit(benchmark::kMicrosecond);

}  // namespace
