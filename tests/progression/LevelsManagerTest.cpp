// The level catalogue against the local fault server: which entries of a newer server catalogue
// are downloaded, in which order, when the cache file is saved, and what a fault or an offline
// device leaves behind.
#include "progression/levels/LevelsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "sdk/connectivity/IConnectivity.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "tests/remote/server/ServerFixture.h"

namespace {

using namespace server_test;
using test_support::DbFault;

// A catalogue document: id -> change time.
std::string Catalogue(int64_t stamp, const std::vector<std::pair<int, int64_t>>& entries) {
  nlohmann::json doc;
  doc["meta"] = {{"lastupdate", stamp}, {"count", entries.size()}};
  doc["levels"] = nlohmann::json::object();
  for (const auto& [key, time] : entries) doc["levels"][std::to_string(key)] = {{"key", key}, {"lastupdate", time}};
  return doc.dump();
}

// A server catalogue as the refresh hands it over, merged by hand (the test controls when).
void MergeCatalogue(LevelsContainer& live, const std::string& json) {
  LevelsContainer fresh;
  fresh.ReadJson(nlohmann::json::parse(json));
  live.Merge(&fresh);
}

class LevelsManagerTest : public ServerFixture {
 protected:
  static constexpr int WriteFrames = 60;
  // Short frames while a downloaded layout is being written on a worker, so that the clock
  // hardly moves for the real time the write takes.
  void DrainFileWork() {
    for (long i = 0; i < 2000000 && levels->HasFileWork(); ++i) {
      loop.RunFrame();
      clock.Advance(0.001);
      std::this_thread::yield();
    }
    EXPECT_FALSE(levels->HasFileWork());
  }
  // Frames until done() holds; each first waits for the manager's worker writes, which take real
  // time while a frame of the manual clock takes none.
  bool StepsUntil(const std::function<bool()>& done, int maxFrames = 60) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      DrainFileWork();
      Frame();
    }
    return done();
  }
  void SetUp() override {
    ServerFixture::SetUp();
    WriteBuiltInHosts();
    // The built-in catalogue knows ids 0 and 1 at time 1.
    WriteText(resDir / "Configs" / "levels.json", Catalogue(1, {{0, 1}, {1, 1}}));
    NetworkConnectionChecker::Reset();
    NetworkConnectionChecker::Configure(&connectivity, &routines);
    LevelsManager::ResetStatics();
  }
  void TearDown() override {
    levels.reset();
    NetworkConnectionChecker::Reset();
    ServerFixture::TearDown();
  }
  void Start(const std::string& serverCatalogue) {
    server.SetDocument("levels", serverCatalogue);
    Make().Initialize();
    levels = std::make_unique<LevelsManager>(*files, *manager, routines, pool);
    levels->Initialize();
  }
  // Frames until the refresh and the downloads have settled (the manager's writes included).
  void Settle(int frames = 40) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  std::vector<std::string> LayoutRequests() const {
    std::vector<std::string> paths;
    for (const auto& entry : server.Log())
      if (entry.path.find(".level.file") != std::string::npos) paths.push_back(entry.path);
    return paths;
  }
  bool CacheSaved() const { return fs::exists(files->LevelsDbPath()); }
  std::string Layout(int id) const {
    std::ifstream in(files->GetLevelSourcePath(id), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  sdk::FakeConnectivity connectivity{true};
  engine::RoutineHost routines{loop};
  engine::ThreadPool pool{2};
  std::unique_ptr<LevelsManager> levels;
};

TEST_F(LevelsManagerTest, NewIdsDownloadInMergeOrderAndTheCacheIsSavedAfterTheLast) {
  for (int id : {7, 3, 9}) server.SetFile(LevelsManager::LayoutFileName(id), "layout " + std::to_string(id));
  Start(Catalogue(5, {{0, 1}, {1, 1}, {9, 2}, {3, 2}, {7, 2}}));
  EXPECT_TRUE(LevelsManager::IsInited());
  EXPECT_FALSE(levels->IsLevelExists(3)) << "not yet downloaded";
  EXPECT_TRUE(levels->IsLevelExists(0));
  // Watch the cache: it must appear only once the third layout is on disk.
  bool savedBeforeLast = false;
  ASSERT_TRUE(StepsUntil([&] {
    if (CacheSaved() && !fs::exists(files->GetLevelSourcePath(9))) savedBeforeLast = true;
    return CacheSaved();
  }, WriteFrames));
  EXPECT_FALSE(savedBeforeLast);
  const std::vector<std::string> requests = LayoutRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].find("levels.levels.3.level.file"), std::string::npos) << "the merge lists ids in order";
  EXPECT_NE(requests[1].find("levels.levels.7.level.file"), std::string::npos);
  EXPECT_NE(requests[2].find("levels.levels.9.level.file"), std::string::npos);
  for (int id : {3, 7, 9}) {
    EXPECT_EQ(Layout(id), "layout " + std::to_string(id)) << "written as sent";
    EXPECT_TRUE(levels->IsLevelExists(id));
  }
  // The saved catalogue is the one the next start reads: it lists the downloads with their times.
  auto cached = Server::ReadCache<LevelsContainer>(files->LevelsDbPath());
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->LastUpdated(), 5);
  EXPECT_EQ(cached->Count(), 5u);
  EXPECT_EQ(cached->LevelInfos().at(9).LastUpdated, 2);
  EXPECT_EQ(levels->QueuedCount(), 0u);
}

TEST_F(LevelsManagerTest, AnEqualTimeIsNotQueuedAndALargerOneIsDownloadedAgain) {
  WriteText(fs::path(files->GetLevelSourcePath(1)), "old one");
  server.SetFile(LevelsManager::LayoutFileName(1), "new one");
  server.SetFile(LevelsManager::LayoutFileName(0), "must not come");
  Start(Catalogue(5, {{0, 1}, {1, 4}}));
  ASSERT_TRUE(StepsUntil([&] { return CacheSaved(); }, WriteFrames));
  const auto requests = LayoutRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("levels.levels.1.level.file"), std::string::npos);
  EXPECT_EQ(Layout(1), "new one");
  EXPECT_EQ(levels->Container()->LevelInfos().at(1).LastUpdated, 4);
}

TEST_F(LevelsManagerTest, NothingNewSavesTheCatalogueAtOnce) {
  Start(Catalogue(5, {{0, 1}, {1, 1}}));
  ASSERT_TRUE(StepsUntil([&] { return CacheSaved(); }, 10));
  EXPECT_TRUE(LayoutRequests().empty());
  EXPECT_EQ(Server::ReadCache<LevelsContainer>(files->LevelsDbPath())->LastUpdated(), 5);
}

TEST_F(LevelsManagerTest, OfflineSendsNothingAndTriesAgainEveryTenSeconds) {
  server.SetFile(LevelsManager::LayoutFileName(4), "four");
  connectivity.Set(false);
  Start(Catalogue(5, {{4, 2}}));
  // The catalogue refresh itself does not ask the device; the first loop runs on its answer.
  ASSERT_TRUE(StepsUntil([&] { return levels->IsDownloading(); }));
  Settle(25);
  EXPECT_TRUE(LayoutRequests().empty());
  EXPECT_FALSE(CacheSaved());
  EXPECT_EQ(levels->QueuedCount(), 1u);
  // Back online: nothing at once, the next ten-second retry downloads the entry.
  connectivity.Set(true);
  int frames = 0;
  while (LayoutRequests().empty() && frames < 20) {
    DrainFileWork();
    Frame();
    ++frames;
  }
  ASSERT_EQ(LayoutRequests().size(), 1u);
  EXPECT_LE(frames, 11);
  ASSERT_TRUE(StepsUntil([&] { return CacheSaved(); }, WriteFrames));
  EXPECT_EQ(Layout(4), "four");
}

// Each fault: no file, no save, the entry waits and the level is not listed.
TEST_F(LevelsManagerTest, AFailedDownloadLeavesNoFileNoSaveAndTheEntryQueued) {
  server.SetFile(LevelsManager::LayoutFileName(6), "six");
  Start(Catalogue(1, {{0, 1}, {1, 1}}));  // not newer: the refresh merges nothing
  ASSERT_TRUE(RunIdle());
  int64_t time = 10;
  for (const DbFault fault : {DbFault::Status500, DbFault::Refused, DbFault::Empty200, DbFault::NoFirstByte}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ++time;
    fs::remove(files->GetLevelSourcePath(6));
    fs::remove(files->LevelsDbPath());
    for (int h = 0; h < Hosts; ++h) server.SetFault(h, fault);
    MergeCatalogue(*levels->Container(), Catalogue(time, {{6, time}}));
    ASSERT_TRUE(StepsUntil([&] { return !levels->IsDownloading(); }, 90));
    EXPECT_FALSE(fs::exists(files->GetLevelSourcePath(6)));
    EXPECT_FALSE(CacheSaved());
    EXPECT_EQ(levels->QueuedCount(), 1u);
    EXPECT_FALSE(levels->Container()->LevelInfos().count(6) && levels->Container()->LevelInfos().at(6).LastUpdated == time);
    // The next change runs the loop again and the entry comes.
    for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
    MergeCatalogue(*levels->Container(), Catalogue(time, {{6, time}}));
    EXPECT_EQ(levels->QueuedCount(), 0u) << "the one waiting entry is in flight at once";
    ASSERT_TRUE(StepsUntil([&] { return CacheSaved(); }, WriteFrames));
    EXPECT_EQ(Layout(6), "six");
    EXPECT_TRUE(levels->IsLevelExists(6));
  }
}

// Changes while a download is in flight only queue: one request at a time, an entry reported
// again is not downloaded twice, and the cache waits for the last file.
TEST_F(LevelsManagerTest, AChangeDuringADownloadQueuesAndNeverStartsASecondLoop) {
  server.SetFile(LevelsManager::LayoutFileName(3), "three");
  server.SetFile(LevelsManager::LayoutFileName(8), "eight");
  Start(Catalogue(1, {{0, 1}, {1, 1}}));
  ASSERT_TRUE(RunIdle());
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::NoFirstByte);
  MergeCatalogue(*levels->Container(), Catalogue(5, {{3, 2}}));
  ASSERT_TRUE(StepsUntil([&] { return server.HeldUrls().size() == 1; }, 5));
  MergeCatalogue(*levels->Container(), Catalogue(6, {{3, 2}, {8, 2}}));
  MergeCatalogue(*levels->Container(), Catalogue(6, {{3, 2}, {8, 2}}));
  EXPECT_EQ(levels->QueuedCount(), 1u) << "8 once; 3 is in flight";
  Frame();
  EXPECT_EQ(server.HeldUrls().size(), 1u) << "no second request beside the first";
  EXPECT_FALSE(CacheSaved());
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
  bool savedEarly = false;
  ASSERT_TRUE(StepsUntil([&] {
    if (CacheSaved() && !fs::exists(files->GetLevelSourcePath(8))) savedEarly = true;
    return CacheSaved();
  }, WriteFrames));
  EXPECT_FALSE(savedEarly);
  std::vector<int> ids;
  for (const std::string& path : LayoutRequests()) {
    const int id = path.find(".3.") != std::string::npos ? 3 : 8;
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  }
  EXPECT_EQ(ids, (std::vector<int>{3, 8}));
  EXPECT_EQ(Layout(3), "three");
  EXPECT_EQ(Layout(8), "eight");
}

TEST(LevelsContainerTest, ReadsEntriesUnderTheirOwnKeysAndRefusesForeignNames) {
  LevelsContainer c;
  c.ReadJson(nlohmann::json::parse(R"({"meta":{"lastupdate":3},"levels":{"0":{"key":12,"lastupdate":7}}})"));
  EXPECT_TRUE(c.Contains(12));
  EXPECT_FALSE(c.Contains(0));
  for (const char* bad : {R"({"levels":{"x":{"key":1,"lastupdate":1}}})", R"({"levels":{"01":{"key":1}}})",
                          R"({"levels":{"-1":{"key":1}}})", R"({"levels":{"1":{"key":-1}}})",
                          R"({"levels":{"1":{"key":1.5}}})", R"({"levels":{"1":{"key":1,"lastupdate":"2"}}})",
                          R"({"levels":[1,2]})"}) {
    LevelsContainer refused;
    EXPECT_THROW(refused.ReadJson(nlohmann::json::parse(bad)), std::exception) << bad;
  }
  // Equality and hash: both fields count.
  const Levels::LevelInfo a{4, 9}, b{4, 9}, c2{4, 10}, d{5, 9};
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == c2);
  EXPECT_FALSE(a == d);
  EXPECT_EQ(a.Hash(), std::hash<int64_t>{}(9) ^ static_cast<size_t>(4 * 397));
  EXPECT_NE(a.Hash(), d.Hash());
  // A merged entry replaces only an older one.
  c.MergeLevelInfo({12, 5});
  EXPECT_EQ(c.LevelInfos().at(12).LastUpdated, 7);
  c.MergeLevelInfo({12, 8});
  EXPECT_EQ(c.LevelInfos().at(12).LastUpdated, 8);
}

}  // namespace
