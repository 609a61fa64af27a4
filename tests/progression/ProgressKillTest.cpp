// A player process plays level after level through the single-player controller on a real
// runtime (worker threads, real files, the settings store on disk) and reports every step whose
// save job has finished. It is killed with SIGKILL at random moments; after each kill a fresh
// store must read whole records and, for the level in play, the board of the last reported step
// or of the one in flight, never an older, torn or mixed one; a reported win leaves a completed
// record and no board. A step starts only when the test has read the report of the one before,
// so at most one step is in flight when the kill lands; a step found saved counts as reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <map>
#include <random>

#include "engine/core/Runtime.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/controllers/MainProgressController.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using namespace progress_test;

constexpr int kSteps = 12;  // picks of a level; the last one wins it
constexpr int kTiles = 3 * kSteps;

// Every field follows from the level and the step, so a mix of two boards shows.
LevelProgress BoardOf(int level, int step) {
  return FakeBoard(kTiles, 3 * step).Save(step, static_cast<float>(level * 1000 + step));
}

struct Message {
  int32_t level;
  int32_t step;
};

[[noreturn]] void RunPlayer(const fs::path& dir, int reportFd, int goFd) {
  engine::PlayerPrefs::Install(engine::PrefsStore::Open((dir / "settings.sqlite").string()));
  auto clockSource = std::make_unique<engine::ManualClockSource>();
  engine::ManualClockSource* clock = clockSource.get();
  engine::Runtime runtime(std::move(clockSource), engine::Runtime::Options{2});
  FileManagerDesktop files(dir.string(), (dir / "shipped").string());
  files.Initialize();
  ProgressManager store(files, nullptr);
  ChapterManager chapters(store);
  store.SetChapterManager(chapters);
  store.Initialize();
  chapters.Initialize();
  AsyncCaller queue(true, runtime.Routines(), runtime.Pool());
  for (;;) {
    const int level = store.GetNewGameLevel();
    MainProgressController controller(store, chapters, queue, StarsType::MatchingWithoutTimer);
    GameLevelInfo info;
    info.Level = level;
    info.TryNumber = 1;
    controller.GameStarted(info);
    const LevelProgress saved = store.LoadProgress(level);
    for (int step = saved.Valid ? saved.StarsCount + 1 : 0; step <= kSteps; ++step) {
      char go = 0;
      ssize_t got;
      do {
        got = ::read(goFd, &go, 1);
      } while (got < 0 && errno == EINTR);
      if (got != 1) ::_exit(5);
      info.StarsCount = step;
      controller.SaveProgress(info, BoardOf(level, step), step == kSteps, false);
      bool done = false;
      queue.Append([&done] { done = true; }, true);  // after the job's four groups
      while (!done) {
        runtime.Loop().RunFrame();
        clock->Advance(0.01);
      }
      const Message m{level, step};
      if (::write(reportFd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) ::_exit(4);
    }
  }
}

TEST_F(ProgressTest, EveryReportedStepSurvivesKillsAtRandomMoments) {
  const fs::path dir = folder.path / "player";
  fs::create_directories(dir);
  std::mt19937 rng(20260311);
  std::map<int, int> acked;  // level -> last reported step (kSteps: won)
  int last = -1;             // the level reported last
  int kills = 0, inFlight = 0, insideWrite = 0;
  constexpr int kKills = 200;
  for (int round = 0; round < kKills; ++round) {
    int fds[2], goFds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::pipe(goFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::close(goFds[1]);
      RunPlayer(dir, fds[1], goFds[0]);
    }
    ::close(fds[1]);
    ::close(goFds[0]);
    auto go = [&] { ASSERT_EQ(::write(goFds[1], "g", 1), 1); };
    go();
    const int wait = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < wait; ++i) {
      Message m{};
      ssize_t n;
      do {
        n = ::read(fds[0], &m, sizeof m);
      } while (n < 0 && errno == EINTR);
      ASSERT_EQ(n, static_cast<ssize_t>(sizeof m)) << "the player stopped on its own in round " << round;
      ASSERT_TRUE(!acked.count(m.level) || acked[m.level] < m.step)
          << "level " << m.level << " step " << m.step << " again after " << acked[m.level];
      acked[m.level] = m.step;
      last = m.level;
      go();
    }
    volatile uint32_t spin = 0;
    const uint32_t spins = std::uniform_int_distribution<uint32_t>(0, 3000000)(rng);
    for (uint32_t i = 0; i < spins; ++i) spin = spin + 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ::close(goFds[1]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << " status " << status;
    ++kills;

    // Every record on disk is whole.
    FileManagerDesktop files(dir.string(), (dir / "shipped").string());
    files.Initialize();
    bool midWrite = false;  // a temporary file is left: the kill came between its open and its rename
    for (const std::string& folderPath : {files.SavesPath(), files.LevelsInformationPath()}) {
      for (const std::string& name : engine::FileIO::ListFiles(folderPath, ".tmp")) {
        midWrite = true;
        engine::FileIO::Delete(engine::FileIO::Join(folderPath, name));
      }
    }
    if (midWrite) ++insideWrite;
    for (const std::string& name : engine::FileIO::ListFiles(files.LevelsInformationPath(), ".aa")) {
      Progress::LevelInfo failed;
      failed.Valid = true;
      ASSERT_FALSE(
          Serializer::Deserialize(engine::FileIO::Join(files.LevelsInformationPath(), name), failed).Valid)
          << name << " is no whole record after round " << round;
    }
    RecordingChapters none;
    none.lastUnlocked = -1;  // the check hands out no ids, so it writes nothing
    ProgressManager fresh(files, nullptr);
    fresh.SetChapterManager(none);
    fresh.Initialize();
    for (auto& [level, step] : acked) {
      SCOPED_TRACE("round " + std::to_string(round) + ", level " + std::to_string(level) + ", step " +
                   std::to_string(step));
      const Progress::LevelInfo record = fresh.GetLevelInfo(level);
      ASSERT_TRUE(record.Valid);
      const bool boardThere = fs::exists(files.GetLevelProgressPath(level));
      if (step == kSteps) {
        ASSERT_TRUE(record.Completed);
        ASSERT_FALSE(boardThere);
        continue;
      }
      if (level != last) {
        // The player moved on, so its win was saved after all (its board may be left).
        ASSERT_TRUE(record.Completed);
        continue;
      }
      if (!boardThere) {
        // Only the win in flight may have taken the board already.
        ASSERT_EQ(step + 1, kSteps);
        ASSERT_TRUE(record.Completed);
        ++inFlight;
        step = kSteps;  // what the next player starts from
        continue;
      }
      const LevelProgress board = fresh.LoadProgress(level);
      ASSERT_TRUE(board.Valid) << "a torn board";
      ASSERT_TRUE(board.StarsCount == step || board.StarsCount == step + 1)
          << "the board of step " << board.StarsCount;
      LevelProgress expected = BoardOf(level, board.StarsCount);
      ASSERT_EQ(board, expected) << "a mixed board";
      if (board.StarsCount > step) {
        ++inFlight;
        step = board.StarsCount;
      }
    }
  }
  std::cout << "kill test: " << kills << " kills over " << acked.size() << " levels, " << insideWrite
            << " inside a file write, " << inFlight << " checks found the step in flight already saved\n";
  RecordProperty("levels", static_cast<int>(acked.size()));
}

}  // namespace
