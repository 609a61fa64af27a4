// Progress reports to the game services, purchase levels in analytics, and the icons against the
// local fault server.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "remote/server/DbWrapper.h"
#include "tests/rewards/achievements/AchievementsFixture.h"
#include "tests/support/pictures/TestPictures.h"

namespace achievements_test {
namespace {

using test_support::DbFault;
namespace fs = std::filesystem;

class ReportsTest : public AchievementsTest {
 protected:
  void SetUp() override {
    AchievementsTest::SetUp();
    // Chapters 0, 2, 4 (a), 1, 3, 5 (b); chapter 6 and up have none; the purchase record names 7.
    WriteBuiltIn(Document(1, {{"a", Record(0, 0, 2, 4)}, {"b", Record(0, 1, 3, 5)}, {"shop", Record(1, 7, 8, 9)}}));
    Start();
    // Chapters 0 to 3 are complete and chapter 4 is the current one at 7 of 20 levels. In chapter
    // order a full round is therefore a1, b1, a2, b2, then a3 for the current chapter.
    progress.CompleteChapters(4);
    progress.chapterLevels[4] = 7;
    progress.current = 4;
  }
  // Expected ids come from the same function that the game uses, so the tests compare keys and
  // levels and do not depend on how an id is spelled.
  std::vector<std::string> Ids(std::initializer_list<std::pair<const char*, int>> list) {
    std::vector<std::string> ids;
    for (auto [key, lvl] : list) ids.push_back(Corvanta::SocialManager::AchievementId(key, lvl));
    return ids;
  }
};

TEST_F(ReportsTest, PastChaptersUnsentOrForcedAndTheCurrentOneAlways) {
  struct Case {
    const char* name;
    bool atOnce;
  };
  // The same script runs with answers held back and with answers given inside the report call,
  // since the count of open reports must work out in both.
  for (const Case& c : {Case{"later", false}, Case{"at once", true}}) {
    SCOPED_TRACE(c.name);
    for (const char* key : {"a", "b"}) Get(key).IsSocialSended = false;
    // Without this the second pass would find the first pass's cache file, and the CacheExists
    // check would prove nothing.
    fs::remove(files->AchievementsDbPath());
    social.sent.clear();
    social.forcedWhileReporting.clear();
    social.atOnce = c.atOnce;
    social.force = false;
    Get("b").IsSocialSended = true;  // chapters 1 and 3 went through before
    achievements->ReportProgress();
    EXPECT_EQ(social.Ids(), Ids({{"a", 1}, {"a", 2}, {"a", 3}}));
    ASSERT_EQ(social.sent.size(), 3u);
    EXPECT_DOUBLE_EQ(social.sent[0].progress, 100);
    EXPECT_DOUBLE_EQ(social.sent[2].progress, 35);  // 7 of chapter 4's 20 levels
    if (!c.atOnce) {
      EXPECT_EQ(achievements->ReportsCount(), 3);
      social.AnswerAll(true);
    }
    EXPECT_EQ(achievements->ReportsCount(), 0);
    EXPECT_TRUE(CacheExists());
    // One flag per achievement: its last answer (chapter 4 at 35 %) leaves it unsent.
    EXPECT_FALSE(Get("a").IsSocialSended);

    // Forced: every past chapter again, the flag held until the last answer and cleared then.
    social.sent.clear();
    social.forcedWhileReporting.clear();
    social.force = true;
    Get("a").IsSocialSended = false;
    achievements->ReportProgress();
    EXPECT_EQ(social.Ids(), Ids({{"a", 1}, {"b", 1}, {"a", 2}, {"b", 2}, {"a", 3}}));
    // All five reports saw the flag still set. With answers at once this also shows that an early
    // answer does not end the round while later reports are still to be sent.
    EXPECT_EQ(social.forcedWhileReporting, std::vector<bool>(5, true));
    if (!c.atOnce) {
      EXPECT_TRUE(social.force);
      social.AnswerAll(true);
    }
    EXPECT_FALSE(social.force);
  }
}

TEST_F(ReportsTest, OneSaveAfterTheLastAnswerAndAFailureStaysUnsent) {
  // A full current chapter reports 100, so a's last answer can mark it as sent, unlike at 35.
  progress.chapterLevels[4] = 20;
  achievements->ReportProgress();
  ASSERT_EQ(social.sent.size(), 5u);  // chapters 0 to 3, and 4
  // All but one answered: nothing saved yet.
  for (size_t i = 0; i + 1 < social.sent.size(); ++i) {
    // Set to null by hand because a move alone need not empty the callback. AnswerAll then finds
    // just the last report waiting and answers none twice.
    auto cb = std::move(social.sent[i].callback);
    social.sent[i].callback = nullptr;
    cb(i != 3);  // chapter 3 (b's second) fails
  }
  EXPECT_EQ(achievements->ReportsCount(), 1);
  EXPECT_FALSE(CacheExists());
  social.AnswerAll(true);
  EXPECT_TRUE(CacheExists());
  Restart();
  EXPECT_TRUE(Get("a").IsSocialSended);
  EXPECT_FALSE(Get("b").IsSocialSended);
  // The next round sends only what is not marked, and the current chapter.
  social.sent.clear();
  achievements->ReportProgress();
  // "b" has one flag for all its chapters, so the failure of chapter 3 also sends chapter 1 again,
  // although that one had succeeded. "a" is marked and appears just for the current chapter.
  EXPECT_EQ(social.Ids(), Ids({{"b", 1}, {"b", 2}, {"a", 3}}));
}

TEST_F(ReportsTest, TheSaveAfterTheLastAnswerIsWrittenOnAWorker) {
  // Both workers are held: a save on the main thread would still reach the disk.
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  // The pool has two threads, so two blocked tasks hold it whole. They use this test's locals by
  // reference: the checks before the release must stay EXPECT, as an ASSERT would return and leave
  // the tasks waiting on destroyed objects.
  for (int i = 0; i < 2; ++i) {
    pool.Run([&] {
      std::unique_lock lock(gate);
      opened.wait(lock, [&] { return open; });
    });
  }
  social.atOnce = true;
  achievements->ReportProgress();
  EXPECT_EQ(achievements->ReportsCount(), 0);
  EXPECT_FALSE(fs::exists(files->AchievementsDbPath())) << "the win's report wrote on the main thread";
  {
    // Changed under the lock so that a worker between testing `open` and going to sleep can't miss
    // the notification.
    std::lock_guard lock(gate);
    open = true;
  }
  opened.notify_all();
  EXPECT_TRUE(CacheExists());
  Restart();
  EXPECT_TRUE(Get("b").IsSocialSended);  // chapters 1 and 3, both complete
}

TEST_F(ReportsTest, ChaptersWithoutAChapterAchievementAreNeverSent) {
  progress.CompleteChapters(9);
  // Chapter 8 is complete as well as current, and chapter 7 is named just by the purchase record,
  // which must not count as a chapter achievement.
  progress.current = 8;
  social.atOnce = true;
  achievements->ReportProgress();
  for (const auto& r : social.sent) EXPECT_EQ(r.id.find("shop"), std::string::npos) << r.id;
  EXPECT_EQ(social.sent.size(), 6u);  // chapters 0 to 5; 6, 7 and the current 8 have none
}

TEST_F(ReportsTest, PurchaseLevelsGoToAnalyticsOncePerFlag) {
  progress.purchases = 4;
  onPurchase.Invoke(Shop::PurchaseType::booster_pack);
  EXPECT_EQ(EventCount("app_achievement_received"), 3);
  // Four purchases reach all three levels in one go, and every event carries the level reached, 3,
  // not 1, 2 and 3.
  EXPECT_EQ(IntParams("app_achievement_received", "level"), (std::vector<int64_t>{3, 3, 3}));
  onPurchaseDynamic.Invoke("coins_1");
  EXPECT_EQ(EventCount("app_achievement_received"), 3);
  // The recording backend outlives the manager, so a count still at 3 shows that the new manager
  // knows what was already sent.
  Restart();
  achievements->CheckPurchaseAchievementReceived();
  EXPECT_EQ(EventCount("app_achievement_received"), 3);
}

TEST_F(ReportsTest, NoPurchaseRecordSendsNothing) {
  WriteBuiltIn(Document(1, {{"a", Record(0, 0, 2, 4)}}));
  // A cached copy would win over the new built-in document at the restart and bring the purchase
  // record back.
  fs::remove(files->AchievementsDbPath());
  Restart();
  progress.purchases = 2;
  onPurchase.Invoke(Shop::PurchaseType::special_offer_pack);
  EXPECT_EQ(EventCount("app_achievement_received"), 0);
}

// ---- icons ----

class IconsTest : public AchievementsTest {
 protected:
  void SetUp() override {
    AchievementsTest::SetUp();
    json sea = Record(0, 0, 1, 2);
    sea["lvl1"] = "achievs/sea_1.png";
    sea["lvl2"] = "achievs/sea_2.png";
    sea["lvl3"] = "achievs/sea_3.png";
    json odd = sea;
    // "../odd" has the same icon addresses as "sea", so its download can succeed and just the key
    // makes it different.
    WriteBuiltIn(Document(1, {{"sea", sea}, {"../odd", odd}}));
    server.SetFile("achievs/sea_1.png", Png(4, 3));
    server.SetFile("achievs/sea_2.png", "no picture at all");
    server.SetFile("achievs/sea_3.png", Png(2, 2));
    Start();
  }
  static std::string Png(int w, int h) {
    return test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, w, h));
  }
  size_t Requests(const std::string& file) const {
    size_t n = 0;
    for (const auto& e : server.Log()) n += e.path.find(file) != std::string::npos ? 1 : 0;
    return n;
  }
  // Used as a FramesUntil condition. File work that takes longer than 10 seconds fails the test by
  // itself, apart from the frame limit.
  bool Idle() {
    EXPECT_TRUE(achievements->WaitForIconFileWork(10.0));
    return achievements->PendingIcons() == 0;
  }
  std::vector<Server::TexturePtr> got;
  // Null textures are kept as well, so the size of `got` counts the answers, failed and cancelled
  // ones included.
  AchievementManager::IconCallback Keep() {
    return [this](Server::TexturePtr t) { got.push_back(std::move(t)); };
  }
};

TEST_F(IconsTest, LevelZeroAtOnceAMissDownloadsAndAHitRequestsNothing) {
  const AchievementInfo& sea = Get("sea");
  achievements->GetIcon(sea, 0, Keep());
  ASSERT_EQ(got.size(), 1u);
  // Level 0 has no icon of its own: the placeholder from the config comes inside the call, before
  // any frame runs.
  EXPECT_EQ(got[0], config.IconUndefined);

  achievements->GetIcon(sea, 1, Keep());
  achievements->GetIcon(sea, 1, Keep());  // shares the load
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_EQ(got.size(), 3u);
  ASSERT_TRUE(got[1]);
  // Both callers get the same texture from one download, which the single request in the log
  // confirms.
  EXPECT_EQ(got[1], got[2]);
  EXPECT_EQ(got[1]->Width(), 4);
  EXPECT_EQ(Requests("sea_1.png"), 1u);
  EXPECT_TRUE(fs::exists(achievements->IconPath(sea, 1)));

  achievements->GetIcon(sea, 1, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_EQ(got.size(), 4u);
  ASSERT_TRUE(got[3]);
  EXPECT_EQ(got[3]->Height(), 3);
  EXPECT_EQ(Requests("sea_1.png"), 1u);
}

TEST_F(IconsTest, FailuresShowNothingAndTheNextRequestRetries) {
  const AchievementInfo& sea = Get("sea");
  // Every host fails, so trying another one can't rescue the load.
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::Status500);
  achievements->GetIcon(sea, 3, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  EXPECT_FALSE(fs::exists(achievements->IconPath(sea, 3)));
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
  // A failed load is not remembered, so the same call now downloads again and succeeds.
  achievements->GetIcon(sea, 3, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1]);
  // Bytes that are no picture are neither shown nor kept.
  achievements->GetIcon(sea, 2, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  ASSERT_EQ(got.size(), 3u);
  EXPECT_FALSE(got[2]);
  EXPECT_FALSE(fs::exists(achievements->IconPath(sea, 2)));
}

TEST_F(IconsTest, CancelGivesNoneAndAChangedRecordLosesItsFiles) {
  const AchievementInfo& sea = Get("sea");
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::NoFirstByte);
  achievements->GetIcon(sea, 1, Keep());
  // The waiting callback is answered with null inside the cancel call. The frames after it check
  // that the end of the abandoned load does not call it a second time.
  achievements->CancelLoadIcon(sea);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
  ASSERT_TRUE(FramesUntil([&] { return Idle() && server.HeldUrls().empty(); }, 200));
  EXPECT_EQ(got.size(), 1u);

  // Files for all three levels are put in place by hand, so their absence after the merge is the
  // merge's work. The new record has stamp 2 against 1, which makes it count as changed.
  for (int lvl = 1; lvl <= 3; ++lvl) server_test::WriteText(achievements->IconPath(sea, lvl), Png(1, 1));
  int changedEvents = 0;
  auto sub = achievements->OnAchievesChanged.Subscribe([&] { ++changedEvents; });
  json newer = Record(0, 0, 1, 2, 2);
  std::string error;
  auto fresh = Server::ParseRecord<AchievementsContainer>(Document(2, {{"sea", newer}}), error);
  ASSERT_TRUE(fresh) << error;
  achievements->Content()->Merge(fresh.get());
  EXPECT_EQ(changedEvents, 1);
  for (int lvl = 1; lvl <= 3; ++lvl) EXPECT_FALSE(fs::exists(achievements->IconPath(sea, lvl))) << lvl;
}

TEST_F(IconsTest, ARecordChangedWhileItsIconLoadsGetsNoFileBack) {
  const AchievementInfo& sea = Get("sea");
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::NoFirstByte);
  achievements->GetIcon(sea, 1, Keep());
  // Waits until the server holds the request, so the merge surely falls in the middle of the load.
  ASSERT_TRUE(FramesUntil([&] { return !server.HeldUrls().empty(); }, 50));
  std::string error;
  auto fresh = Server::ParseRecord<AchievementsContainer>(Document(2, {{"sea", Record(0, 0, 1, 2, 2)}}), error);
  ASSERT_TRUE(fresh) << error;
  achievements->Content()->Merge(fresh.get());
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
  // The old answer now arrives after the merge has already answered the caller with null. It must
  // neither call back again nor write the file that the change has just made stale.
  server.ReleaseHeld();
  ASSERT_TRUE(FramesUntil([&] { return Idle() && server.HeldUrls().empty(); }, 200));
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(fs::exists(achievements->IconPath(sea, 1)));
}

TEST_F(IconsTest, AKeyThatIsNoFileNameWritesNothingButStillShows) {
  const AchievementInfo& odd = Get("../odd");
  // The key would lead out of the icon folder, so it has no path. The picture is still downloaded
  // and shown, just not stored.
  EXPECT_EQ(achievements->IconPath(odd, 1), "");
  achievements->GetIcon(odd, 1, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0]);
  // Searches the whole test folder, not just the icon folder, because a file written through "../"
  // would land elsewhere.
  for (const auto& entry : fs::recursive_directory_iterator(root.path))
    EXPECT_EQ(entry.path().filename().string().find("odd_1"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace achievements_test
