#pragma once
// A progress store over a data folder of its own and an in-memory settings store, with a chapter
// side that records what is asked of it, boards made from plain tile views, and a switch for
// failing file writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/logging/DDebug.h"
#include "foundation/threading/AsyncCaller.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "progression/chapters/IChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "tests/support/TempFolder.h"

namespace progress_test {

namespace fs = std::filesystem;

using test_support::TempFolder;

// The chapter side: a settable last unlocked chapter and every call, in order. onCall runs at each
// call, so a test can look at the store at that moment.
struct RecordingChapters final : IChapterManager {
  int32_t lastUnlocked = 0;
  std::vector<std::string> calls;
  std::function<void(const std::string&)> onCall;
  std::function<void(int32_t)> repair;

  int32_t GetLastUnlockedChapter() const override { return lastUnlocked; }
  void TryRepairLevelFromChapters(int32_t level) override {
    Record("repair " + std::to_string(level));
    if (repair) repair(level);
  }
  void CheckUpdatingChapter(int32_t level) override { Record("updating " + std::to_string(level)); }
  void CheckLastChapterCompleted() override { Record("last chapter"); }

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    if (onCall) onCall(call);
  }
};

// A tile view as the board capture reads it.
struct FakeView {
  int Floor = 0;
  ::Cell* Cell = nullptr;
};

// A board of `tiles` tiles on two floors with three pictures; the first `cleared` have left it.
struct FakeBoard {
  std::vector<std::unique_ptr<Cell>> cells;
  std::vector<FakeView> views;
  std::vector<FakeView*> pointers;
  FakeBoard(int tiles, int cleared) {
    for (int i = 0; i < tiles; ++i) {
      cells.push_back(std::make_unique<Cell>(static_cast<float>(i % 6), static_cast<float>(i / 6)));
      cells.back()->Id = i % 3;
      cells.back()->space = i < cleared ? Cell::Space::Nowhere : Cell::Space::Field;
      views.push_back({i % 2, cells.back().get()});
    }
    for (FakeView& v : views) pointers.push_back(&v);
  }
  LevelProgress Save(int32_t stars = 0, float timer = 0) const {
    return LevelProgress(pointers, 3, 40, 80, static_cast<int32_t>(cells.size()), timer, stars, true, timer);
  }
};

// Fails the chosen step of file writes ("open", "write", "sync", "rename") of files whose path
// ends with `suffix`, `times` times (negative: always), counting the refusals.
class WriteFaults {
 public:
  WriteFaults() = default;
  ~WriteFaults() { engine::FileIO::SetFaultHook(nullptr); }
  void Fail(std::string suffix, int times, std::string failingStep = "open") {
    {
      std::lock_guard lock(_mutex);
      _suffix = std::move(suffix);
      _left = times;
      _step = std::move(failingStep);
    }
    engine::FileIO::SetFaultHook([this](std::string_view step, const std::string& written) {
      std::lock_guard lock(_mutex);
      if (step != _step || _left == 0) return 0;
      // The first steps work on the temporary file beside the target.
      std::string_view path = written;
      if (path.ends_with(".tmp")) path.remove_suffix(4);
      if (!path.ends_with(_suffix)) return 0;
      if (_left > 0) --_left;
      ++refused;
      return EIO;
    });
  }
  void Clear() { engine::FileIO::SetFaultHook(nullptr); }
  std::atomic<int> refused{0};

 private:
  std::mutex _mutex;
  std::string _suffix;
  std::string _step;
  int _left = 0;
};

// Keeps the log quiet and its errors at hand.
class QuietLog {
 public:
  QuietLog() {
    _old = DDebug::LogLevelType();
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view, std::string_view text) {
      std::lock_guard lock(_mutex);
      if (level >= DDebug::LogLevel::Warning) _lines.emplace_back(text);
    });
  }
  ~QuietLog() {
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_old);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(_mutex);
    return _lines;
  }
  bool Has(std::string_view part) {
    for (const std::string& line : Lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  DDebug::LogLevel _old;
  std::mutex _mutex;
  std::vector<std::string> _lines;
};

// A level's save queue on a runtime of its own: a manual clock stepped 5 ms a frame, real
// worker threads. Shut down before the store it writes to goes.
class SaveQueue {
 public:
  SaveQueue() {
    auto clock = std::make_unique<engine::ManualClockSource>();
    _clock = clock.get();
    runtime = std::make_unique<engine::Runtime>(std::move(clock), engine::Runtime::Options{3});
    queue = std::make_unique<AsyncCaller>(true, runtime->Routines(), runtime->Pool());
  }
  ~SaveQueue() { Shutdown(); }
  // The queue and the work in flight end.
  void Shutdown() {
    queue.reset();
    if (runtime) runtime->Shutdown();
  }
  void Frame() {
    runtime->Loop().RunFrame();
    _ms += 5;
    _clock->Set(static_cast<double>(_ms) / 1000.0);
  }
  // Frames until the queue has nothing left (worker groups take real time), for at most a minute.
  void Run() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((queue->IsActive() || queue->QueuedGroupCount() > 0) && std::chrono::steady_clock::now() < giveUp)
      Frame();
    ASSERT_FALSE(queue->IsActive() || queue->QueuedGroupCount() > 0) << "the queue never emptied";
  }

  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<AsyncCaller> queue;

 private:
  engine::ManualClockSource* _clock = nullptr;
  long long _ms = 0;
};

// A store over its own data folder. Make() builds (and may rebuild) the store; the settings
// store stays, as it would between runs.
class ProgressTest : public ::testing::Test {
 protected:
  ProgressTest() : folder("progress"), files(folder.path.string(), (folder.path / "shipped").string()) {}
  void SetUp() override {
    files.Initialize();
    IEnumerableExtensions::SetSeed(20260310);
  }
  void TearDown() override { store.reset(); }

  ProgressManager& Make(AnalyticsController* analytics = nullptr) {
    store.reset();
    store = std::make_unique<ProgressManager>(files, analytics);
    store->SetChapterManager(chapters);
    return *store;
  }
  ProgressManager& Start(AnalyticsController* analytics = nullptr) {
    Make(analytics).Initialize();
    return *store;
  }
  // Every record and board file goes, as on a fresh install.
  void Wipe() {
    for (const std::string& dir : {files.LevelsInformationPath(), files.SavesPath()})
      for (const std::string& name : engine::FileIO::ListFiles(dir)) fs::remove(fs::path(dir) / name);
  }
  fs::path RecordFile(int level) const { return files.GetLevelInformationPath(level); }
  fs::path BoardFile(int level) const { return files.GetLevelProgressPath(level); }
  // The record as it is on disk (Valid true when there is none or it is unreadable).
  Progress::LevelInfo OnDisk(int level) const {
    Progress::LevelInfo failed;
    failed.Valid = true;
    return Serializer::Deserialize(RecordFile(level).string(), failed);
  }

  engine::ScopedPrefsStore prefs;
  QuietLog log;
  TempFolder folder;
  FileManagerDesktop files;
  RecordingChapters chapters;
  std::unique_ptr<ProgressManager> store;
};

}  // namespace progress_test
