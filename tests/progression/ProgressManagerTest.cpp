// The progress store: start-up on what the data folder holds, level ids, the merge of records
// and its failed write, saved boards and their cache, and the notice of the last finished level.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "engine/core/MainThread.h"
#include "engine/core/ThreadPool.h"
#include "tests/progression/ProgressFixture.h"
#include "tests/remote/analytics/AnalyticsFixture.h"

namespace {

using namespace progress_test;

// Puts bytes on disk without the Serializer, so a test can plant a file that is no record or
// board. Binary mode keeps the bytes exactly as given, and the temporary stream closes at the end
// of the statement, so the file is complete before the store reads it.
void WriteRaw(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A finished try. The leading arguments are stars, id, time and the completed flag, so Won(2, 14)
// is a completed record with 2 stars, id 14 and time 0.
Progress::LevelInfo Won(int stars, int id = 3) {
  return Progress::LevelInfo(stars, id, 0, true, false, false, 1, 1, 0, 0);
}

// With no files and no stored settings, start-up hands ids 0 to 19 to levels 0 to 19, so level and
// id are equal here.
TEST_F(ProgressTest, AFreshInstallGivesTheFirstChapterTheFirstIds) {
  ProgressManager& s = Start();
  ASSERT_EQ(s.RecordCount(), 20u);
  for (int i = 0; i < 20; ++i) {
    const Progress::LevelInfo info = s.GetLevelInfo(i);
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.LevelID, i);
    EXPECT_FALSE(info.Completed);
    EXPECT_EQ(info.StarCount, 0);
    // Valid is false in a record read from its file and true in the store's table, so a false flag
    // here means that the file was read.
    const Progress::LevelInfo disk = OnDisk(i);
    EXPECT_FALSE(disk.Valid) << "record " << i << " is on disk";
    EXPECT_EQ(disk.LevelID, i);
  }
  EXPECT_EQ(engine::FileIO::ListFiles(files.LevelsInformationPath(), ".aa").size(), 20u);
  // The default of -7 is no possible id, so reading 19 proves that the last id handed out was
  // stored.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey, -7), 19);
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), -1);
  EXPECT_EQ(s.GetNewGameLevel(), 0);
  EXPECT_EQ(s.GetLastUnlockedLevel(), 20);
  EXPECT_FALSE(s.ExistsInProgress());
}

// The store is made but not initialized until the folder is filled, because Initialize is what
// reads it. Three files count (levels 0, 4 and 19); the others have a bad name or bad content.
TEST_F(ProgressTest, StartUpReadsOnlyWholeRecordsUnderPlainDecimalNames) {
  Make();
  const std::string dir = files.LevelsInformationPath();
  auto put = [&](const std::string& name, const Progress::LevelInfo& info) {
    ASSERT_TRUE(Serializer::Serialize(engine::FileIO::Join(dir, name), info));
  };
  put("0.aa", Won(3, 11));
  put("4.aa", Won(2, 14));
  put("19.aa", Progress::LevelInfo(0, 29, 0, false, true, false, 2, 2, 1, 0));
  // From here on come names that a lenient parser would turn into a level: "+5" into 5, "07" into
  // 7, "1 " into 1. The last all-digit name is too large for a 32-bit level. Each decoy is a
  // completed record with 9 stars, so reading even one would spoil the star total checked below.
  put("-3.aa", Won(9));
  put("+5.aa", Won(9));
  put("07.aa", Won(9));
  put("x1.aa", Won(9));
  put("1 .aa", Won(9));
  put("8.a", Won(9));
  put("9.aa.tmp", Won(9));
  put("6.AA", Won(9));
  put("99999999999.aa", Won(9));
  WriteRaw(fs::path(dir) / "5.aa", "not a record");
  std::vector<uint8_t> whole;
  std::string error;
  ASSERT_TRUE(Serializer::Encode(Won(9), whole, error));
  // The name, the length and the other bytes stay right, so the record can be refused only if the
  // reader notices a single flipped bit.
  whole[whole.size() - 1] ^= 0x40;  // damaged in its last byte
  WriteRaw(fs::path(dir) / "6.aa", std::string(whole.begin(), whole.end()));

  store->Initialize();
  EXPECT_EQ(store->GetLevelInfo(0).LevelID, 11);
  EXPECT_EQ(store->GetLevelInfo(4).StarCount, 2);
  EXPECT_TRUE(store->GetLevelInfo(19).InProgress);
  for (int skipped : {-3, 5, 6, 7, 8, 9, 1})
    EXPECT_FALSE(store->GetLevelInfo(skipped).Valid) << skipped << " came from no file of its own";
  // Level 19 has the highest record but is only in progress, so it does not count as finished. The
  // star total is 3 + 2 from levels 0 and 4.
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), 4) << "the highest completed record";
  EXPECT_EQ(ProgressManager::StarsCount(), 5);
  EXPECT_TRUE(store->ExistsInProgress());
  // Records exist up to 19, so nothing more was handed out.
  EXPECT_EQ(store->RecordCount(), 3u);
  // Getting the default back shows that the key was never written: start-up handed out no id.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey, -7), -7);
}

// Ids run in sequence up to 89, then are drawn from 5 to 89. With 87 used last, a batch of 5
// starts with 88 and 89 and draws three more. With 80 used last, a batch of 100 takes 81 to 89 in
// sequence and draws 91, more than the pool can give without repeats, so it must start a second
// round instead of searching forever.
TEST_F(ProgressTest, IdsComeInSequenceThenAtRandomAndEveryBatchEnds) {
  Start();
  const struct {
    const char* name;
    int lastUsed;
    int count;
    int sequential;  // leading ids last + 1 ...
    // The expected value of the output flag: true when the batch goes past id 89.
    bool oocontent;
  } cases[] = {
      {"fresh install", -1, 20, 20, false},         {"two left of the sequence", 87, 5, 2, true},
      {"sequence used up", 89, 20, 0, true},        {"more than the random pool holds", 89, 220, 0, true},
      {"the pool and then some", 80, 100, 9, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::SetInt(ProgressManager::LevelIdUsedKey, c.lastUsed);
    chapters.lastUnlocked = -1;  // start-up hands out nothing
    Make().Initialize();         // the setting objects read the store afresh
    // Preset to the opposite of the expected value, so a call that leaves the flag untouched fails
    // the check.
    bool oocontent = !c.oocontent;
    const std::vector<int32_t> ids = ProgressManager::GetNewLevelIDsAndSave(c.count, oocontent);
    ASSERT_EQ(static_cast<int>(ids.size()), c.count);
    EXPECT_EQ(oocontent, c.oocontent);
    for (int i = 0; i < c.sequential; ++i) EXPECT_EQ(ids[static_cast<size_t>(i)], c.lastUsed + 1 + i);
    // Drawn ids do not move the stored counter. From 87 with two sequential ids it stops at 89,
    // however many are drawn after that.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey), c.lastUsed + c.sequential);
    // After the sequence: ids 5..89 that the batch lacks, until every one of the 85 is in it;
    // then a new round of distinct ids.
    std::set<int32_t> round(ids.begin(), ids.begin() + c.sequential);
    // Counts only ids from 5 up, since ids 0 to 4 can come from the sequence but are not in the
    // pool of 85.
    auto poolCovered = [&round] {
      return std::count_if(round.begin(), round.end(), [](int32_t id) { return id >= 5; }) == 85;
    };
    for (size_t i = static_cast<size_t>(c.sequential); i < ids.size(); ++i) {
      EXPECT_GE(ids[i], 5);
      EXPECT_LE(ids[i], 89);
      // The check comes before the insert, so the first id after full coverage opens the new
      // round. Once 5 to 89 have all been seen, the next id is a repeat by necessity and would
      // otherwise fail.
      if (poolCovered()) round.clear();
      EXPECT_TRUE(round.insert(ids[i]).second) << "id " << ids[i] << " twice within a round, at " << i;
    }
  }
}

TEST_F(ProgressTest, RunningOutOfFreshIdsIsReportedOncePerInstallation) {
  AnalyticsEnv analytics;  // a store of its own: the settings as this run sees them
  AnalyticsController& controller = analytics.Start();
  analytics.social.CompleteInit();
  // Must be stored before Start, which hands the first chapter its ids. With 89 already used, all
  // 20 are drawn and the event is sent.
  engine::PlayerPrefs::SetInt(ProgressManager::LevelIdUsedKey, 89);
  Start(&controller);
  EXPECT_EQ(store->RecordCount(), 20u);
  EXPECT_EQ(analytics.Backend(ProgressManager::OutOfContentEvent).size(), 1u);
  chapters.lastUnlocked = 1;
  // The second chapter's batch also finds the sequence used up, yet the event count must stay at
  // one.
  store->NormalizeLevelsInformation();
  EXPECT_EQ(store->RecordCount(), 40u) << "the second chapter got its ids";
  EXPECT_EQ(analytics.Backend(ProgressManager::OutOfContentEvent).size(), 1u) << "sent once";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("out_of_content_7"), 1);
  // Distinctness is checked within this batch alone; an id may also belong to a level of the first
  // chapter.
  std::set<int32_t> second;
  for (int i = 20; i < 40; ++i) second.insert(store->GetLevelInfo(i).LevelID);
  EXPECT_EQ(second.size(), 20u) << "distinct within the batch";
}

// The second chapter ends at level 39, so the record at 24 is followed by 15 new ones, 16 in all.
// Their ids come from the stored counter and not from id 50 of the existing record: level 25 gets
// 0 and level 39 gets 14.
TEST_F(ProgressTest, NormalizingFillsFromTheLastRecordToTheEndOfTheUnlockedChapter) {
  Make();
  ASSERT_TRUE(Serializer::Serialize(RecordFile(24).string(), Won(1, 50)));
  chapters.lastUnlocked = 1;
  store->Initialize();
  EXPECT_EQ(store->RecordCount(), 16u) << "25..39 after the last record at 24";
  EXPECT_FALSE(store->GetLevelInfo(3).Valid) << "holes below the last record stay";
  EXPECT_EQ(store->GetLevelInfo(25).LevelID, 0);
  EXPECT_EQ(store->GetLevelInfo(39).LevelID, 14);
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), 24);
}

// Each row stores an old record if it has one, merges a new one over it and checks both the table
// and the file. Stars rise only through a completed try: 3 against a completed 5 gives 5, but 3
// against an unfinished 4 stays 3. An id or time of -1 means unknown, while a time of 0 is known
// and replaces 30.
TEST_F(ProgressTest, TheMergeKeepsTheBestAndWhatIsKnown) {
  // old record (absent when !oldValid) merged with a new one.
  const struct {
    const char* name;
    bool oldValid;
    Progress::LevelInfo old;
    Progress::LevelInfo fresh;
    int stars, id, time;
    bool completed;
  } cases[] = {
      {"no record: a won try as it is",
       false,
       {},
       Progress::LevelInfo(2, 7, 30, true, false, false, 1, 1, 0, 0),
       2,
       7,
       30,
       true},
      {"no record: an unfinished try keeps no stars",
       false,
       {},
       Progress::LevelInfo(2, 7, 30, false, true, false, 1, 1, 0, 0),
       0,
       7,
       30,
       false},
      {"no record: unknown id and time are taken as given",
       false,
       {},
       Progress::LevelInfo(0, -1, -1, false, true, false, 1, 1, 0, 0),
       0,
       -1,
       -1,
       false},
      {"fewer stars do not lower the best", true,
       Progress::LevelInfo(3, 7, 30, true, false, false, 1, 1, 0, 0),
       Progress::LevelInfo(1, 7, 30, true, false, false, 2, 0, 0, 0), 3, 7, 30, true},
      {"more stars raise it", true, Progress::LevelInfo(3, 7, 30, true, false, false, 1, 1, 0, 0),
       Progress::LevelInfo(5, 7, 30, true, false, false, 2, 0, 0, 0), 5, 7, 30, true},
      {"an unfinished save keeps a won level won with its stars", true,
       Progress::LevelInfo(3, 7, 30, true, false, false, 1, 1, 0, 0),
       Progress::LevelInfo(4, 7, 30, false, true, false, 2, 2, 0, 0), 3, 7, 30, true},
      {"unknown id and time keep the old ones", true,
       Progress::LevelInfo(0, 7, 30, false, false, false, 0, 0, 0, 0),
       Progress::LevelInfo(0, -1, -1, false, true, false, 1, 1, 0, 0), 0, 7, 30, false},
      {"known id and time replace them", true, Progress::LevelInfo(0, 7, 30, false, false, false, 0, 0, 0, 0),
       Progress::LevelInfo(0, 8, 0, false, true, false, 1, 1, 0, 0), 0, 8, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Wipe();
    chapters.lastUnlocked = -1;  // no ids handed out: the test's records only
    Start();
    const int level = 5;
    if (c.oldValid) {
      // This goes through the merge as well. The old rows are either completed or without stars,
      // so they are stored as written.
      ASSERT_TRUE(store->SetLevelInfo(level, c.old));
    }
    Progress::LevelInfo fresh = c.fresh;
    // The rows leave these two counters at 0, so values that are nonzero and different from each
    // other show that both come from the new record and are not swapped.
    fresh.SecondChanceShown = 4;
    fresh.SecondChanceContinue = 2;
    ASSERT_TRUE(store->SetLevelInfo(level, fresh));
    const Progress::LevelInfo merged = store->GetLevelInfo(level);
    EXPECT_EQ(merged.StarCount, c.stars);
    EXPECT_EQ(merged.LevelID, c.id);
    EXPECT_EQ(merged.LevelTime, c.time);
    EXPECT_EQ(merged.Completed, c.completed);
    // The counters and flags always come from the new record.
    EXPECT_EQ(merged.InProgress, c.fresh.InProgress);
    EXPECT_EQ(merged.BeginCount, c.fresh.BeginCount);
    EXPECT_EQ(merged.TryForAnalytics, c.fresh.TryForAnalytics);
    EXPECT_EQ(merged.SecondChanceShown, 4);
    EXPECT_EQ(merged.SecondChanceContinue, 2);
    Progress::LevelInfo disk = OnDisk(level);
    EXPECT_FALSE(disk.Valid);
    // The flag is not kept in the file, so it is set by hand before the whole records are
    // compared.
    disk.Valid = true;
    EXPECT_EQ(disk, merged) << "what the table holds is on disk";
    EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), c.completed ? level : -1);
  }
}

// The table, the last finished level, the pending notice and the star total must all stay as they
// were when the file cannot be put in place, or the game would show a win that is lost at the next
// start.
TEST_F(ProgressTest, AMergeWhoseWriteFailsChangesNothing) {
  for (const bool hadRecord : {false, true}) {
    SCOPED_TRACE(hadRecord ? "over a record" : "no record before");
    Wipe();
    chapters.lastUnlocked = -1;
    Start();
    store->Tick();  // takes any earlier notice
    if (hadRecord) {
      ASSERT_TRUE(store->SetLevelInfo(6, Progress::LevelInfo(0, 9, 0, false, true, false, 1, 1, 0, 0)));
    }
    const Progress::LevelInfo before = store->GetLevelInfo(6);
    const int finishedBefore = ProgressManager::GetLastFinishedLevel();
    WriteFaults faults;
    // The fault hits the rename, the step that would put the new record in place of the old one.
    faults.Fail("6.aa", -1, "rename");
    EXPECT_FALSE(store->SetLevelInfo(6, Won(3, 9)));
    faults.Clear();
    EXPECT_EQ(store->GetLevelInfo(6), before) << "the old record is back";
    EXPECT_EQ(store->GetLevelInfo(6).Valid, hadRecord);
    EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), finishedBefore)
        << "the last finished level did not move";
    // A notice still pending here would announce a win that was never saved.
    EXPECT_FALSE(ProgressManager::OnUpdateLastLevelModified());
    EXPECT_EQ(ProgressManager::StarsCount(), 0);
    EXPECT_TRUE(log.Has("Saving LevelsInformation exception: " + files.LevelsInformationPath()));
  }
}

TEST_F(ProgressTest, ARecordReadIsRepairedFromTheChaptersOnlyWhenAsked) {
  Start();
  // The repair writes through the store while GetLevelInfo is still running, so the read has to
  // look at the record again afterwards to return id 42 and time 15.
  chapters.repair = [&](int32_t level) {
    store->SetLevelInfo(level, Progress::LevelInfo(0, 42, 15, false, false, false, 0, 0, 0, 0));
  };
  // Level 30 lies beyond the 20 records of the first chapter, so a plain read finds nothing and
  // must not call the chapters.
  EXPECT_FALSE(store->GetLevelInfo(30).Valid);
  EXPECT_TRUE(chapters.calls.empty());
  const Progress::LevelInfo repaired = store->GetLevelInfo(30, true);
  EXPECT_EQ(chapters.calls, std::vector<std::string>{"repair 30"});
  EXPECT_EQ(repaired.LevelID, 42);
  EXPECT_EQ(repaired.LevelTime, 15);
  chapters.calls.clear();
  EXPECT_EQ(store->GetLevelInfo(3, true).LevelID, 3);
  EXPECT_TRUE(chapters.calls.empty()) << "a record with an id needs no repair";
  ASSERT_TRUE(store->SetLevelInfo(4, Progress::LevelInfo(0, -1, 0, false, false, false, 0, 0, 0, 0)));
  ASSERT_EQ(store->GetLevelInfo(4).LevelID, 4) << "an unknown id in a merge keeps the old one";
}

// The files are written past the store, so only LoadProgress can fill its cache. Boards 1 to 3
// fill it and reading board 4 empties it first. Once the files are deleted, a board that still
// loads can only have come from the cache.
TEST_F(ProgressTest, BoardsAreCachedUntilAFourthIsRead) {
  Start();
  for (int level = 1; level <= 4; ++level)
    ASSERT_TRUE(Serializer::Serialize(BoardFile(level).string(), FakeBoard(6, level).Save()));
  for (int level = 1; level <= 4; ++level) EXPECT_TRUE(store->LoadProgress(level).Valid);
  for (int level = 1; level <= 4; ++level) fs::remove(BoardFile(level));
  EXPECT_TRUE(store->LoadProgress(4).Valid) << "the fourth read emptied the cache before it was cached";
  EXPECT_EQ(store->LoadProgress(4).Progress, LevelProgress::PercentCleared(6 - 4, 6));
  for (int level = 1; level <= 3; ++level) EXPECT_FALSE(store->LoadProgress(level).Valid) << level;
}

// Calling Make again stands for a restart: the new store has an empty cache and must read the
// files. The boards 3 and 6 steps in differ, so a failed save that replaced the first one would
// show.
TEST_F(ProgressTest, SavedBoardsReadBackAndRemovedOnesAreGone) {
  Start();
  const LevelProgress first = FakeBoard(9, 3).Save(6, 4.5f);
  ASSERT_TRUE(store->SaveProgress(2, first));
  LevelProgress cached = store->LoadProgress(2);
  EXPECT_EQ(cached, first);
  Make().Initialize();  // the next run reads it from its file
  EXPECT_EQ(store->LoadProgress(2), first);

  // A failed write keeps what was saved before, on disk and in the cache.
  WriteFaults faults;
  faults.Fail("2.a", -1);
  EXPECT_FALSE(store->SaveProgress(2, FakeBoard(9, 6).Save()));
  faults.Clear();
  EXPECT_EQ(store->LoadProgress(2), first);
  EXPECT_TRUE(log.Has("Saving LevelProgress exception: " + BoardFile(2).string()));

  // Never read in this run, still deleted.
  ASSERT_TRUE(Serializer::Serialize(BoardFile(7).string(), first));
  // Another new store, so board 7 is in no cache and RemoveProgress has to delete the file without
  // having loaded it.
  Make().Initialize();
  store->RemoveProgress(7);
  EXPECT_FALSE(fs::exists(BoardFile(7)));
  const LevelProgress none = store->LoadProgress(7);
  EXPECT_FALSE(none.Valid);
  EXPECT_TRUE(none.CellsHistory.empty());
  store->RemoveProgress(2);
  EXPECT_FALSE(store->LoadProgress(2).Valid) << "removed from the cache too";

  WriteRaw(BoardFile(8), "damaged");
  EXPECT_FALSE(store->LoadProgress(8).Valid);
}

// SetLevelInfo on a worker only leaves a notice pending; Tick raises it on the thread that calls
// it. Two changes before a Tick merge into one notice carrying the latest level.
TEST_F(ProgressTest, TwoChangesFromWorkersGiveOneNoticeOnTheMainThread) {
  Start();
  std::vector<std::pair<int, std::thread::id>> notices;
  engine::Subscription sub = ProgressManager::OnUpdateLastLevel.Subscribe(
      [&](int32_t level) { notices.emplace_back(level, std::this_thread::get_id()); });
  {
    engine::ThreadPool pool(2);
    engine::Task a = pool.Run([&] { store->SetLevelInfo(5, Won(3, 5)); });
    // Waiting for the first task before starting the second fixes the order, so level 7 is the
    // last change.
    a.Wait();
    engine::Task b = pool.Run([&] { store->SetLevelInfo(7, Won(1, 7)); });
    b.Wait();
  }
  EXPECT_TRUE(notices.empty()) << "nothing is raised off the main thread";
  store->Tick();
  // The second Tick shows that the first one used up the notice.
  store->Tick();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, 7);
  EXPECT_EQ(notices[0].second, std::this_thread::get_id());

  // An earlier level won later does not move it back.
  store->SetLevelInfo(3, Won(2, 3));
  store->Tick();
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(ProgressManager::GetLastFinishedLevel(), 7);
  // Raises the notice directly, with no change and no Tick, and repeats the current level 7.
  ProgressManager::UpdateLastLevelListeners();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].first, 7);
}

TEST_F(ProgressTest, StoredSettingsAndCountsThroughTheStore) {
  EXPECT_EQ(ProgressManager::StarsCount(), 0) << "answers before the store has started";
  Start();
  EXPECT_EQ(ProgressManager::GetLastInProgressLevel(), -1);
  EXPECT_EQ(ProgressManager::GetLastOpenedLevel(), -1);
  EXPECT_EQ(ProgressManager::GetLevelsCountCompleted(), 0);
  // The setters are static and are checked through the raw settings keys, which proves that the
  // values reach the settings store. The counter goes from 0 to 2 by its two calls, before any
  // level has been won.
  ProgressManager::SaveLastInProgressLevel(4);
  ProgressManager::SaveLastOpenedLevel(6);
  ProgressManager::AddLevelsCountCompleted();
  ProgressManager::AddLevelsCountCompleted();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LastInProgressLevelKey), 4);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LastOpenedLevelKey), 6);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::CompletedLevelCountKey), 2);
  // Two completed records give 4 + 2 stars, and the next new game is level 2, right after the last
  // finished one.
  store->SetLevelInfo(0, Won(4, 0));
  store->SetLevelInfo(1, Won(2, 1));
  EXPECT_EQ(ProgressManager::StarsCount(), 6);
  EXPECT_EQ(ProgressManager::GetCompletedCount(), 2);
  EXPECT_EQ(store->GetNewGameLevel(), 2);
}

}  // namespace
