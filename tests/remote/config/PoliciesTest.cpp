// A/B and prediction reports, the opened-themes merge and the rate-us decision.
#include <gtest/gtest.h>

#include "tests/remote/config/RemoteConfigFixture.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Two theme lists of index-value pairs and their merge. The first is the local list, whose values
// win, and the second is the remote one.
struct MergeCase {
  const char* from;
  const char* to;
  const char* expected;
};

class ThemesMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ThemesMerge, LocalValuesStayAndNewIndexesAreAppended) {
  // For 1-0,2-0 merged with 1-5,3-2, index 1 keeps its local value 0, index 2 stays, and only
  // index 3 is new, so 3-2 goes to the end.
  EXPECT_EQ(RemoteConfigManager::MergeThemes(GetParam().from, GetParam().to), GetParam().expected);
}

// Pieces that are not a pair of numbers vanish from either side, and a repeated index keeps its
// first value. The last case shows that the result is not sorted: the local order stays and new
// indexes follow in remote order.
INSTANTIATE_TEST_SUITE_P(Table, ThemesMerge,
                         ::testing::Values(MergeCase{"1-0,2-0", "1-5,3-2", "1-0,2-0,3-2"},
                                           MergeCase{"", "1-0,2-1", "1-0,2-1"},
                                           MergeCase{"1-0,2-1", "", "1-0,2-1"},
                                           MergeCase{"garbage", "4-x,7,5-5", "5-5"},
                                           MergeCase{"2-1,2-9", "2-3", "2-1"},
                                           MergeCase{"3-4,1-1", "1-0,6-6,2-2", "3-4,1-1,6-6,2-2"}));

TEST(ThemesSplit, DropsBadPiecesAndKeepsTheFirstPairOfAnIndex) {
  EXPECT_EQ(RemoteConfigManager::SplitThemesString("2-1,2-9"), (Pairs{{2, 1}}));
  // 4-x has no number for a value, 7 has no value at all, 1-2-3 has one part too many and the lone
  // dash has none. One bad piece does not spoil the rest, so 5-5 survives.
  EXPECT_EQ(RemoteConfigManager::SplitThemesString("4-x,7,1-2-3,-,5-5"), (Pairs{{5, 5}}));
  // Spaces around the numbers are tolerated. 99999999999 does not fit into 32 bits, so its piece
  // is dropped rather than cut down to some other value.
  EXPECT_EQ(RemoteConfigManager::SplitThemesString(" 1 - 3 ,9-99999999999"), (Pairs{{1, 3}}));
  EXPECT_TRUE(RemoteConfigManager::SplitThemesString("").empty());
}

class RemotePolicies : public RemoteConfigFixture {};

TEST_F(RemotePolicies, OpenThemesApplyWritesOnlyWhenThereIsNoList) {
  StartToFetch();
  RemoteConfigManager::OpenThemesApply();
  EXPECT_EQ(RemoteConfigManager::GetLocalString(RemoteKey::themes), "1-0,2-0,3-0,4-0,5-0");
  RemoteConfigManager::SetLocalString(RemoteKey::themes, "1-0,2-1");
  // A list is stored by now, so the call leaves it alone even though it is shorter than the
  // default and has another value for index 2.
  RemoteConfigManager::OpenThemesApply();
  EXPECT_EQ(RemoteConfigManager::GetLocalString(RemoteKey::themes), "1-0,2-1");
}

TEST_F(RemotePolicies, OpenSettingsSaveMergesTheLocalListWithTheRemoteOne) {
  StartToFetch();
  service.SetActiveValue("themes", "1-5,3-2");
  RemoteConfigManager::OpenSettingsSave();  // no override yet: the remote list itself
  EXPECT_EQ(prefs.Store().GetString("remote_themes"), "1-5,3-2");
  RemoteConfigManager::SetLocalString(RemoteKey::themes, "1-0,2-0");
  // Now there is an override: its 1-0 beats the remote 1-5, and only 3-2 is added.
  RemoteConfigManager::OpenSettingsSave();
  EXPECT_EQ(prefs.Store().GetString("remote_themes"), "1-0,2-0,3-2");
}

TEST_F(RemotePolicies, AbAssignmentIsStoredAndReportedOncePerChange) {
  StartToFetch();
  // Nothing is assigned yet, so wiring analytics sends nothing and the reports below come from the
  // activation.
  RemoteConfigManager::SetController(&analytics);
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        {{"ab_test_name", "t1"}, {"ab_group_name", "a"}, {"prediction_name", "churn"}});
  service.CompleteActivate();
  EXPECT_EQ(analytics.abTests, (std::vector<std::pair<std::string, std::string>>{{"t1", "a"}}));
  EXPECT_EQ(analytics.predictions, (std::vector<std::string>{"churn"}));
  EXPECT_EQ(prefs.Store().GetString("remote_ab_group_name"), "a");
  EXPECT_EQ(prefs.Store().GetString("remote_prediction_name"), "churn");
  // The install date depends on the clock, so its value is taken from the recorded list and only
  // its name and position are checked. The test name has to be set before the group.
  EXPECT_EQ(userProperties.set, (std::vector<std::pair<std::string, std::string>>{
                                    {"custom_install_date", userProperties.set[0].second},
                                    {"ab_test_name", "t1"},
                                    {"ab_group_name", "a"}}));
}

// An assignment counts as new when it differs from the stored copies. They match the active values
// at start-up, so nothing is sent. The fetch then changes only the group from a to b, which is
// enough for a new report.
TEST_F(RemotePolicies, StoredAssignmentIsNotSentAgainButAGroupChangeIs) {
  prefs.Store().SetString("remote_ab_test_name", "t1");
  prefs.Store().SetString("remote_ab_group_name", "a");
  service.SetActiveValue("ab_test_name", "t1");
  service.SetActiveValue("ab_group_name", "a");
  StartToFetch();
  RemoteConfigManager::SetController(&analytics);
  EXPECT_TRUE(analytics.abTests.empty());

  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        {{"ab_test_name", "t1"}, {"ab_group_name", "b"}});
  service.CompleteActivate();
  EXPECT_EQ(analytics.abTests, (std::vector<std::pair<std::string, std::string>>{{"t1", "b"}}));
  EXPECT_EQ(prefs.Store().GetString("remote_ab_group_name"), "b");
}

// An assignment needs both parts. Storing the name alone would also leave a half-written copy for
// later comparisons.
TEST_F(RemotePolicies, TestNameWithoutGroupSendsAndStoresNothing) {
  service.SetActiveValue("ab_test_name", "t1");
  StartToFetch();
  RemoteConfigManager::SetController(&analytics);
  EXPECT_TRUE(analytics.abTests.empty());
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::ab_test_name));
}

TEST_F(RemotePolicies, ReportFoundBeforeAnalyticsIsWiredIsSentOnceWhenItIs) {
  service.SetActiveValue("ab_test_name", "t2");  // activated in an earlier run, copies not stored
  service.SetActiveValue("ab_group_name", "c");
  service.SetActiveValue("prediction_name", "payer");
  StartToFetch();  // the start-up check finds the change before the container exists
  // The copies are stored before anything could be sent, so comparing them again would find no
  // change. The unsent report therefore has to be remembered until SetController.
  EXPECT_EQ(prefs.Store().GetString("remote_ab_test_name"), "t2");
  RemoteConfigManager::SetController(&analytics);
  EXPECT_EQ(analytics.abTests, (std::vector<std::pair<std::string, std::string>>{{"t2", "c"}}));
  EXPECT_EQ(analytics.predictions, (std::vector<std::string>{"payer"}));

  // The activation brings the same values: nothing more is sent.
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        {{"ab_test_name", "t2"}, {"ab_group_name", "c"}, {"prediction_name", "payer"}});
  service.CompleteActivate();
  // Wiring analytics again is a second chance to repeat the report, so it must have been cleared
  // once sent.
  RemoteConfigManager::SetController(&analytics);
  EXPECT_EQ(analytics.abTests.size(), 1u);
  EXPECT_EQ(analytics.predictions.size(), 1u);
}

// The counts hold a comma-separated level list and, after a semicolon, an interval that goes on
// from the last listed level.
struct RateCase {
  const char* counts;
  int done;
  bool expected;
};

class RateUsDecision : public RemoteConfigFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUsDecision, FollowsTheLevelListAndTheInterval) {
  StartToFetch();
  RemoteConfigManager::SetController(&analytics);
  service.SetActiveValue("rate_us_counts", GetParam().counts);
  levelsCompleted = GetParam().done;
  // The argument is the lose streak. Zero keeps it out of the decision.
  EXPECT_EQ(RemoteConfigManager::IsTimeForRateDialog(0), GetParam().expected)
      << GetParam().counts << " at " << GetParam().done;
}

// With 6,12,20;20 the listed levels are due, then 40 and 60, which are 20 plus one and two
// intervals, while 21 and 39 fall between. A missing, zero or unreadable interval ends the series
// at the list. Unreadable levels are skipped: a,6;5 counts on from 6 to 11, while a,b;5 has no
// level to count from.
INSTANTIATE_TEST_SUITE_P(Table, RateUsDecision,
                         ::testing::Values(RateCase{"6,12,20;20", 6, true}, RateCase{"6,12,20;20", 12, true},
                                           RateCase{"6,12,20;20", 20, true}, RateCase{"6,12,20;20", 40, true},
                                           RateCase{"6,12,20;20", 60, true}, RateCase{"6,12,20;20", 7, false},
                                           RateCase{"6,12,20;20", 21, false}, RateCase{"6,12,20;20", 39, false},
                                           RateCase{"6,12", 12, true}, RateCase{"6,12", 13, false},
                                           RateCase{"6,12;0", 13, false}, RateCase{"6,12;x", 18, false},
                                           RateCase{"a,b;5", 10, false}, RateCase{"a,6;5", 11, true}),
                         [](const ::testing::TestParamInfo<RateCase>& p) {
                           // Several cases share a level count, so the index keeps the names
                           // distinct. The counts text is left out because gtest names cannot
                           // contain commas or semicolons.
                           return "At" + std::to_string(p.param.done) + "_" + std::to_string(p.index);
                         });

TEST_F(RemotePolicies, RateUsIsNeverDueAfterYesWithinThreeDaysOrOnALoseStreak) {
  // The fixed clock keeps the distances of 2.9 and 3.1 days exact on either side of the three-day
  // limit.
  engine::ScopedManualNow now(engine::DateTime(2026, 6, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  StartToFetch();
  // Level 6 is due under the default list, so each refusal below comes from the one condition
  // being changed.
  levelsCompleted = 6;
  EXPECT_FALSE(RemoteConfigManager::IsTimeForRateDialog(0));  // no analytics: cannot tell
  RemoteConfigManager::SetController(&analytics);
  EXPECT_TRUE(RemoteConfigManager::IsTimeForRateDialog(0));
  EXPECT_FALSE(RemoteConfigManager::IsTimeForRateDialog(2));
  analytics.lastShown = engine::DateTime::Now().AddDays(-2.9);
  EXPECT_FALSE(RemoteConfigManager::IsTimeForRateDialog(0));
  analytics.lastShown = engine::DateTime::Now().AddDays(-3.1);
  EXPECT_TRUE(RemoteConfigManager::IsTimeForRateDialog(0));
  // Set while the dialog is otherwise due again, so only the earlier yes can turn the answer to
  // false.
  analytics.submitted = true;
  EXPECT_FALSE(RemoteConfigManager::IsTimeForRateDialog(0));
}

}  // namespace
