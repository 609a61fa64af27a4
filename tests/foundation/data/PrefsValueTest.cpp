/*
 * Checks settings values that keep a copy of one stored key, the helper functions that go to the
 * store on each call, and the text form in which dates are stored. A value object loads once, at
 * construction or at first use, and from then on changes only through its own Set, which also
 * writes the store. Much of what is tested follows from that: who sees a later write, when a
 * default is stored, and in which order writing and raising happen. Dates travel as a 64-bit
 * number in decimal text, with the kind in the top two bits.
 */
#include "foundation/data/prefs/PrefsValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "tests/support/ScopedTimeZone.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::PlayerPrefs;
using Tools::PlayerPrefsExtensions;

using test_support::ScopedTimeZone;

// The store has to exist before any value object, because one that is not lazy reads it in its
// constructor. As a fixture member it also outlives the objects made in a test body.
class PrefsValueTest : public ::testing::Test {
 protected:
  engine::ScopedPrefsStore _store;
};

TEST_F(PrefsValueTest, ImmediateValueLoadsAtOnceLazyValueNeverTouchesTheStoreUntilUsed) {
  PlayerPrefs::SetInt("icons_index", 4);
  Tools::PrefsInt now("icons_index", false, 1);
  // Arguments are key, lazy and default. Both objects share one key: the first copies 4 at once,
  // the second reads only after 5 was stored, and the default 1 is used by neither.
  Tools::PrefsInt lazy("icons_index", true, 1);
  EXPECT_TRUE(now.IsLoaded());
  EXPECT_FALSE(lazy.IsLoaded());
  PlayerPrefs::SetInt("icons_index", 5);
  EXPECT_EQ(now.Value(), 4) << "loaded at construction, later writes are not seen";
  EXPECT_EQ(lazy.Value(), 5) << "loaded at the first read";

  Tools::PrefsInt untouched("never_used_key", true, 3);
  EXPECT_FALSE(PlayerPrefs::HasKey("never_used_key"));
}

TEST_F(PrefsValueTest, SetWritesThroughThenRaisesUpdateUnlessSilent) {
  Tools::PrefsInt value("chest_stars_count", true);
  std::vector<int> seen;
  std::vector<int> storedWhenRaised;
  auto sub = value.OnUpdate([&](const int32_t& v) {
    seen.push_back(v);
    // Reads the store from inside the listener to prove the order. If Set raised before writing,
    // the first entry would be the 3 stored by the silent Set, not 7.
    storedWhenRaised.push_back(PlayerPrefs::GetInt("chest_stars_count", -1));
  });
  EXPECT_TRUE(value.Set(3, true));
  EXPECT_EQ(PlayerPrefs::GetInt("chest_stars_count"), 3);
  EXPECT_TRUE(seen.empty());
  value.Set(7);
  value.Set(7);
  EXPECT_EQ(seen, (std::vector<int>{7, 7})) << "every Set raises, also without a change";
  EXPECT_EQ(storedWhenRaised, (std::vector<int>{7, 7})) << "the store already holds the value";
}

TEST_F(PrefsValueTest, SetOnAnUnreadLazyValueDoesNotLoadFirst) {
  PlayerPrefs::SetInt("k", 10);
  // Stored 10, default 0 and set 2 all differ, so the final value shows where it came from.
  Tools::PrefsInt value("k", true, 0);
  value.Set(2);
  EXPECT_EQ(value.Value(), 2);
}

TEST_F(PrefsValueTest, IntOperatorsSetAndRaise) {
  Tools::PrefsInt value("x2_button_total_shown");
  int raised = 0;
  auto sub = value.OnUpdate([&](const int32_t&) { ++raised; });
  ++value;
  // Unlike the usual operators, + and - change the object itself, so the unused results are
  // intended: 0 + 1 + 5 - 2 = 4, with one write and one raise per step.
  value + 5;
  value - 2;
  EXPECT_EQ(static_cast<int32_t>(value), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("x2_button_total_shown"), 4);
  EXPECT_EQ(raised, 3);
}

TEST_F(PrefsValueTest, TwoObjectsOverOneKeyDoNotSeeEachOther) {
  Tools::PrefsInt first("chest_levels_id");
  Tools::PrefsInt second("chest_levels_id");
  first.Set(9);
  // second copied 0 when it was built and is not told about the 9 in the store; a new object reads
  // it. Code that must notice changes has to share one object per key.
  EXPECT_EQ(second.Value(), 0);
  EXPECT_EQ(Tools::PrefsInt("chest_levels_id").Value(), 9);
}

// Where a number is stored, the default is the opposite of the expected result, so falling back to
// it by mistake would fail the row. For absent keys the stored column is ignored.
TEST_F(PrefsValueTest, BoolIsTrueOnlyForOne) {
  struct Case {
    const char* what;
    bool present;
    int stored;
    bool defaultValue;
    bool expected;
  } cases[] = {
      {"stored 1", true, 1, false, true},
      {"stored 0", true, 0, true, false},
      {"stored 2", true, 2, true, false},
      {"stored -1", true, -1, true, false},
      {"absent, default true", false, 0, true, true},
      {"absent, default false", false, 0, false, false},
  };
  for (const Case& c : cases) {
    // GetBool below stores its default when the key is absent, so without this an absent row would
    // find the key left by the row before.
    PlayerPrefs::DeleteAll();
    if (c.present) PlayerPrefs::SetInt("chest_stars_opened_3", c.stored);
    // Has to load before GetBool is called: for an absent key, GetBool would write the default and
    // the object would then read a stored value.
    Tools::PrefsBool value("chest_stars_opened_3", false, c.defaultValue);
    EXPECT_EQ(value.Value(), c.expected) << c.what;
    EXPECT_EQ(PlayerPrefsExtensions::GetBool("chest_stars_opened_3", c.defaultValue), c.expected) << c.what;
  }
  PlayerPrefs::DeleteAll();
  Tools::PrefsBool absent("b", false, true);
  EXPECT_FALSE(PlayerPrefs::HasKey("b")) << "Load never writes";
  Tools::PrefsBool flag("b");
  flag.Set(true);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 1);
  flag.Set(false);
  // The default 9 shows that false is stored as a real 0 and not by removing the key.
  EXPECT_EQ(PlayerPrefs::GetInt("b", 9), 0);
}

TEST_F(PrefsValueTest, StringKeepsItsText) {
  Tools::PrefsString path("theme_hud_path");
  EXPECT_EQ(path.Value(), "");
  path.Set("/data/ThemeHuds");
  EXPECT_EQ(Tools::PrefsString("theme_hud_path").Value(), "/data/ThemeHuds");
  EXPECT_EQ(Tools::PrefsString("other", false, "dflt").Value(), "dflt");
}

TEST_F(PrefsValueTest, HelperGettersStoreTheDefaultOnFirstRead) {
  EXPECT_TRUE(PlayerPrefsExtensions::GetBool("rate_us_submitted", true));
  EXPECT_EQ(PlayerPrefs::GetInt("rate_us_submitted", -1), 1);
  // The first call stored 1, so the new default false no longer counts. The value objects differ
  // here: loading one leaves an absent key absent.
  EXPECT_TRUE(PlayerPrefsExtensions::GetBool("rate_us_submitted", false));

  EXPECT_EQ(PlayerPrefsExtensions::GetDate("first_open_time"), DateTime::MinValue());
  EXPECT_EQ(PlayerPrefs::GetString("first_open_time"), "0");
}

TEST(DateBinaryForm, UtcAndUnspecifiedKeepTicksAndKind) {
  const DateTime utc(2026, 12, 27, 6, 30, 0, 0, DateTimeKind::Utc);
  const DateTime plain(2026, 12, 27, 6, 30, 0, 0, DateTimeKind::Unspecified);
  // Bit 62 marks Utc and the bits below it hold the ticks. Unspecified sets no bit, so its number
  // is just the ticks.
  EXPECT_EQ(utc.ToBinary(), utc.Ticks() | (int64_t{1} << 62));
  EXPECT_EQ(plain.ToBinary(), plain.Ticks());
  EXPECT_EQ(PlayerPrefsExtensions::DateToText(DateTime::MinValue()), "0");
  for (DateTime d : {utc, plain, DateTime::MinValue(), DateTime::MaxValue().WithKind(DateTimeKind::Utc)}) {
    auto back = DateTime::FromBinary(d.ToBinary());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ticks(), d.Ticks());
    EXPECT_EQ(back->Kind(), d.Kind());
  }
}

TEST(DateBinaryForm, LocalIsStoredAsItsUtcInstantWithTheTopBit) {
  ScopedTimeZone tz("<+03>-3");  // UTC+3
  const DateTime local(2026, 7, 1, 12, 0, 0, 0, DateTimeKind::Local);
  const int64_t data = local.ToBinary();
  EXPECT_LT(data, 0) << "bit 63 set";
  // The mask drops the two kind bits. 12:00 at UTC+3 is 09:00 UTC, and those are the ticks stored.
  EXPECT_EQ(data & 0x3FFFFFFFFFFFFFFFLL, DateTime(2026, 7, 1, 9, 0, 0).Ticks());
  EXPECT_EQ(PlayerPrefsExtensions::DateToText(local), std::to_string(data));

  // Near the start of the calendar the UTC instant is negative and wraps by 2^62.
  const DateTime early(1, 1, 1, 1, 0, 0, 0, DateTimeKind::Local);
  const int64_t earlyData = early.ToBinary();
  // 01:00 on the first day minus three hours is two hours before the calendar starts. That does
  // not fit the unsigned 62 bits, so 2^62 is added, and FromBinary has to undo it to give 01:00
  // back.
  EXPECT_EQ(earlyData & 0x3FFFFFFFFFFFFFFFLL, (int64_t{1} << 62) - 2 * engine::TimeSpan::TicksPerHour);
  auto back = DateTime::FromBinary(earlyData);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Ticks(), early.Ticks());
  EXPECT_EQ(back->Kind(), DateTimeKind::Local);
}

TEST_F(PrefsValueTest, ALocalDateReadInAnotherZoneIsTheSameInstant) {
  DateTime written;
  {
    // The inner block ends this zone before the next one is set, so writing happens at UTC+3 and
    // reading at UTC+1.
    ScopedTimeZone tz("<+03>-3");
    written = DateTime(2026, 3, 10, 15, 0, 0, 0, DateTimeKind::Local);
    PlayerPrefsExtensions::SetDate("tutorial_completed_time", written);
    Tools::PrefsDateTime value("shop_daily_bonus_time");
    value.Set(written);
  }
  ScopedTimeZone tz("<+01>-1");
  DateTime read = PlayerPrefsExtensions::GetDate("tutorial_completed_time");
  EXPECT_EQ(read.Kind(), DateTimeKind::Local);
  // 15:00 at UTC+3 is 12:00 UTC, which a clock at UTC+1 shows as 13:00.
  EXPECT_EQ(read.Hour(), 13) << "two hours earlier on the clock";
  // Subtraction compares the clock readings, 15:00 and 13:00, and not the instants, so the same
  // moment still gives two hours.
  EXPECT_EQ((written - read).TotalHours(), 2.0);
  DateTime viaObject = Tools::PrefsDateTime("shop_daily_bonus_time").Value();
  EXPECT_EQ(viaObject, read);
}

TEST_F(PrefsValueTest, DamagedDateTextReadsAsTheDefault) {
  const DateTime fallback(2020, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  // The whole text must be a plain number: a leading space or plus, trailing letters and a
  // fraction are all refused, and the twenty nines do not fit 64 bits.
  const char* bad[] = {"", "abc", "12x", " 12", "+12", "-", "99999999999999999999", "1.5",
                       // ticks beyond 9999-12-31, with and without a kind bit
                       "4611686018427387903", "-6067993060854775808"};
  for (const char* text : bad) {
    PlayerPrefs::SetString("gm_secret_time_to_start", text);
    EXPECT_EQ(PlayerPrefsExtensions::GetDate("gm_secret_time_to_start", fallback), fallback) << text;
    // GetDate stores its default only for an absent key. A damaged text stays as it was, so
    // reading it does not destroy what was there.
    EXPECT_EQ(PlayerPrefs::GetString("gm_secret_time_to_start"), text)
        << "a damaged value is not overwritten";
    EXPECT_EQ(Tools::PrefsDateTime("gm_secret_time_to_start", false, fallback).Value(), fallback) << text;
  }
  PlayerPrefs::SetInt("gm_secret_time_to_start", 5);
  EXPECT_EQ(PlayerPrefsExtensions::GetDate("gm_secret_time_to_start", fallback), fallback)
      << "an integer, not a text";
  // An absent date also falls back to the default, but the object does not write it, where GetDate
  // would.
  Tools::PrefsDateTime absent("absent_date", false, fallback);
  EXPECT_EQ(absent.Value(), fallback);
  EXPECT_FALSE(PlayerPrefs::HasKey("absent_date"));
}

}  // namespace
