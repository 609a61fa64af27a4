// The stored two-player game written and read from two threads at once: the level's save queue
// writes on a worker while the main thread reads, and the lock keeps every write and read whole.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "puzzle/levels/RandomSource.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using progress_test::FakeBoard;
using progress_test::QuietLog;
using test_support::TempFolder;

TEST(TwoPlayersSaveThreadsTest, TwoThreadsSavingAndLoadingAtOnceNeitherTearNorLoseTheGame) {
  TempFolder folder("twoplayers_threads");
  FileManagerDesktop files(folder.path.string(), (folder.path / "shipped").string());
  files.Initialize();
  SeededRandomSource random{3};
  TwoPlayersProgressManager manager(files, &random);
  QuietLog log;
  const FakeBoard board(18, 6);
  constexpr int kRounds = 150;
  std::atomic<int> failedWrites{0}, tornReads{0};

  // Each thread's record names its writer in the level, the turn and the last picture, and its
  // round in both scores, so a record mixed from two writes or two rounds shows.
  const auto player = [&](int writer) {
    const Turn turn = writer == 0 ? Turn::Bottom : Turn::Top;
    for (int round = 1; round <= kRounds; ++round) {
      const TwoPlayersProgress record(board.pointers, 10 + writer, turn, {{Turn::Bottom, round}, {Turn::Top, round}},
                                      writer);
      if (!manager.SaveProgress(record)) ++failedWrites;
      const TwoPlayersProgress back = manager.LoadProgress();
      const int who = back.LevelId - 10;
      const bool whole = back.Valid && (who == 0 || who == 1) && back.Turn == (who == 0 ? Turn::Bottom : Turn::Top) &&
                         back.LastPickedTileId == who && back.Score(Turn::Bottom) == back.Score(Turn::Top) &&
                         back.Score(Turn::Bottom) >= 1 && back.Score(Turn::Bottom) <= kRounds &&
                         back.CellsHistory.size() == 18 && back.Progress == record.Progress;
      if (!whole) ++tornReads;
    }
  };
  std::thread first(player, 0), second(player, 1);
  first.join();
  second.join();

  EXPECT_EQ(failedWrites.load(), 0);
  EXPECT_EQ(tornReads.load(), 0);
  EXPECT_FALSE(engine::FileIO::Exists(manager.Path() + ".damaged")) << "no read ever met a half-written file";
  const TwoPlayersProgress last = manager.LoadProgress();
  ASSERT_TRUE(last.Valid);
  EXPECT_EQ(last.Score(Turn::Bottom), kRounds) << "the file is the last round of whichever thread wrote last";
}

}  // namespace
