// The single-player controller's save job on a save queue stepped frame by frame (a manual
// clock, real worker threads): the order of its groups, the win that overtakes waiting saves,
// retried writes, and the win that a failed record write must not lose.
#include "progression/controllers/MainProgressController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <typeinfo>

#include "engine/core/Runtime.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using namespace progress_test;

// Steps the controller's queued save job and then looks at what it left: the record and board in
// the store, the same two on disk, and the chapter calls in their order. Groups wait until a test
// steps the queue, so several saves can be piled up before the first one runs.
class SaveJobTest : public ProgressTest {
 protected:
  void SetUp() override {
    // The base prepares the data folders first; Start then builds the store that the controllers
    // work on.
    ProgressTest::SetUp();
    Start();
    info.Level = kLevel;
    info.LevelID = kLevel;
    info.TryNumber = 2;
    info.TryForAnalytics = 2;
    info.SecondChanceShown = 1;
    info.StarsCount = 6;
  }
  void TearDown() override {
    saves.Shutdown();  // work in flight ends before the store goes
    ProgressTest::TearDown();
  }
  // Each call gives a separate controller on the shared store and queue. That matters for a win,
  // which drops the waiting saves of its own controller alone.
  MainProgressController Controller() {
    return MainProgressController(*store, chapters, *queue, StarsType::MatchingWithoutTimer);
  }
  void Frame() { saves.Frame(); }
  void RunQueue() { saves.Run(); }
  // Reads the file and not the store's cache. A failed read comes back with Progress −1.
  LevelProgress BoardOnDisk() const {
    LevelProgress none;
    none.Progress = -1;
    return Serializer::Deserialize(BoardFile(kLevel).string(), none);
  }
  // What the chapter checks saw of the level when they ran.
  void WatchChapterCalls() {
    // Runs inside the chapter call itself, so each entry tells what had already been written at
    // that moment. The word "board" is added when the board file exists.
    chapters.onCall = [this](const std::string& call) {
      const Progress::LevelInfo record = store->GetLevelInfo(kLevel);
      seen.push_back(call +
                     (record.Completed    ? " completed"
                      : record.InProgress ? " in progress"
                                          : " new") +
                     (fs::exists(BoardFile(kLevel)) ? " board" : ""));
    };
  }

  static constexpr int kLevel = 4;
  SaveQueue saves;
  // Another name for the queue inside `saves`; it is null after Shutdown.
  std::unique_ptr<AsyncCaller>& queue = saves.queue;
  GameLevelInfo info;
  std::vector<std::string> seen;
};

TEST_F(SaveJobTest, ThreeStepsThenTheWinEndWithOneCompletedRecordAndNoBoard) {
  MainProgressController controller = Controller();
  WatchChapterCalls();
  const LevelProgress first = FakeBoard(12, 3).Save(6);
  controller.SaveProgress(info, first, false, false);
  // One save makes four groups, whose effects come in this order: the record, the refresh check,
  // the board, the unlock check.
  EXPECT_EQ(queue->QueuedGroupCount(), 4u);
  RunQueue();
  EXPECT_EQ(BoardOnDisk(), [&] {
    // Valid does not come back from the file, so the expected copy has it cleared. For the same
    // reason the record read from disk further down gets it set by hand before the comparison.
    LevelProgress read = first;
    read.Valid = false;
    return read;
  }());
  const Progress::LevelInfo midway = store->GetLevelInfo(kLevel);
  EXPECT_TRUE(midway.InProgress);
  EXPECT_EQ(midway.StarCount, 0) << "an unfinished save keeps no stars";
  EXPECT_EQ(midway.BeginCount, 2);
  // The refresh check runs between the record and the board, the unlock check after both.
  EXPECT_EQ(seen, (std::vector<std::string>{"updating 4 in progress", "last chapter in progress board"}));

  // No frame runs between these calls, so eight groups are waiting when the win comes. It takes
  // them out and adds four of its own.
  controller.SaveProgress(info, FakeBoard(12, 6).Save(9), false, false);
  controller.SaveProgress(info, FakeBoard(12, 9).Save(12), false, false);
  info.StarsCount = 15;
  info.TryForAnalytics = 0;
  controller.SaveProgress(info, FakeBoard(12, 12).Save(15), true, false);
  EXPECT_EQ(queue->QueuedGroupCount(), 4u) << "the win dropped the two saves still waiting";
  RunQueue();
  const Progress::LevelInfo won = store->GetLevelInfo(kLevel);
  EXPECT_TRUE(won.Completed);
  EXPECT_FALSE(won.InProgress);
  EXPECT_EQ(won.StarCount, 15);
  EXPECT_EQ(won.TryForAnalytics, 0);
  EXPECT_FALSE(fs::exists(BoardFile(kLevel)));
  EXPECT_FALSE(store->LoadProgress(kLevel).Valid) << "gone from the cache too";
  Progress::LevelInfo disk = OnDisk(kLevel);
  disk.Valid = true;
  EXPECT_EQ(disk, won);
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), kLevel);
  // The first two entries belong to the first save. The board still present at the win's refresh
  // check is that save's file, since the two later boards were never written.
  EXPECT_EQ(seen, (std::vector<std::string>{"updating 4 in progress", "last chapter in progress board",
                                            "updating 4 completed board", "last chapter completed"}))
      << "the win's checks ran once, after its record was written; the board went before the unlock check";
}

TEST_F(SaveJobTest, BoardWritesAreTriedThreeTimes) {
  // With two refusals the third try gets through and the new board lands. With three the old board
  // stays; the fault is used up by then and would let a fourth try pass, so this also shows that
  // there is none.
  const struct {
    int failures;
    bool newBoard;
  } cases[] = {{2, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.failures) + " failed writes");
    MainProgressController controller = Controller();
    // Both cases use the same store and folder, so each first writes this board over what the last
    // case left.
    const LevelProgress before = FakeBoard(12, 3).Save();
    info.TryNumber = 2;
    controller.SaveProgress(info, before, false, false);
    RunQueue();
    WriteFaults faults;
    // The slash and the exact ending pick out the board of level 4: its record ends in "4.aa" and
    // is written as usual.
    faults.Fail("/4.a", c.failures);
    const LevelProgress after = FakeBoard(12, 6).Save();
    info.TryNumber = 3;
    controller.SaveProgress(info, after, false, false);
    RunQueue();
    faults.Clear();
    EXPECT_EQ(faults.refused.load(), c.failures);
    EXPECT_EQ(BoardOnDisk().Progress, (c.newBoard ? after : before).Progress);
    EXPECT_EQ(OnDisk(kLevel).BeginCount, 3) << "the record is written whatever the board";
  }
}

TEST_F(SaveJobTest, AWinWhoseFirstRecordWriteFailsIsWrittenOnTheRetry) {
  MainProgressController controller = Controller();
  controller.SaveProgress(info, FakeBoard(12, 3).Save(), false, false);
  RunQueue();
  WriteFaults faults;
  // This suffix is the record's, and one refusal fails just the first write. An in-progress record
  // is already on disk, so writing that one again would leave the level unfinished.
  faults.Fail("/4.aa", 1);
  controller.SaveProgress(info, FakeBoard(12, 12).Save(12), true, false);
  RunQueue();
  faults.Clear();
  EXPECT_EQ(faults.refused.load(), 1);
  EXPECT_TRUE(OnDisk(kLevel).Completed)
      << "the retry merged the win again rather than rewriting the old record";
  EXPECT_TRUE(store->GetLevelInfo(kLevel).Completed);
  EXPECT_FALSE(fs::exists(BoardFile(kLevel)));
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), kLevel);
}

TEST_F(SaveJobTest, AWinThatCannotBeWrittenKeepsItsBoard) {
  MainProgressController controller = Controller();
  const LevelProgress board = FakeBoard(12, 3).Save();
  controller.SaveProgress(info, board, false, false);
  RunQueue();
  // Watching begins after the first save has run, so `seen` holds the calls of the win alone.
  WatchChapterCalls();
  WriteFaults faults;
  // A negative count refuses every try.
  faults.Fail("/4.aa", -1);
  controller.SaveProgress(info, FakeBoard(12, 12).Save(12), true, false);
  RunQueue();
  faults.Clear();
  EXPECT_EQ(faults.refused.load(), 4) << "the job's write and three merges";
  EXPECT_FALSE(OnDisk(kLevel).Completed);
  // The store must not claim a win that the disk does not have, or the two would disagree about
  // the level until the next start.
  EXPECT_FALSE(store->GetLevelInfo(kLevel).Completed);
  EXPECT_EQ(BoardOnDisk().Progress, board.Progress) << "the board of the unfinished try stays";
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), -1);
  // The checks still run after the failed win, but they find the unfinished record and its board.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"updating 4 in progress board", "last chapter in progress board"}));
}

// Has the interface of a board without being a LevelProgress, so the controller's cast fails.
struct OtherBoard final : ILevelProgress {};

TEST_F(SaveJobTest, ABoardOfAnotherKindQueuesNothing) {
  MainProgressController controller = Controller();
  OtherBoard other;
  other.Valid = true;
  // The cast throws in the call itself, before the first group is queued. Valid is true, so the
  // kind is all that is wrong with the board.
  EXPECT_THROW(controller.SaveProgress(info, other, false, false), std::bad_cast);
  EXPECT_EQ(queue->QueuedGroupCount(), 0u);
  EXPECT_FALSE(queue->IsActive());
}

TEST_F(SaveJobTest, AWinDropsOnlyItsOwnControllersWaitingSaves) {
  MainProgressController mine = Controller();
  MainProgressController other = Controller();  // another level's saves on the same queue
  GameLevelInfo otherInfo = info;
  otherInfo.Level = 9;
  other.SaveProgress(otherInfo, FakeBoard(12, 3).Save(), false, false);
  bool marker = false;
  // The marker belongs to no controller and must outlast the win too. The count below is 4 for the
  // other controller, 1 for the marker and 4 for the win, 9 in all; the first four of `mine` are
  // gone.
  queue->Append([&] { marker = true; }, true);
  mine.SaveProgress(info, FakeBoard(12, 3).Save(), false, false);
  mine.SaveProgress(info, FakeBoard(12, 12).Save(), true, false);
  EXPECT_EQ(queue->QueuedGroupCount(), 9u);
  RunQueue();
  EXPECT_TRUE(marker);
  EXPECT_TRUE(fs::exists(BoardFile(9)));
  EXPECT_TRUE(store->GetLevelInfo(9).InProgress);
  EXPECT_TRUE(store->GetLevelInfo(kLevel).Completed);
}

TEST_F(SaveJobTest, RecordsStartsAndReads) {
  MainProgressController controller = Controller();
  // With no board saved the result is an empty object marked as not valid, and not null.
  const std::unique_ptr<ILevelProgress> none = controller.LoadProgress(info);
  EXPECT_FALSE(none->Valid);
  EXPECT_TRUE(none->CellsHistory.empty());

  // The record alone, with the stars of the level's rule.
  MainProgressController timed(*store, chapters, *queue, StarsType::SimpleTimer);
  // 29.5 s is within the 30 s limit for three stars, yet the unfinished save still keeps 0; the
  // stars come with the completed one.
  info.Seconds3 = 30;
  info.Seconds2 = 60;
  info.Timer = 29.5f;
  timed.SaveInfo(info, false, false);
  EXPECT_EQ(store->GetLevelInfo(kLevel).StarCount, 0);
  EXPECT_TRUE(store->GetLevelInfo(kLevel).InProgress);
  timed.SaveInfo(info, true, false);
  EXPECT_EQ(store->GetLevelInfo(kLevel).StarCount, 3);
  EXPECT_FALSE(store->GetLevelInfo(kLevel).InProgress);
  EXPECT_EQ(queue->QueuedGroupCount(), 0u) << "written at once";

  // A saved board comes back as an object of its own.
  ASSERT_TRUE(store->SaveProgress(kLevel, FakeBoard(12, 3).Save(4)));
  std::unique_ptr<ILevelProgress> loaded = controller.LoadProgress(info);
  ASSERT_TRUE(loaded->Valid);
  // Changes the loaded object; the store must still answer with the 4 it was given.
  static_cast<LevelProgress&>(*loaded).StarsCount = 99;
  EXPECT_EQ(store->LoadProgress(kLevel).StarsCount, 4);

  // A record without a level id is repaired first.
  ASSERT_TRUE(store->SetLevelInfo(30, Progress::LevelInfo(0, -1, 0, false, false, false, 0, 0, 0, 0)));
  controller.LoadInfo(30);
  // The list is compared whole, so it also shows that the SaveInfo calls above asked nothing of
  // the chapters.
  EXPECT_EQ(chapters.calls, std::vector<std::string>{"repair 30"});

  info.Level = 12;
  controller.GameStarted(info);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LastOpenedLevelKey), 12);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LastInProgressLevelKey), 12);
  // Comparing the whole store as text shows that GameFinish changes no record, even for a won
  // game.
  const std::string before = store->ToString();
  controller.GameFinish(info, true);
  EXPECT_EQ(store->ToString(), before);
  EXPECT_EQ(queue->QueuedGroupCount(), 0u);
}

}  // namespace
