// The chest record on a manual clock: dates of an opening and of a chest not yet opening, the
// price of opening at once, the secret game's duration rule and symbols, and the record as the
// chests file keeps it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/data/files/Serializer.h"
#include "rewards/chests/ChestContainer.h"
#include "rewards/chests/ChestInfo.h"
#include "tests/rewards/chests/ChestsFixture.h"

namespace chests_test {
namespace {

using engine::DateTime;
using engine::ScopedManualNow;
using engine::TimeSpan;

// Both constants count ticks, so the case tables below can multiply and add them and pass the
// result straight to TimeSpan.
constexpr int64_t Minute = TimeSpan::TicksPerMinute;
constexpr int64_t Hour = TimeSpan::TicksPerHour;

// The instant that the manual clock is set to in these tests. Expected dates are worked out from
// it, so the results don't depend on the day or hour of the run.
DateTime Start() {
  return Utc(2024, 3, 1, 12);
}

// The start is checked twice, in memory and after an encode and a decode. The kind is checked on
// its own at the end, so a date that came back with the right ticks but no UTC mark would still be
// caught.
TEST(ChestRecord, AnOpeningStartReadsBackAsTheSameInstantAlsoThroughTheFile) {
  ScopedManualNow now(Start());
  // An instant with ticks below the second, so nothing is rounded on the way.
  const DateTime start(Start().Ticks() - 12345678, engine::DateTimeKind::Utc);
  ChestContainer container;
  container.Chests.push_back(std::make_shared<ChestInfo>(
      600, ChestColors::Blue, std::vector<ChestInfo::Reward>{{CurrencyType::Coin, 100}}));
  container.Chests[0]->StartOpening(start);
  EXPECT_EQ(container.Chests[0]->GetStartDate(), start);
  EXPECT_EQ(container.Chests[0]->GetEndDate(), start.AddSeconds(600));

  std::vector<uint8_t> file;
  std::string error;
  // ASSERT rather than EXPECT, because the decode and the reads of back.Chests[0] further down
  // make no sense without a complete file.
  ASSERT_TRUE(Serializer::Encode(container, file, error)) << error;
  ChestContainer back;
  ASSERT_TRUE(Serializer::Decode(std::span<const uint8_t>(file), back, error)) << error;
  ASSERT_EQ(back.Chests.size(), 1u);
  EXPECT_TRUE(back.Chests[0]->Opening);
  EXPECT_EQ(back.Chests[0]->GetStartDate(), start);
  EXPECT_EQ(back.Chests[0]->GetStartDate().Kind(), engine::DateTimeKind::Utc);
}

// With no start stored, the start is read from the clock at the moment of the call and isn't
// remembered. The three rounds expect 12:00, 13:00 and 14:00, each with an end 300 seconds later.
// Reading the dates must not fix them, or the second round would still answer 12:00.
TEST(ChestRecord, AChestNotOpeningStartsNowAtEveryCall) {
  ScopedManualNow now(Start());
  ChestInfo chest(300, ChestColors::Pink, {{CurrencyType::Hint, 1}});
  for (int hour = 0; hour < 3; ++hour) {
    SCOPED_TRACE(hour);
    EXPECT_EQ(chest.GetStartDate(), now.UtcNow());
    EXPECT_EQ(chest.GetEndDate(), now.UtcNow().AddSeconds(300));
    now.Advance(TimeSpan(Hour));
  }
  // Storing a start alone does not make it open.
  chest.SetStartDate(Start());
  // The clock stands at 15:00 by now, so an answer of 12:00 can only be the stored start. The date
  // and the opening flag are separate: StartOpening sets both, SetStartDate just the date.
  EXPECT_FALSE(chest.Opening);
  EXPECT_EQ(chest.GetStartDate(), Start());
}

// One row of the price table: the chest's full duration, how long ago it was started, and the
// expected number of begun hours.
struct CostCase {
  const char* name;
  int openSeconds;
  int64_t startedTicksAgo;  // -1: not opening
  int cost;
};

// The price counts begun hours: 3600 s costs 1 and 3601 s costs 2. A chest that ended ten minutes
// ago would round up to 0 by itself, so the row that ended two hours ago is the one that needs the
// floor at zero. INT_MAX seconds is 596523.2 hours, hence 596524; adding 3599 in int before
// dividing would overflow there.
TEST(ChestRecord, TheOpenNowPriceIsTheHoursLeftRoundedUpAndNeverNegative) {
  const CostCase cases[] = {
      {"60 s, not opening", 60, -1, 1},
      {"3600 s, not opening", 3600, -1, 1},
      {"3601 s, not opening", 3601, -1, 2},
      {"90 minutes left", 2 * 3600, 30 * Minute, 2},
      {"61 minutes left", 2 * 3600, 59 * Minute, 2},
      {"59 minutes left", 2 * 3600, 61 * Minute, 1},
      {"30 seconds left", 60, 30 * TimeSpan::TicksPerSecond, 1},
      {"ended 10 minutes ago", 600, 20 * Minute, 0},
      {"ended 2 hours ago", 600, 2 * Hour + 10 * Minute, 0},
      {"a huge duration", INT_MAX, -1, 596524},
  };
  for (const CostCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualNow now(Start());
    ChestInfo chest(c.openSeconds, ChestColors::Brown, {});
    // The start is moved back and the clock stays put. For "61 minutes left", two hours started 59
    // minutes ago leave 61 minutes, so the price is 2. Rows with -1 skip this and are priced on
    // the full duration.
    if (c.startedTicksAgo >= 0) chest.StartOpening(Start() - TimeSpan(c.startedTicksAgo));
    EXPECT_EQ(chest.GetTicketCost(), c.cost);
  }
}

// One row for the secret game. endsInTicks is what is left from now, while totalTicks is the
// game's whole length, which also includes the time the chest has already been opening.
struct GameCase {
  const char* name;
  int openSeconds;
  int64_t startedTicksAgo;  // -1: not opening
  int64_t endsInTicks;      // from now
  int64_t totalTicks;
};

// Below a day the game shares the chest's span: 150 minutes started 30 minutes ago gives 2 h left
// of 2 h 30 min in total. With 30 h left, both the end and the total are cut to 24 h. The last row
// sits exactly on the limit and stays whole.
TEST(ChestRecord, ASecretGameEndsWithItsChestAndLastsADayAtMost) {
  const GameCase cases[] = {
      {"opens in 2 h, started 30 min ago", 150 * 60, 30 * Minute, 2 * Hour, 2 * Hour + 30 * Minute},
      {"30 h left", 31 * 3600, 1 * Hour, 24 * Hour, 24 * Hour},
      {"10 minutes, not opening", 600, -1, 10 * Minute, 10 * Minute},
      {"exactly a day, not opening", 24 * 3600, -1, 24 * Hour, 24 * Hour},
  };
  for (const GameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualNow now(Start());
    ScriptRandom random;
    ChestInfo chest(c.openSeconds, ChestColors::Violet, {});
    if (c.startedTicksAgo >= 0) chest.StartOpening(Start() - TimeSpan(c.startedTicksAgo));
    chest.StartNewMiniGame(42, random);
    ASSERT_NE(chest.MgSecretInfo, nullptr);
    const ChestInfo::MGSecretInfo& game = *chest.MgSecretInfo;
    EXPECT_EQ(game.Id(), 42);
    EXPECT_TRUE(game.IsMine());
    EXPECT_TRUE(game.IsMaximized());
    EXPECT_EQ(game.EndDate(), Start() + TimeSpan(c.endsInTicks));
    EXPECT_EQ(game.DeltaTotal().Ticks(), c.totalTicks);
    EXPECT_EQ(game.DeltaLeft().Ticks(), c.endsInTicks);
    EXPECT_TRUE(game.IsActive());
    EXPECT_EQ(game.GetIcon(), nullptr);  // the mini games give no picture yet

    // The end itself no longer belongs to the game: it is inactive at that very instant, not one
    // tick later.
    now.Set(game.EndDate());
    EXPECT_FALSE(game.IsActive()) << "over at its end";
    now.Advance(TimeSpan(Minute));
    // The time left runs on below zero after the end, so callers can't take it for a value that
    // stops at 0.
    EXPECT_EQ(game.DeltaLeft().Ticks(), -Minute);
  }
}

// Symbols are drawn without repeats by picking an index from a pool that loses each chosen symbol.
// The script 10, 0, 8 takes symbol 10, then 0, and then index 8 of the remaining 1..9, which is 9.
TEST(ChestRecord, EveryPreparationDrawsThreeDistinctSymbolsOfElevenInPlaceOfTheLast) {
  ScriptRandom random;
  // Picks from the pool as it shrinks: index 10 of 0..10, index 0 of 0..9, index 8 of 1..9.
  random.script = {10, 0, 8};
  ChestInfo::MGSecretInfo game;
  // Minimised beforehand, so that the check after the preparation proves that preparing maximizes
  // the game again.
  game.SetIsMaximized(false);
  game.PrepareForNewGame(random);
  EXPECT_EQ(game.RightSymbols(), (std::vector<int32_t>{10, 0, 9}));
  // The requests are index ranges with both ends included. The upper end falls from 10 to 8 as the
  // pool shrinks; asking for 0..10 each time could point past its end.
  EXPECT_EQ(random.asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 10}, {0, 9}, {0, 8}}));
  EXPECT_EQ(game.GetRightSymbolsForServer(), "10-0-9");
  EXPECT_TRUE(game.IsMaximized());

  random.rest.emplace(99);
  // The same object is prepared again and again. If new symbols were added to the old ones, the
  // list would already hold six in round 0.
  for (int round = 0; round < 50; ++round) {
    game.PrepareForNewGame(random);
    const std::vector<int32_t>& symbols = game.RightSymbols();
    ASSERT_EQ(symbols.size(), 3u) << "round " << round;
    EXPECT_NE(symbols[0], symbols[1]);
    EXPECT_NE(symbols[0], symbols[2]);
    EXPECT_NE(symbols[1], symbols[2]);
    for (int32_t s : symbols) EXPECT_TRUE(s >= 0 && s <= 10) << s;
    const std::string text = game.GetRightSymbolsForServer();
    EXPECT_EQ(std::count(text.begin(), text.end(), '-'), 2) << text;
  }
}

// Choices behave as a set. Symbol 7 picked twice answers true both times and leaves one entry; 5
// picked twice answers false and adds one more, so the counts end at one right and one wrong.
TEST(ChestRecord, PickingASymbolTwiceKeepsOneEntryAndTheSameAnswer) {
  ChestInfo::MGSecretInfo game;
  game.SetRightSymbols({3, 7, 0});
  // Before the first pick there is no list at all, which differs from an empty one, and both
  // counts must cope with that.
  EXPECT_FALSE(game.SelectedSymbols().has_value());
  EXPECT_EQ(game.RightSelected(), 0);
  EXPECT_EQ(game.WrongSelected(), 0);

  EXPECT_TRUE(game.TrySelect(7));
  EXPECT_TRUE(game.TrySelect(7));
  ASSERT_TRUE(game.SelectedSymbols().has_value());
  EXPECT_EQ(game.SelectedSymbols()->size(), 1u);
  EXPECT_FALSE(game.TrySelect(5));
  EXPECT_FALSE(game.TrySelect(5));
  EXPECT_EQ(game.SelectedSymbols()->size(), 2u);
  EXPECT_EQ(game.RightSelected(), 1);
  EXPECT_EQ(game.WrongSelected(), 1);
  // Zero is a symbol like the others, not a mark for "none".
  EXPECT_TRUE(game.IsRightSymbol(0));
  EXPECT_FALSE(game.IsRightSymbol(10));
}

TEST(ChestRecord, TheChestsFileKeepsEveryField) {
  ScopedManualNow now(Start());
  ScriptRandom random;
  ChestContainer container;
  container.Chests.push_back(std::make_shared<ChestInfo>(
      3600, ChestColors::Green,
      std::vector<ChestInfo::Reward>{
          {CurrencyType::Coin, 300}, {CurrencyType::Memo, 4}, {CurrencyType::Back, 1}}));
  container.Chests.push_back(
      std::make_shared<ChestInfo>(60, ChestColors::Blue, std::vector<ChestInfo::Reward>{}));
  // The opening has to start before the game, because the game takes its end from the chest. Here
  // that is 59 minutes from now; in the other order it would be the full hour.
  container.Chests[0]->StartOpening(Start() - TimeSpan(Minute));
  container.Chests[0]->StartNewMiniGame(7, random);
  container.Chests[0]->MgSecretInfo->IsCreatedOnServer = true;
  container.Chests[0]->MgSecretInfo->TrySelect(4);
  // A new game begins maximized, so the flag is turned off to show that the file carries it and
  // doesn't just restore the starting value.
  container.Chests[0]->MgSecretInfo->SetIsMaximized(false);
  container.AdditionalChest =
      std::make_shared<ChestInfo>(5, static_cast<ChestColors>(9), std::vector<ChestInfo::Reward>{});

  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Serializer::Encode(container, file, error)) << error;
  ChestContainer back;
  ASSERT_TRUE(Serializer::Decode(std::span<const uint8_t>(file), back, error)) << error;

  ASSERT_EQ(back.Chests.size(), 2u);
  const ChestInfo& first = *back.Chests[0];
  EXPECT_EQ(first.OpenTime(), 3600);
  EXPECT_EQ(first.Color, ChestColors::Green);
  EXPECT_EQ(first.Rewards, container.Chests[0]->Rewards);
  EXPECT_TRUE(first.Opening);
  EXPECT_EQ(first.GetStartDate(), Start() - TimeSpan(Minute));
  ASSERT_NE(first.MgSecretInfo, nullptr);
  const ChestInfo::MGSecretInfo& game = *first.MgSecretInfo;
  const ChestInfo::MGSecretInfo& was = *container.Chests[0]->MgSecretInfo;
  // Compared with the original game and not with literals, so the test holds whichever symbols
  // were drawn and whether or not 4 was among them.
  EXPECT_EQ(game.EndDate(), was.EndDate());
  EXPECT_TRUE(game.IsCreatedOnServer);
  EXPECT_EQ(game.Id(), 7);
  EXPECT_EQ(game.RightSymbols(), was.RightSymbols());
  EXPECT_EQ(game.SelectedSymbols(), was.SelectedSymbols());
  EXPECT_FALSE(game.IsMaximized());
  EXPECT_EQ(game.DeltaTotal(), was.DeltaTotal());
  EXPECT_FALSE(back.Chests[1]->Opening);
  EXPECT_EQ(back.Chests[1]->MgSecretInfo, nullptr);
  EXPECT_FALSE(back.Chests[1]->MgSecretInfo);
  ASSERT_NE(back.AdditionalChest, nullptr);
  EXPECT_EQ(back.AdditionalChest->OpenTime(), 5);
  EXPECT_EQ(static_cast<int32_t>(back.AdditionalChest->Color), 9);  // kept as stored
}

// Both records encode without complaint; the limits are enforced on reading. The message is
// checked as well as the failure, so a file refused for some other reason doesn't pass for the
// intended one.
TEST(ChestRecord, AListLongerThanTheSlotsOrADateOutsideTheCalendarIsNoChestsFile) {
  ScopedManualNow now(Start());
  std::string error;
  ChestContainer seven;
  for (int i = 0; i < 7; ++i)
    seven.Chests.push_back(
        std::make_shared<ChestInfo>(60, ChestColors::Brown, std::vector<ChestInfo::Reward>{}));
  std::vector<uint8_t> file;
  ASSERT_TRUE(Serializer::Encode(seven, file, error));
  ChestContainer back;
  EXPECT_FALSE(Serializer::Decode(std::span<const uint8_t>(file), back, error));
  EXPECT_NE(error.find("more chests than slots"), std::string::npos) << error;

  ChestContainer badDate;
  badDate.Chests.push_back(
      std::make_shared<ChestInfo>(60, ChestColors::Brown, std::vector<ChestInfo::Reward>{}));
  // Ticks beyond the year 9999 with the UTC mark: no date.
  badDate.Chests[0]->SetStartDate(DateTime(DateTime::MaxTicks, engine::DateTimeKind::Utc));
  ASSERT_TRUE(Serializer::Encode(badDate, file, error));
  // Patch the stored start (the first 8 bytes of the chest, after the list's count) past the calendar.
  const size_t at = DataFiles::Envelope::HeaderSize + 1 + 8;
  // Bit 62 is the UTC mark and the bits below it hold the ticks. MaxTicks + 1 is the first value
  // past the calendar, so this tests the very edge.
  const int64_t beyond = (int64_t{1} << 62) | (DateTime::MaxTicks + 1);
  // Written lowest byte first: b = 0 stores bits 0 to 7 and b = 7 stores bits 56 to 63.
  for (int b = 0; b < 8; ++b) file[at + b] = static_cast<uint8_t>(beyond >> (8 * b));
  // Sealed again after the patch, so that the decoder gets as far as the date and refuses the file
  // for that, as the message check below demands.
  DataFiles::Envelope::Seal(file, DataFiles::RecordType<ChestContainer>::Tag,
                            DataFiles::RecordType<ChestContainer>::Schema);
  EXPECT_FALSE(Serializer::Decode(std::span<const uint8_t>(file), back, error));
  EXPECT_NE(error.find("outside the calendar"), std::string::npos) << error;
}

}  // namespace
}  // namespace chests_test
