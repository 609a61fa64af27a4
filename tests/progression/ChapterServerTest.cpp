// The chapters against the local fault server: what a fresh install asks for, a requested chapter
// that arrives and one that never does, the refresh of a known chapter and the unlock.
#include <gtest/gtest.h>

#include <set>

#include "foundation/utilities/IEnumerableExtensions.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "tests/remote/server/ServerFixture.h"

namespace {

using namespace server_test;

// Builds a server chapter document with 20 positions, four to a block: position 6 goes to block 1
// (6 / 4), level 2 (6 % 4). A position missing from ids gets id -1, so a test names just the ones
// it checks, and each level gets the time 300.
std::string Chapter(int64_t stamp, const std::map<int, int>& ids, const std::string& name) {
  nlohmann::json doc;
  doc["meta"] = {{"lastupdate", stamp}};
  for (int p = 0; p < 20; ++p) {
    const auto it = ids.find(p);
    doc["blocks"][std::to_string(p / 4)]["levels"][std::to_string(p % 4)] = {{"id", it == ids.end() ? -1 : it->second},
                                                                              {"t", 300}};
  }
  doc["localization"]["en"]["name"] = name;
  return doc.dump();
}

class ChapterServerTest : public ServerFixture {
 protected:
  // The base fixture runs first because the paths used here come from it. The built-in database
  // has to be on disk before a test calls Boot.
  void SetUp() override {
    ServerFixture::SetUp();
    WriteBuiltInHosts();
    // The game's own chapter database as the built-in one.
    std::ifstream in(std::string(ZENDALO_RESOURCES_DIR) + "/Configs/chapters.json");
    WriteText(resDir / "Configs" / "chapters.json", std::string(std::istreambuf_iterator<char>(in), {}));
    IEnumerableExtensions::SetSeed(7);
  }
  // The chapters go before the store, because they were constructed from a reference to it, and
  // both go before the base fixture that supplies the server and file objects.
  void TearDown() override {
    chapters.reset();
    store.reset();
    ServerFixture::TearDown();
  }
  // Calling this a second time within a test acts as a restart: store and chapters are built anew
  // and have to find their state in what was saved. The chapters are attached to the store before
  // either is initialized.
  void Boot() {
    chapters.reset();
    store.reset();
    // Made on the first call only, so a restart keeps the same server manager.
    if (!manager) Make().Initialize();
    store = std::make_unique<ProgressManager>(*files, nullptr);
    ChapterManager::Neighbours n;
    n.server = manager.get();
    n.files = files.get();
    chapters = std::make_unique<ChapterManager>(*store, std::move(n));
    store->SetChapterManager(*chapters);
    store->Initialize();
    chapters->Initialize();
  }
  void Win(int level) { ASSERT_TRUE(store->SetLevelInfo(level, 3, true, false, false, 1, 0, 1, 0)); }
  // Returns the last path segment of each logged chapter request, which is the chapter index as
  // text. A chapter asked of several hosts appears several times.
  std::vector<std::string> ChapterRequests() const {
    std::vector<std::string> paths;
    for (const auto& e : server.Log())
      if (e.path.find("chapters/chapters/") != std::string::npos) paths.push_back(e.path.substr(e.path.rfind('/') + 1));
    return paths;
  }

  std::unique_ptr<ProgressManager> store;
  std::unique_ptr<ChapterManager> chapters;
};

TEST_F(ChapterServerTest, AFreshInstallRefreshesTheFirstThreeChaptersAndAsksForNothing) {
  Boot();
  EXPECT_TRUE(chapters->GeneratingChapters().empty());
  ASSERT_EQ(chapters->UpdatingChapters().size(), 3u);
  EXPECT_TRUE(chapters->UpdatingChapters().count(0) && chapters->UpdatingChapters().count(2));
  ASSERT_TRUE(RunIdle());
  const std::vector<std::string> requests = ChapterRequests();
  const std::set<std::string> asked(requests.begin(), requests.end());  // every host is tried
  EXPECT_EQ(asked, (std::set<std::string>{"0", "1", "2"}));
}

TEST_F(ChapterServerTest, ARequestedChapterArrivesAndOneTheServerLacksStaysRequested) {
  // Set before Boot, since the chapters work out at start what to request. With 22 stored,
  // chapters 21 and 22 are requested, and just 21 has a document so far.
  engine::PlayerPrefs::SetInt(ChapterManager::ChapterCountKey, 22);
  server.SetDocument("chapters/chapters/21", Chapter(5, {{0, 61}, {1, 62}}, "Far Hills"));
  Boot();
  ASSERT_EQ(chapters->GeneratingChapters().size(), 2u);
  ASSERT_TRUE(RunIdle());
  // The cache file is read further down, so pending background work has to end first.
  ASSERT_TRUE(manager->WaitForBackgroundWork(10));
  ASSERT_TRUE(chapters->GetChapterInfo(21));
  EXPECT_EQ(chapters->GetChapterInfo(21)->GetName(), "Far Hills");
  EXPECT_EQ(chapters->GetChapterInfo(21)->ChapterIndex, 21);
  // Chapter 21 starts at level 21 * 20 = 420, so positions 0 and 1 of the document are levels 420
  // and 421.
  EXPECT_EQ(store->GetLevelInfo(420).LevelID, 61) << "its levels take its ids";
  EXPECT_EQ(store->GetLevelInfo(421).LevelID, 62);
  EXPECT_EQ(store->GetLevelInfo(420).LevelTime, 300);
  EXPECT_FALSE(chapters->GetChapterInfo(22));
  ASSERT_EQ(chapters->GeneratingChapters().size(), 1u);
  EXPECT_TRUE(chapters->GeneratingChapters().count(22));
  EXPECT_EQ(chapters->GetChapterCount(), 22) << "the generation has not ended";
  // The cache holds the new chapter for the next start.
  auto cached = Server::ReadCache<ChaptersContainer>(files->ChaptersDbPath());
  ASSERT_TRUE(cached);
  EXPECT_TRUE(cached->Get(21));
  // Once the last one arrives the generation ends.
  server.SetDocument("chapters/chapters/22", Chapter(5, {}, "Farther"));
  // No restart is needed here: another update round asks again for the chapter still outstanding.
  manager->UpdateAllDbs();
  ASSERT_TRUE(RunIdle());
  EXPECT_TRUE(chapters->GeneratingChapters().empty());
  EXPECT_TRUE(chapters->GetChapterInfo(22));
}

TEST_F(ChapterServerTest, ARefreshChangesTheIdsOfLevelsNotWon) {
  Boot();
  // Level 26 is position 6 of chapter 1 (20 + 6). It has to be won before the refresh offers id 41
  // for that position; level 27, position 7, stays unwon and takes 42.
  Win(26);
  server.SetDocument("chapters/chapters/1", Chapter(5, {{6, 41}, {7, 42}}, "Tea House"));
  manager->UpdateAllDbs();
  ASSERT_TRUE(RunIdle());
  ASSERT_TRUE(manager->WaitForBackgroundWork(10));
  EXPECT_EQ(store->GetLevelInfo(27).LevelID, 42);
  EXPECT_EQ(store->GetLevelInfo(27).LevelTime, 300);
  EXPECT_EQ(store->GetLevelInfo(26).LevelID, 26) << "a won level keeps its id";
  auto cached = Server::ReadCache<ChaptersContainer>(files->ChaptersDbPath());
  ASSERT_TRUE(cached && cached->Get(1));
  // The cached chapter is indexed by position within the chapter, so 7 here is level 27 in the
  // store.
  EXPECT_EQ(cached->Get(1)->GetLevelInfo(7)->Id, 42);
}

TEST_F(ChapterServerTest, AnUnlockGivesTheNextChapterItsLevelsAndRaisesTheChapterCount) {
  // Starts below the expected 5, so that the unlock has to raise it.
  engine::PlayerPrefs::SetInt(ChapterManager::ChapterCountKey, 2);
  Boot();
  for (int level = 0; level < 20; ++level) Win(level);
  chapters->CheckLastChapterCompleted();
  EXPECT_EQ(chapters->GetLastUnlockedChapter(), 1);
  // An id of -1 would mean that a level was left without one.
  for (int level = 20; level < 40; ++level) EXPECT_GE(store->GetLevelInfo(level).LevelID, 0) << level;
  EXPECT_EQ(chapters->GetChapterCount(), 5) << "chapter 1 is known: 1 + 4";
  // Still so after a restart.
  Boot();
  EXPECT_EQ(chapters->GetLastUnlockedChapter(), 1);
  // Levels 0 to 19 are won, so the next new game is the first level of chapter 1.
  EXPECT_EQ(store->GetNewGameLevel(), 20);
}

}  // namespace
