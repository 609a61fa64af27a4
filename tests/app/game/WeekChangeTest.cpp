// The game binary on the device's clock moved by faketime: a first start in a week writes that
// week's challenge record; the next start on the following Monday after 06:00 draws the new
// week and leaves no board of the old one, while the old week's record stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly/WeekData.h"
#include "tests/support/TempFolder.h"

namespace {

class WeekChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v faketime >/dev/null"), 0) << "faketime is missing: deps/install";
    files.Initialize();
  }
  // One run of the game until its first screenshot, at this local time.
  void Play(const std::string& localTime) {
    const std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" faketime '" + localTime +
        "' '" + ZENDALO_GAME_BINARY + "' --data-dir='" + folder.path.string() + "' --screenshot='" +
        folder.File("screen.png") + "' >'" + folder.File("run.log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the game at " << localTime << " failed; see its log";
  }
  // The same with the Challenge tab opened once the menu is up (developer builds), logging.
  void PlayChallenge(const std::string& localTime) {
    const std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" faketime '" + localTime +
        "' '" + ZENDALO_GAME_BINARY + "' --data-dir='" + folder.path.string() + "' --screenshot='" +
        folder.File("challenge.png") + "' --open-challenge --log=debug --frames=240 >'" + folder.File("run.log") +
        "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the game at " << localTime << " failed; see its log";
  }
  std::string Log() const {
    std::vector<uint8_t> bytes;
    engine::FileIO::ReadAllBytes(folder.File("run.log"), bytes, 1 << 24);
    return std::string(bytes.begin(), bytes.end());
  }
  std::unique_ptr<WeekData> Week(int32_t key) const {
    return Serializer::Deserialize(files.GetWeekLevelInformationPath(key),
                                   DataFiles::ObjectRecord<WeekData>())
        .Record;
  }

  test_support::TempFolder folder{"week-change"};
  FileManagerDesktop files{folder.path.string(), ZENDALO_RESOURCES_DIR};
};

TEST_F(WeekChangeTest, TheNextMondayDrawsANewWeekAndDropsTheOldWeeksBoards) {
  constexpr int32_t kOld = 20260309;
  constexpr int32_t kNew = 20260316;
  Play("2026-03-11 10:00:00");  // a Wednesday
  std::unique_ptr<WeekData> old = Week(kOld);
  ASSERT_NE(old, nullptr) << "a fresh start writes this week's record";
  EXPECT_EQ(old->Get(0, 0).LevelID, 20) << "drawn after the first chapter's 20 ids";

  // A level of the week left unfinished.
  const int32_t saturday = WeekController::CombineID(kOld, old->Get(5, 0).LevelID);
  LevelProgress board;
  board.TypeCount = 3;
  ASSERT_TRUE(Serializer::Serialize(files.GetWeekLevelProgressPath(saturday), board));

  Play("2026-03-15 21:30:00");  // the same week's Sunday evening: nothing is drawn or dropped
  EXPECT_TRUE(engine::FileIO::Exists(files.GetWeekLevelProgressPath(saturday)));
  EXPECT_EQ(Week(kNew), nullptr);

  Play("2026-03-16 06:30:00");
  std::unique_ptr<WeekData> next = Week(kNew);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Get(0, 0).LevelID, 87)
      << "27 more ids were taken for the old week, then 40 by chapters 1 and 2 at the first start";
  EXPECT_TRUE(engine::FileIO::ListFiles(files.WeekLevelsProgressPath(), ".wp").empty());
  ASSERT_NE(Week(kOld), nullptr) << "week records are kept";
  EXPECT_EQ(Week(kOld)->Get(5, 0).LevelID, old->Get(5, 0).LevelID);
}

}  // namespace

namespace {

// A week with stars, then the next week's first look at the Challenge tab: the cup is
// congratulated (the window marks the last week at once), and only once.
TEST_F(WeekChangeTest, TheNextWeeksChallengeTabCongratulatesLastWeeksCupOnce) {
  constexpr int32_t kOld = 20260309;
  Play("2026-03-11 10:00:00");
  std::unique_ptr<WeekData> old = Week(kOld);
  ASSERT_NE(old, nullptr);
  for (int d = 0; d < 3; ++d)
    for (int l = 0; l < DayData::LEVELS_IN_DAY; ++l) {
      old->Slot(d, l)->Completed = true;
      old->Slot(d, l)->StarCount = 120;  // 1080 stars: the second cup
    }
  ASSERT_TRUE(Serializer::SerializeObject(files.GetWeekLevelInformationPath(kOld), old.get()));
  {  // a returning player, who answered the consent window: the launch opens the menu
    auto prefs = engine::PrefsStore::Open(folder.File(engine::PrefsStore::FileName));
    ASSERT_NE(prefs, nullptr);
    prefs->SetInt("gdpr_accept_value", 1);
    ASSERT_TRUE(prefs->Save());
  }
  PlayChallenge("2026-03-17 12:00:00");
  std::unique_ptr<WeekData> shown = Week(kOld);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->RewardTaked) << "the congratulations marked last week as it opened";
  EXPECT_EQ(shown->GetStarCount(), 1080);
  EXPECT_NE(Log().find("WeeklyChallengeCongratulations silver"), std::string::npos) << Log();
  PlayChallenge("2026-03-17 12:05:00");
  EXPECT_EQ(Log().find("WeeklyChallengeCongratulations"), std::string::npos) << "once";
}

}  // namespace
