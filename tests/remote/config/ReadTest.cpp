// Typed reads against a scripted service: valid, invalid, empty, out of range, and the JSON
// fallback chain.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/remote/config/RemoteConfigFixture.h"

namespace {

// Picks the getter that Read calls. It says nothing about the key itself: x2_button_delay is read
// as Float in the table and as a string in the test without a service.
enum class As { Int, Bool, Float, Text };

// One row of the table. Everything is held as text so that rows for all four getters fit one type;
// when reported is true, expected holds the built-in default instead of the fetched text.
struct ReadCase {
  RemoteKey key;
  const char* remote;  // the fetched text
  As as;
  const char* expected;  // the read, as text
  bool reported;         // invalid: crash report and error log
};

// Turns the result of each getter into text so that a single comparison serves the whole table.
// Floats go through InvariantText because std::to_string would give "1.500000" for 1.5, where the
// row expects "1.5".
std::string Read(RemoteKey key, As as) {
  switch (as) {
    case As::Int: return std::to_string(RemoteConfigManager::GetInt(key));
    case As::Bool: return RemoteConfigManager::GetBool(key) ? "true" : "false";
    case As::Float: return engine::InvariantText(RemoteConfigManager::GetFloat(key));
    case As::Text: return RemoteConfigManager::GetString(key);
  }
  // Reached only when as holds no named enumerator; it keeps every path returning a value.
  return {};
}

class RemoteReads : public RemoteConfigFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RemoteReads, ReadGivesTheValueOrTheDefault) {
  const ReadCase& c = GetParam();
  StartToFetch();
  // The active value is set while the fetch is still pending, so these reads need no completed
  // fetch or activation.
  service.SetActiveValue(ToString(c.key), c.remote);
  EXPECT_EQ(Read(c.key, c.as), c.expected);
  // A refused value must show up in both places, once as a crash report and once in the log. A
  // valid row must leave both at zero, so a read that returns the right text but complains about
  // it still fails.
  EXPECT_EQ(crash.Count(), c.reported ? 1u : 0u);
  const std::string message = "Invalid " + std::string(ToString(c.key)) + ", return to default";
  EXPECT_EQ(ErrorLines(message), c.reported ? 1 : 0);
  if (c.reported) {
    EXPECT_EQ(crash.Reports()[0].message, message);
    EXPECT_EQ(crash.Reports()[0].type, RemoteConfigManager::RemoteConfigInvalidException::TypeName);
  }
}

// The rows sit on the edges of what a reader could get wrong. 4294967297 is 2^32 + 1, so a read
// that simply cut it to 32 bits would give 1 and look valid; the row demands the default 35. The
// lowest 32-bit number, -2147483648, must still come through unchanged. 1e400 overflows even a
// double, while 1e39 fits a double but not a float, whose limit is about 3.4e38, so both must give
// the default 2.
INSTANTIATE_TEST_SUITE_P(
    Table, RemoteReads,
    ::testing::Values(
        ReadCase{RemoteKey::price_delta, "50", As::Int, "50", false},
        ReadCase{RemoteKey::price_delta, "0", As::Int, "100", true},     // must be above 0
        ReadCase{RemoteKey::price_delta, "-5", As::Int, "100", true},
        ReadCase{RemoteKey::notification_0d, "0", As::Int, "0", false},  // 0 or more
        ReadCase{RemoteKey::notification_0d, "-1", As::Int, "15", true},
        ReadCase{RemoteKey::invite_friend_bonus_count, "0", As::Int, "0", false},  // 0 or more
        ReadCase{RemoteKey::invite_friend_bonus_count, "-3", As::Int, "5", true},
        ReadCase{RemoteKey::hand_side, "abc", As::Int, "0", true},
        ReadCase{RemoteKey::ad_inter_delay, "", As::Int, "35", true},     // numbers never empty
        ReadCase{RemoteKey::ad_inter_delay, "1.5", As::Int, "35", true},  // not a whole number
        ReadCase{RemoteKey::ad_inter_delay, "4294967297", As::Int, "35", true},  // outside 32 bits
        ReadCase{RemoteKey::ad_inter_delay, "-2147483648", As::Int, "-2147483648", false},
        ReadCase{RemoteKey::ad_inter_delay, "99999999999999999999", As::Int, "35", true},
        ReadCase{RemoteKey::server_postfix, "", As::Text, "", false},  // may be empty
        ReadCase{RemoteKey::ab_group_name, "", As::Text, "", false},
        ReadCase{RemoteKey::server_postfix, "_v2", As::Text, "_v2", false},
        ReadCase{RemoteKey::rate_us_counts, "", As::Text, "6,12,20;20", true},
        ReadCase{RemoteKey::rate_us_counts, "5;10", As::Text, "5;10", false},  // ',' or ';'
        ReadCase{RemoteKey::rate_us_counts, "5", As::Text, "6,12,20;20", true},
        ReadCase{RemoteKey::challenge_cups, "0,1000", As::Text, "0,1000,1500", true},  // needs 3 pieces
        ReadCase{RemoteKey::challenge_cups, "0,5,9", As::Text, "0,5,9", false},
        ReadCase{RemoteKey::offer_pack, "single", As::Text, "single", false},  // no validator
        ReadCase{RemoteKey::mg_memo_reward, "0-1", As::Text, "0-1", false},
        ReadCase{RemoteKey::x2_button_delay, "1.5", As::Float, "1.5", false},
        ReadCase{RemoteKey::x2_button_delay, "soon", As::Float, "0", true},
        ReadCase{RemoteKey::chests_param_k, "1e400", As::Float, "2", true},  // no finite real
        ReadCase{RemoteKey::chests_param_k, "1e39", As::Float, "2", true},   // beyond 32-bit reals
        ReadCase{RemoteKey::difficult_delta_up, "-0.25", As::Float, "-0.25", false},
        ReadCase{RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE, "0", As::Text, "0", false},
        ReadCase{RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE, "", As::Text, "1", true},
        ReadCase{RemoteKey::sound_default, "2", As::Bool, "false", false},  // only 1 is on
        ReadCase{RemoteKey::sound_default, "0", As::Bool, "false", false},
        ReadCase{RemoteKey::sound_default, "true", As::Bool, "true", true}),  // no number: default 1
    [](const ::testing::TestParamInfo<ReadCase>& p) {
      // A key may fill several rows and test names must be unique, so the row index is appended:
      // the first two rows become price_delta_0 and price_delta_1.
      return std::string(ToString(p.param.key)) + "_" + std::to_string(p.index);
    });

class RemoteReadReports : public RemoteConfigFixture {};

// Separates the two channels: crash reports are limited to one per key, log lines are not limited.
TEST_F(RemoteReadReports, InvalidValueIsReportedOncePerKeyButLoggedEveryTime) {
  StartToFetch();
  service.SetActiveValue("price_delta", "0");
  service.SetActiveValue("reward_delta_mg", "x");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::reward_delta_mg), 50);
  // Four refused reads have happened by now, three of price_delta and one of reward_delta_mg, but
  // only two keys are involved, so two reports are expected.
  EXPECT_EQ(crash.Count(), 2u);
  EXPECT_EQ(ErrorLines("Invalid price_delta, return to default"), 3);
}

// Calls Wire instead of StartToFetch, so neither manager is initialized and the service has not
// confirmed any defaults. The reads must still give the built-in values.
TEST_F(RemoteReadReports, KeyWithoutAnyValueYetReadsItsDefault) {
  Wire();  // service wired, defaults not handed over
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
  EXPECT_EQ(RemoteConfigManager::GetString(RemoteKey::themes), "1-0,2-1,3-4,4-7,5-10");
}

// Goes one step further back than the test above: without Wire the manager has no service at all
// after the reset in SetUp. The absence of a service must not be mistaken for an invalid value,
// hence no reports.
TEST_F(RemoteReadReports, NoServiceMeansDefaultsWithoutReports) {
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
  EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat(RemoteKey::difficult_delta_down), 0.75f);
  EXPECT_EQ(RemoteConfigManager::GetString(RemoteKey::x2_button_delay), "0");
  EXPECT_EQ(crash.Count(), 0u);
}

// Records as the owning subsystems would define them.
struct ShareReward {
  int active = 0;
  int type = 0;
  int count = 0;
};
// at() throws on a missing member, which is what makes an incomplete object count as a failed
// parse. Members are filled in order, so {"active":1} has already set active when "type" throws.
// The function must stay in the namespace of ShareReward, where the JSON library finds it by
// argument-dependent lookup.
void from_json(const nlohmann::json& j, ShareReward& r) {
  j.at("active").get_to(r.active);
  j.at("type").get_to(r.type);
  j.at("count").get_to(r.count);
}
// Has no IsRemoteValueRecord specialization and is read only inside a vector, where GetClass gives
// a result that can be empty.
struct Bonus {
  int id = 0;
  int count = 0;
};
void from_json(const nlohmann::json& j, Bonus& b) {
  j.at("id").get_to(b.id);
  j.at("count").get_to(b.count);
}

}  // namespace

// A specialization has to stand in a namespace that encloses the primary template, so the unnamed
// namespace is closed here and opened again below. It must also come before the first
// GetClass<ShareReward>, because that call would otherwise use the primary template.
template <>
struct IsRemoteValueRecord<ShareReward> : std::true_type {};

namespace {

class RemoteClassReads : public RemoteConfigFixture {};

TEST_F(RemoteClassReads, ValidJsonIsParsedIntoTheRecord) {
  StartToFetch();
  service.SetActiveValue("daily_bonus_type", R"([{"id":3,"count":7}])");
  const auto bonus = RemoteConfigManager::GetClass<std::vector<Bonus>>(RemoteKey::daily_bonus_type);
  ASSERT_TRUE(bonus.has_value());
  ASSERT_EQ(bonus->size(), 1u);
  EXPECT_EQ((*bonus)[0].count, 7);
  EXPECT_EQ(crash.Count(), 0u);
}

TEST_F(RemoteClassReads, UnparsableJsonFallsBackToTheDefaultText) {
  StartToFetch();
  // The text breaks off inside the object, so the failure is one of syntax and happens before any
  // Bonus is read.
  service.SetActiveValue("daily_bonus_type", R"([{"id":3,)");
  const auto bonus = RemoteConfigManager::GetClass<std::vector<Bonus>>(RemoteKey::daily_bonus_type);
  ASSERT_TRUE(bonus.has_value());
  EXPECT_EQ(bonus->size(), 9u);  // the built-in list
  // Checking an entry as well as the size shows that the default text was really parsed into
  // records.
  EXPECT_EQ((*bonus)[3].count, 20);
  ASSERT_EQ(crash.Count(), 1u);
  EXPECT_EQ(crash.Reports()[0].type, RemoteConfigManager::RemoteConfigInvalidJsonException::TypeName);
  EXPECT_EQ(crash.Reports()[0].message, "Cant parse daily_bonus_type class, return to default");
}

TEST_F(RemoteClassReads, WrongShapeAndNullFallBackToo) {
  StartToFetch();
  service.SetActiveValue("daily_bonus_type", R"({"id":3})");  // an object, a list expected
  EXPECT_EQ(RemoteConfigManager::GetClass<std::vector<Bonus>>(RemoteKey::daily_bonus_type)->size(), 9u);
  service.SetActiveValue("daily_bonus_type", "null");  // nothing, but no fault
  // The object read above may have left a report. Clearing it makes the zero below speak for the
  // null read alone.
  crash.Clear();
  EXPECT_EQ(RemoteConfigManager::GetClass<std::vector<Bonus>>(RemoteKey::daily_bonus_type)->size(), 9u);
  EXPECT_EQ(crash.Count(), 0u);
}

// The brackets are balanced, so the text is well-formed JSON and cannot be refused for its syntax.
// Reading it must end in the default list and one report, without using up the stack on 5000
// levels.
TEST_F(RemoteClassReads, DeeplyNestedJsonIsRefusedNotRecursedInto) {
  StartToFetch();
  service.SetActiveValue("daily_bonus_type", std::string(5000, '[') + std::string(5000, ']'));
  EXPECT_EQ(RemoteConfigManager::GetClass<std::vector<Bonus>>(RemoteKey::daily_bonus_type)->size(), 9u);
  EXPECT_EQ(crash.Count(), 1u);
}

// Walks the chain to its end: the fetched "{" does not parse, the default text of custom_offer
// does not fit a list of Bonus either, and the result is empty.
TEST_F(RemoteClassReads, DefaultThatDoesNotFitTheRecordGivesNothing) {
  StartToFetch();
  service.SetActiveValue("custom_offer", "{");
  const auto result = RemoteConfigManager::GetClass<std::vector<Bonus>>(RemoteKey::custom_offer);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(ErrorLines("Cant parse custom_offer default class, return to null"), 1);
}

// A value record has no empty state to return, so a failed parse ends in the member initializers
// of ShareReward and not in the default text.
TEST_F(RemoteClassReads, ValueRecordFallsBackToZerosNotToTheDefault) {
  StartToFetch();
  service.SetActiveValue("share_rewards_card", R"({"active":1,"type":4,"count":2})");
  const ShareReward ok = RemoteConfigManager::GetClass<ShareReward>(RemoteKey::share_rewards_card);
  EXPECT_EQ(ok.type, 4);
  EXPECT_EQ(ok.count, 2);
  service.SetActiveValue("share_rewards_card", R"({"active":1})");
  const ShareReward bad = RemoteConfigManager::GetClass<ShareReward>(RemoteKey::share_rewards_card);
  // active was present in the text, yet 0 is expected: a half-filled record must not get out when
  // a later member is missing.
  EXPECT_EQ(bad.active, 0);
  EXPECT_EQ(bad.type, 0);
  EXPECT_EQ(bad.count, 0);
  EXPECT_EQ(crash.Count(), 1u);
}

// Here the text is refused before it is parsed as JSON, so the default text takes its place and is
// the one parsed. That is why type is 5 here, while the incomplete object in the test above gave
// zeros.
TEST_F(RemoteClassReads, InvalidTextFirstFallsBackToTheDefaultText) {
  StartToFetch();
  service.SetActiveValue("share_rewards_block", "");  // empty is invalid for this key
  const ShareReward r = RemoteConfigManager::GetClass<ShareReward>(RemoteKey::share_rewards_block);
  EXPECT_EQ(r.type, 5);
  EXPECT_EQ(r.active, 1);
}

}  // namespace
