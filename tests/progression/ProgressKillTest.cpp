// A player process plays level after level through the level controller on a headless game (the
// level screen on the software renderer, a real runtime with worker threads, real files, the
// settings store on disk): each step is a pick by the rules, saved by the controller. The player
// reports every step's board as the controller saved it (a hash of its tiles and counters), and
// when that save has been written. It is killed with SIGKILL at random moments; after each kill a
// fresh store must read whole records and, for the level in play, the board of the last written
// step or of the one in flight, never an older, torn or mixed one; a reported win leaves a
// completed record and no board; and the next player resumes exactly the board found. A step
// starts only when the test has read the end of the one before, so at most one step is in flight
// when the kill lands; half the kills wait until that step's board has been captured, so they
// land while its save is queued or being written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <tuple>

#include "engine/core/Runtime.h"
#include "level/game/GameManager.h"
#include "progression/chapters/ChapterManager.h"
#include "tests/level/game/GameFixture.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using namespace progress_test;

// What the player tells: a level's board at its start (step = 1 for a new try, 0 resumed), a
// step's board as saved, that step's save written, a win written, a loss.
enum class Kind : int32_t { Started, Picked, Written, Won, Lost };
struct Message {
  int32_t level;
  Kind kind;
  int32_t step;
  uint64_t hash;
};

// The board's tiles in any order, its counters and timers.
uint64_t HashOf(const LevelProgress& board) {
  std::vector<std::tuple<int32_t, int32_t, float, float, int32_t>> tiles;
  for (const Progress::CellInfo& c : board.CellsHistory)
    tiles.emplace_back(c.Floor, c.ID, c.Place.x, c.Place.y, static_cast<int32_t>(c.Space));
  std::sort(tiles.begin(), tiles.end());
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const auto& [floor, id, x, y, space] : tiles) {
    mix(&floor, sizeof floor);
    mix(&id, sizeof id);
    mix(&x, sizeof x);
    mix(&y, sizeof y);
    mix(&space, sizeof space);
  }
  mix(&board.StarsCount, sizeof board.StarsCount);
  mix(&board.Timer, sizeof board.Timer);
  mix(&board.TimerAnalytics, sizeof board.TimerAnalytics);
  mix(&board.EnabledAdditionalCell, sizeof board.EnabledAdditionalCell);
  return h;
}

// The board of the controller's renderer, captured as its saves capture it.
uint64_t HashOfPlay(GameManager& game) {
  const GameLevelInfo& i = game.LevelInfo();
  return HashOf(LevelProgress(game.Renderer().CellItems(), i.TypeCount, i.Seconds3, i.Seconds2, i.CellCount,
                              i.Timer, i.StarsCount, game.Hand().EnabledAdditionalCell(), i.TimerAnalytics));
}

void Send(int fd, const Message& m) {
  if (::write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) ::_exit(4);
}

// A free tile that completes the hand's pictures first, else one of a picture the hand lacks.
CellItem* Choose(GameManager& game) {
  std::map<int32_t, int> hand;
  for (CellItem* v : game.Hand().CellItems()) ++hand[v->Cell->Id];
  CellItem* best = nullptr;
  int bestScore = -100000;
  for (CellItem* v : game.Renderer().CellItems()) {
    if (v->Cell->space != Cell::Space::Field || v->Blocked) continue;
    const int score = hand[v->Cell->Id] * 10 - static_cast<int>(hand.size());
    if (score > bestScore) {
      best = v;
      bestScore = score;
    }
  }
  return best;
}

[[noreturn]] void RunPlayer(const fs::path& dir, LevelArt& art, int reportFd, int goFd) {
  engine::PlayerPrefs::Install(engine::PrefsStore::Open((dir / "settings.sqlite").string()));
  auto clockSource = std::make_unique<engine::ManualClockSource>();
  engine::ManualClockSource* clock = clockSource.get();
  engine::Runtime runtime(std::move(clockSource), engine::Runtime::Options{2});
  FileManagerDesktop files(dir.string(), ZENDALO_RESOURCES_DIR);
  files.Initialize();
  ProgressManager store(files, nullptr);
  ChapterManager chapters(store);
  store.SetChapterManager(chapters);
  store.Initialize();
  chapters.Initialize();
  engine::DeviceProfile profile;
  profile.WidthPixels = 1080;
  profile.HeightPixels = 2160;
  engine::UiSystem ui(engine::UiResources{&art.fonts, art.sprites.get()});
  ui.SetScreenSize(profile.WidthPixels, profile.HeightPixels);
  engine::EventSystem events(ui);
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::TemplateLibrary templates(ZENDALO_RESOURCES_DIR);
  InlineHintWorker hints;
  FakeTouches touches;
  GameManager game(GameManager::Deps{ui, events, tweens, signals, *art.sprites, templates, *art.pack, &hints, touches,
                                     profile, GameManager::Services{store, chapters, files, runtime.Routines(),
                                                                    runtime.Pool()}},
                   static_cast<uint64_t>(::getpid()));
  game.GameView().ShowFast();
  constexpr float kDt = 1 / 60.0f;
  auto frame = [&] {
    runtime.Loop().RunFrame();
    clock->Advance(kDt);
    game.Frame(kDt);
    ui.Update(kDt);
    tweens.Update(kDt, kDt);
    ui.Layout();
    ui.EndFrame();
  };
  auto settle = [&] {
    while (game.SavesPending()) frame();
  };
  engine::SubscriptionBag picks;
  for (;;) {
    const int32_t level = store.GetNewGameLevel();
    game.StartGame(level, Placement::main, Placement::main, false, GameMode::Simple, false);
    for (int i = 0; i < 3000 && game.GetState() != GameManager::State::Playing; ++i) frame();
    if (game.GetState() != GameManager::State::Playing) ::_exit(6);
    settle();
    Send(reportFd, {level, Kind::Started, game.LevelInfo().IsNewGame ? 1 : 0, HashOfPlay(game)});
    // Every step's board, right after the controller's own save of it.
    picks.Clear();
    picks += game.Rules()->OnStepDone.Subscribe(
        [&, level] { Send(reportFd, {level, Kind::Picked, 0, HashOfPlay(game)}); });
    while (game.GetState() == GameManager::State::Playing) {
      char go = 0;
      ssize_t got;
      do {
        got = ::read(goFd, &go, 1);
      } while (got < 0 && errno == EINTR);
      if (got != 1) ::_exit(5);
      CellItem* pick = Choose(game);
      if (!pick) ::_exit(7);
      game.Rules()->CellPick(*pick, true, false);
      // The step's animations and saves.
      for (int i = 0; i < 120; ++i) frame();
      settle();
      const GameManager::State now = game.GetState();
      if (now == GameManager::State::Won || now == GameManager::State::Lost) {
        for (int i = 0; i < 120; ++i) frame();
        settle();
        Send(reportFd, {level, now == GameManager::State::Won ? Kind::Won : Kind::Lost, 0, 0});
        picks.Clear();
        game.DisposeGameFast();
        break;
      }
      Send(reportFd, {level, Kind::Written, 0, HashOfPlay(game)});
    }
  }
}

// What the test knows of a level's try.
struct Track {
  bool hasWritten = false;
  uint64_t written = 0;
  bool hasInFlight = false;
  uint64_t inFlight = 0;
  // A pick was asked for and its save not reported: a losing pick removes the board before the
  // step reports its board, so the level may have no board without a Picked message.
  bool asked = false;
  bool won = false;
  bool lost = false;
  std::optional<uint64_t> resumeWith;  // the board the next player must resume
};

TEST_F(ProgressTest, EveryReportedStepSurvivesKillsAtRandomMoments) {
  const fs::path dir = folder.path / "player";
  fs::create_directories(dir);
  // The level screen's drawing is made once; every player gets a copy with its process.
  LevelArt art;
  engine::DeviceProfile profile;
  profile.WidthPixels = 1080;
  profile.HeightPixels = 2160;
  ASSERT_EQ(art.Build(profile), "");
  std::mt19937 rng(20260311);
  std::map<int, Track> tracks;
  int last = -1;  // the level reported last
  int kills = 0, inFlight = 0, insideWrite = 0, resumed = 0, losses = 0, wins = 0;
  constexpr int kKills = 200;
  auto process = [&](const Message& m) {
    Track& t = tracks[m.level];
    last = m.level;
    switch (m.kind) {
      case Kind::Started:
        if (t.resumeWith) {
          EXPECT_EQ(m.step, 0) << "level " << m.level << ": a board was there to resume";
          EXPECT_EQ(m.hash, *t.resumeWith) << "level " << m.level << ": the resumed board is the one saved";
          ++resumed;
        }
        t = Track{};
        t.hasWritten = true;  // the start is saved before it is reported
        t.written = m.hash;
        break;
      case Kind::Picked:
        t.hasInFlight = true;
        t.inFlight = m.hash;
        break;
      case Kind::Written:
        t.hasInFlight = false;
        t.asked = false;
        t.hasWritten = true;
        t.written = m.hash;
        break;
      case Kind::Won:
        t.won = true;
        ++wins;
        break;
      case Kind::Lost:
        t = Track{};
        t.lost = true;
        ++losses;
        break;
    }
  };
  for (int round = 0; round < kKills; ++round) {
    int fds[2], goFds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::pipe(goFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::close(goFds[1]);
      RunPlayer(dir, art, fds[1], goFds[0]);
    }
    ::close(fds[1]);
    ::close(goFds[0]);
    auto read1 = [&](Message& m) {
      ssize_t n;
      do {
        n = ::read(fds[0], &m, sizeof m);
      } while (n < 0 && errno == EINTR);
      return n == static_cast<ssize_t>(sizeof m);
    };
    auto go = [&] {
      tracks[last].asked = true;
      ASSERT_EQ(::write(goFds[1], "g", 1), 1);
    };
    // The player's start, then steps one at a time.
    Message m{};
    ASSERT_TRUE(read1(m)) << "the player stopped on its own in round " << round;
    process(m);
    const int wait = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < wait; ++i) {
      go();
      for (;;) {
        ASSERT_TRUE(read1(m)) << "the player stopped on its own in round " << round;
        process(m);
        if (m.kind == Kind::Written) break;
        if (m.kind == Kind::Won || m.kind == Kind::Lost) {
          ASSERT_TRUE(read1(m)) << "no next level after the end of one in round " << round;
          process(m);
          break;
        }
      }
    }
    go();
    // Half the kills wait for the step's board to be captured, so they land while its save runs.
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 1) {
      do {
        ASSERT_TRUE(read1(m)) << "the player stopped on its own in round " << round;
        process(m);
      } while (m.kind != Kind::Picked && m.kind != Kind::Won && m.kind != Kind::Lost);
    }
    volatile uint32_t spin = 0;
    const uint32_t spins = std::uniform_int_distribution<uint32_t>(0, 3000000)(rng);
    for (uint32_t i = 0; i < spins; ++i) spin = spin + 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // What the player wrote before it died is still in the pipe.
    ::close(goFds[1]);
    while (read1(m)) process(m);
    ::close(fds[0]);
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
    for (auto& [level, t] : tracks) {
      SCOPED_TRACE("round " + std::to_string(round) + ", level " + std::to_string(level));
      const Progress::LevelInfo record = fresh.GetLevelInfo(level);
      const bool boardThere = fs::exists(files.GetLevelProgressPath(level));
      t.resumeWith.reset();
      if (t.won) {
        ASSERT_TRUE(record.Valid);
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
        // No board: the step in flight won or lost the level, a lost try removed it, or a new
        // try's start was not written yet.
        const bool winInFlight = t.hasInFlight && record.Valid && record.Completed;
        ASSERT_TRUE(t.hasInFlight || t.asked || t.lost || !t.hasWritten) << "the board of a written step is gone";
        if (winInFlight) {
          ++inFlight;
          t.won = true;
        }
        continue;
      }
      ASSERT_TRUE(record.Valid);
      const LevelProgress board = fresh.LoadProgress(level);
      ASSERT_TRUE(board.Valid) << "a torn board";
      const uint64_t found = HashOf(board);
      const bool isWritten = t.hasWritten && found == t.written;
      const bool isInFlight = t.hasInFlight && found == t.inFlight;
      ASSERT_TRUE(isWritten || isInFlight) << "an older or mixed board";
      if (isInFlight && !isWritten) ++inFlight;
      t.resumeWith = found;
    }
  }
  std::cout << "kill test: " << kills << " kills over " << tracks.size() << " levels, " << wins << " wins, "
            << losses << " losses, " << resumed << " resumed boards checked, " << insideWrite
            << " inside a file write, " << inFlight << " checks found the step in flight already saved\n";
  EXPECT_GT(resumed, kKills / 2) << "most rounds resume a board";
  RecordProperty("levels", static_cast<int>(tracks.size()));
}

}  // namespace
