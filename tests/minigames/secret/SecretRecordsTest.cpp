// The secret chest's records: a friend's symbol read from the cloud's JSON, the friends' file
// written and read back (and refused when damaged), the cards' timer and the win's rewards for
// analytics.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "minigames/secret/MGSecretManager.h"
#include "rewards/chests/ChestContainer.h"
#include "rewards/chests/ChestInfo.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;
using Symbol = MGSecretManager::SymbolInfo;

DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, engine::DateTimeKind::Utc);
}

struct JsonCase {
  const char* name;
  const char* body;
  bool reads;
};

// The last check pads a good record with blanks, which JSON allows, so only the length can be the
// reason for refusing it.
TEST(SecretRecords, AFriendsSymbolReadsOnlyFromAWholeCheckedRecord) {
  // Symbols 0 and 10 are read while -1 and 11 are not, which fixes the range. The large id is 2^32
  // + 12 and would become 12 if cut to 32 bits. The two refused dates are the first millisecond of
  // year 10000 and the last one before year 1. The end beyond 64 bits would turn into -1, a valid
  // date, if it were read as a signed number.
  const JsonCase cases[] = {
      {"a record", R"({"game_id": 12, "friend_symbol": 10, "end": 1709294400000, "owner": "u_1-A"})", true},
      {"extra fields", R"({"game_id": 12, "friend_symbol": 0, "end": 0, "owner": "u", "x": [1]})", true},
      {"no end", R"({"game_id": 12, "friend_symbol": 3, "owner": "u"})", false},
      {"no owner", R"({"game_id": 12, "friend_symbol": 3, "end": 5})", false},
      {"an id as text", R"({"game_id": "12", "friend_symbol": 3, "end": 5, "owner": "u"})", false},
      {"a fractional symbol", R"({"game_id": 12, "friend_symbol": 3.5, "end": 5, "owner": "u"})", false},
      {"symbol 11", R"({"game_id": 12, "friend_symbol": 11, "end": 5, "owner": "u"})", false},
      {"symbol -1", R"({"game_id": 12, "friend_symbol": -1, "end": 5, "owner": "u"})", false},
      {"an id beyond 32 bits", R"({"game_id": 4294967308, "friend_symbol": 3, "end": 5, "owner": "u"})", false},
      {"an end past the calendar", R"({"game_id": 1, "friend_symbol": 3, "end": 253402300800000, "owner": "u"})", false},
      {"an end before year 1", R"({"game_id": 1, "friend_symbol": 3, "end": -62135596800001, "owner": "u"})", false},
      {"an end beyond 64 bits", R"({"game_id": 1, "friend_symbol": 3, "end": 18446744073709551615, "owner": "u"})", false},
      {"an owner with a slash", R"({"game_id": 1, "friend_symbol": 3, "end": 5, "owner": "a/b"})", false},
      {"an empty owner", R"({"game_id": 1, "friend_symbol": 3, "end": 5, "owner": ""})", false},
      {"null", "null", false},
      {"an array", "[1, 2]", false},
      {"no JSON", "{\"game_id\": 1,", false},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Symbol::FromJson(c.body).has_value(), c.reads);
  }
  const auto symbol = Symbol::FromJson(cases[0].body);
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->Id(), 12);
  EXPECT_EQ(symbol->Symbol, 10);
  EXPECT_EQ(symbol->OwnerId, "u_1-A");
  EXPECT_EQ(symbol->EndTimestamp, 1709294400000);
  // 1709294400000 milliseconds after the start of 1970 is noon UTC on 1 March 2024.
  EXPECT_EQ(symbol->LocalEnd(), Utc(2024, 3, 1, 12)) << "without a local end, the friend's end counts";
  EXPECT_FALSE(symbol->IsMine());
  // Too long to be a record.
  EXPECT_FALSE(Symbol::FromJson(std::string(cases[0].body) + std::string(Symbol::MaxJsonBytes, ' ')));
}

class SecretFileTest : public ::testing::Test {
 protected:
  void SetUp() override { files.Initialize(); }
  // The result of the read is dropped, so a caller has to check what it got, as the test below
  // does with the size.
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    (void)engine::FileIO::ReadAllBytes(path, bytes);
    return bytes;
  }
  engine::ScopedPrefsStore prefs;
  // The clock stands still at noon on 1 March 2024, so times left can be compared exactly.
  engine::ScopedManualNow now{Utc(2024, 3, 1, 12)};
  test_support::TempFolder folder{"secret-file"};
  FileManagerDesktop files{folder.path.string(), ZENDALO_RESOURCES_DIR};
};

TEST_F(SecretFileTest, TheFriendsFileKeepsEveryEntryInOrderAndADamagedOneReadsAsNone) {
  MGSecretManager::SavedSymbols saved;
  // The entries differ so that each optional part is stored both ways: the second is not maximized
  // and the third has no local end. Symbols are 0, 4 and 8, and totals 24, 23 and 22 hours.
  for (int i = 0; i < 3; ++i) {
    auto entry = std::make_shared<Symbol>();
    entry->SetId(100 + i);
    entry->Symbol = i * 4;
    entry->EndTimestamp = 1709294400000 + i;
    entry->OwnerId = "owner_" + std::to_string(i);
    entry->SetIsMaximized(i != 1);
    if (i != 2) entry->SetLocalEnd(Utc(2024, 3, 2, 12, i));
    entry->SetDeltaTotal(TimeSpan::FromHours(24 - i));
    saved.FriendsSecretSymbols.push_back(entry);
  }
  ASSERT_TRUE(files.SetMgSecretSymbols(saved).ok);
  const std::string path = files.MGSecretInfoPath();
  EXPECT_FALSE(engine::FileIO::Exists(path + ".tmp")) << "written through a temporary file, then replaced";
  auto back = files.GetMgSecretSymbols<MGSecretManager::SavedSymbols>();
  ASSERT_TRUE(back);
  ASSERT_EQ(back->FriendsSecretSymbols.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(*back->FriendsSecretSymbols[i], *saved.FriendsSecretSymbols[i]) << i;
  EXPECT_FALSE(back->FriendsSecretSymbols[2]->HasLocalEnd());
  EXPECT_TRUE(back->FriendsSecretSymbols[0]->IsActive());
  // Its local end is 12:01 on 2 March and the clock shows 12:00 on 1 March, which leaves 24 hours
  // and 1 minute.
  EXPECT_EQ(back->FriendsSecretSymbols[1]->DeltaLeft(), TimeSpan::FromHours(24) + TimeSpan::FromMinutes(1));

  const std::vector<uint8_t> good = Bytes(path);
  // Guards the arithmetic below: with an empty read, good.size() - 5 would wrap around to a huge
  // index.
  ASSERT_GT(good.size(), 24u);
  std::vector<std::vector<uint8_t>> damaged;
  damaged.push_back({});                                              // empty
  damaged.emplace_back(good.begin(), good.begin() + good.size() / 2);  // cut short
  auto flipped = good;
  // Flipping one bit leaves the length as it was, so the size alone cannot reveal this damage.
  flipped[good.size() - 5] ^= 0x20;  // a byte of the last entry
  damaged.push_back(flipped);
  for (size_t i = 0; i < damaged.size(); ++i) {
    ASSERT_TRUE(engine::FileIO::WriteAllBytesAtomic(path, damaged[i]).ok);
    EXPECT_EQ(files.GetMgSecretSymbols<MGSecretManager::SavedSymbols>(), nullptr) << "damage " << i;
  }
  // Another record type under the name.
  ChestContainer chests;
  // This file is intact but holds chests, so it has to be refused for its type and not for damage.
  ASSERT_TRUE(Serializer::SerializeObject(path, &chests).ok);
  EXPECT_EQ(files.GetMgSecretSymbols<MGSecretManager::SavedSymbols>(), nullptr);
  ASSERT_TRUE(engine::FileIO::Delete(path).ok);
  EXPECT_EQ(files.GetMgSecretSymbols<MGSecretManager::SavedSymbols>(), nullptr) << "no file: none";
}

// The time left and the total of an entry, with the card they should give: text, unit, filled
// share and seconds until the next update.
struct TimeCase {
  TimeSpan left;
  TimeSpan total;
  const char* text;
  bool hours;
  float fill;
  double next;
};

TEST_F(SecretFileTest, ACardCountsWholeHoursAboveAnHourThenMinutesAndNeverDividesByZero) {
  const TimeSpan day = TimeSpan::FromHours(24);
  // Above one hour the card counts hours and updates every 900 seconds; at exactly one hour it
  // still shows 60m and updates every 15. Minutes are cut down for text and fill, so 30 minutes 20
  // seconds gives 30m and 30/1440, but never below 1, even when the time is over. The fill in
  // hours keeps the fraction: 2h goes with 2.5/24. A total below one whole unit, 50 seconds or 59
  // minutes here, gives a fill of 0.
  const TimeCase cases[] = {
      {TimeSpan::FromMinutes(30) + TimeSpan::FromSeconds(20), day, "30m", false, 30.0f / 1440, 15},
      {TimeSpan::FromHours(2.5), day, "2h", true, 2.5f / 24, 900},
      {TimeSpan::FromSeconds(40), day, "1m", false, 1.0f / 1440, 15},
      {TimeSpan::FromHours(1), day, "60m", false, 60.0f / 1440, 15},
      {TimeSpan::FromSeconds(-5), day, "1m", false, 1.0f / 1440, 15},
      {TimeSpan::FromHours(23.5), TimeSpan::FromHours(23.5), "23h", true, 1.0f, 900},
      {TimeSpan::FromSeconds(30), TimeSpan::FromSeconds(50), "1m", false, 0.0f, 15},
      {TimeSpan::FromMinutes(90), TimeSpan::FromMinutes(59), "1h", true, 0.0f, 900},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.text);
    Symbol entry;
    // This relies on the fixture's fixed clock: if time moved on before the card is read, the case
    // of exactly one hour would drop to 59 minutes.
    entry.SetLocalEnd(DateTime::UtcNow() + c.left);
    entry.SetDeltaTotal(c.total);
    const MGSecretManager::CardTime time = MGSecretManager::GetCardTime(entry);
    EXPECT_EQ(time.text, c.text);
    EXPECT_EQ(time.hours, c.hours);
    EXPECT_NEAR(time.fill, c.fill, 1e-5);
    EXPECT_EQ(time.nextStepSeconds, c.next);
  }
}

TEST(SecretRecords, TheWinsRewardsAreSummedPerCurrencyInTheirFirstOrder) {
  // Coins add up to 50 + 25 = 75. Hints would exceed the int range with 2 + INT_MAX, so their sum
  // stops at INT_MAX instead of wrapping to a negative number.
  ChestInfo chest(60, ChestColors::Blue,
                  {{CurrencyType::Coin, 50}, {CurrencyType::Hint, 2}, {CurrencyType::Coin, 25}, {CurrencyType::Hint, INT_MAX}});
  const auto sums = MGSecretManager::RewardsByCurrency(chest);
  EXPECT_EQ(sums, (std::vector<std::pair<CurrencyType, int>>{{CurrencyType::Coin, 75}, {CurrencyType::Hint, INT_MAX}}));
  // With nothing to merge, the rewards come back unchanged and in the order given.
  ChestInfo distinct(60, ChestColors::Blue, {{CurrencyType::Shuffle, 1}, {CurrencyType::Back, 3}});
  EXPECT_EQ(MGSecretManager::RewardsByCurrency(distinct),
            (std::vector<std::pair<CurrencyType, int>>{{CurrencyType::Shuffle, 1}, {CurrencyType::Back, 3}}));
}

}  // namespace
