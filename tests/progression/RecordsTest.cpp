// The two stored records: their byte layout, the flag that is never stored, the share of the
// board that is cleared, and the board capture from tile views.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "progression/progress/LevelInfo.h"
#include "progression/progress/LevelProgress.h"
#include "progression/progress/LevelsInformation.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using progress_test::FakeBoard;

std::vector<uint8_t> Payload(const std::vector<uint8_t>& file) {
  return std::vector<uint8_t>(file.begin() + DataFiles::Envelope::HeaderSize, file.end());
}

// Low byte first, whatever the machine's own order. The cast to unsigned comes before the shift,
// so a negative value gives its two's complement bytes: -1 becomes four bytes of 255, and 66
// becomes 66, 0, 0, 0.
void PutInt(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Copies the float's bit pattern, not its value, into the int: 12.5f is 0x41480000 and goes out as
// 00 00 48 41.
void PutFloat(std::vector<uint8_t>& out, float f) {
  int32_t bits;
  std::memcpy(&bits, &f, 4);
  PutInt(out, bits);
}

// The payload is 32 bytes: the mark, three ints, three one-byte flags and four ints. Comparing it
// byte for byte makes an added, dropped or reordered field fail here.
TEST(LevelRecords, TheRecordKeepsItsFieldsInOrderAndNotTheValidFlag) {
  const Progress::LevelInfo record(1, 2, 3, true, false, true, 4, 5, 6, 7);
  EXPECT_TRUE(record.Valid);
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Serializer::Encode(record, file, error)) << error;
  std::vector<uint8_t> expected{1};  // little-endian mark
  PutInt(expected, 1);
  PutInt(expected, 2);
  PutInt(expected, 3);
  expected.insert(expected.end(), {1, 0, 1});
  for (int v : {4, 5, 6, 7}) PutInt(expected, v);
  EXPECT_EQ(Payload(file), expected);

  Progress::LevelInfo back;
  // Set by hand first, so that the false below is the work of Decode and not the default of a new
  // record.
  back.Valid = true;
  ASSERT_TRUE(Serializer::Decode(std::span<const uint8_t>(file), back, error)) << error;
  EXPECT_FALSE(back.Valid) << "a record read back never says Valid";
  back.Valid = true;
  EXPECT_EQ(back, record);
}

TEST(LevelRecords, TheBoardKeepsEveryTileAndItsCountersInOrder) {
  // Tile 0 is off the board and tiles 1 and 2 are on the field; the next line moves tile 2 to the
  // hand, so the record holds one tile of each place.
  FakeBoard tiles(3, 1);
  tiles.cells[2]->space = Cell::Space::Hand;
  LevelProgress board = tiles.Save(7, 12.5f);
  // Differs from the 12.5 of Timer, so swapping the two would show in the bytes.
  board.TimerAnalytics = 20.25f;
  std::vector<uint8_t> file;
  std::string error;
  ASSERT_TRUE(Serializer::Encode(board, file, error)) << error;
  std::vector<uint8_t> expected{1};
  for (int i = 0; i < 8; ++i) expected.push_back(i == 0 ? 3 : 0);  // 64-bit tile count
  for (int i = 0; i < 3; ++i) {
    PutInt(expected, i % 2);  // floor
    PutInt(expected, i % 3);  // picture
    PutFloat(expected, static_cast<float>(i));
    PutFloat(expected, 0);
    PutInt(expected, i == 0 ? 0 : i == 1 ? 1 : 2);  // Nowhere, Field, Hand
    PutInt(expected, 0);                            // side Top
  }
  // (1 - 1/3) x 100 is 66.67, cut to 66.
  PutInt(expected, 66);  // one tile of three still on the board (the one in the hand is off it)
  for (int v : {3, 40, 80}) PutInt(expected, v);
  PutFloat(expected, 12.5f);
  PutInt(expected, 7);
  expected.push_back(1);
  PutFloat(expected, 20.25f);
  EXPECT_EQ(Payload(file), expected);

  LevelProgress back;
  ASSERT_TRUE(Serializer::Decode(std::span<const uint8_t>(file), back, error)) << error;
  EXPECT_FALSE(back.Valid);
  back.Valid = true;
  EXPECT_EQ(back, board);
}

// Encode takes such a number without complaint; it is Decode that refuses the record, and its
// error names the timer. The inner loop spoils one timer at a time, so both are covered.
TEST(LevelRecords, ABoardWhoseTimerIsNoNumberIsDamaged) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    for (bool analytics : {false, true}) {
      LevelProgress board = FakeBoard(3, 0).Save();
      (analytics ? board.TimerAnalytics : board.Timer) = bad;
      std::vector<uint8_t> file;
      std::string error;
      ASSERT_TRUE(Serializer::Encode(board, file, error));
      LevelProgress back;
      EXPECT_FALSE(Serializer::Decode(std::span<const uint8_t>(file), back, error));
      EXPECT_NE(error.find("timer"), std::string::npos) << error;
    }
  }
}

// The share is cut to a whole number, not rounded, and held between 1 and 99 once the field count
// differs from the tile count: 1 of 300 gone is 0.33 and shows 1, 10 of 10 gone shows 99. Equal
// counts give 0, and so does a level without tiles, with 0 or with 5 on the field.
TEST(LevelRecords, ShareOfTheBoardCleared) {
  const struct {
    int onField, cellCount, percent;
    const char* why;
  } cases[] = {
      {10, 10, 0, "untouched"},
      {0, 10, 99, "all gone but the level not over: never 100"},
      {2, 3, 33, "one of three"},
      {1, 3, 66, "two of three"},
      {3, 5, 39, "single precision: (1 - 0.6f) x 100 is 39.999996"},
      {9, 10, 10, "single precision: (1 - 0.9f) x 100 is 10.000002"},
      {299, 300, 1, "a first pick shows at least 1"},
      {0, 0, 0, "no tiles: 0 / 0 is no number"},
      {5, 0, 0, "no tiles at all"},
      {2000000000, 1, 1, "more on the board than it has: far below zero, held at 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LevelProgress::PercentCleared(c.onField, c.cellCount), c.percent)
        << c.onField << "/" << c.cellCount << ": " << c.why;
  }
}

TEST(LevelRecords, TheCaptureCountsOnlyTilesOnTheBoardAgainstTheLevelsCount) {
  FakeBoard tiles(9, 3);
  // Progress is measured against the 12 given here, not the 9 tiles passed: 3 are off the board, 6
  // remain, and (1 - 6/12) x 100 is 50. Against 9 it would be 33.
  const LevelProgress board(tiles.pointers, 3, 40, 80, /*cellCount*/ 12, 1.5f, 4, false, 2.5f);
  EXPECT_TRUE(board.Valid);
  ASSERT_EQ(board.CellsHistory.size(), 9u);
  EXPECT_EQ(board.Progress, 50) << "6 of 12 on the board";
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(board.CellsHistory[i].Floor, static_cast<int>(i % 2));
    EXPECT_EQ(board.CellsHistory[i].ID, tiles.cells[i]->Id);
    EXPECT_EQ(board.CellsHistory[i].Place, tiles.cells[i]->place);
    EXPECT_EQ(board.CellsHistory[i].Space, tiles.cells[i]->space);
    EXPECT_EQ(board.CellsHistory[i].Side, TileHandPanelSide::Top);
  }
  EXPECT_EQ(board.Timer, 1.5f);
  EXPECT_EQ(board.StarsCount, 4);
  EXPECT_FALSE(board.EnabledAdditionalCell);
  EXPECT_EQ(board.TimerAnalytics, 2.5f);
}

// This constructor sets Valid, so the records made here stay in a table; a default one does not.
Progress::LevelInfo Record(bool completed, bool inProgress, bool startProgress = false, int stars = 0) {
  return Progress::LevelInfo(stars, 0, 0, completed, inProgress, startProgress, 0, 0, 0, 0);
}

TEST(LevelRecords, TheTableCountsAndHandsOutCopies) {
  LevelsInformation table;
  EXPECT_EQ(table.MaxIndex(), -1);
  table.Set(4, Record(true, false, false, 5));
  table.Set(9, Record(false, true, false));
  table.Set(2, Record(true, false, false, 3));
  table.Set(7, Record(false, true, true));
  EXPECT_EQ(table.MaxIndex(), 9);
  EXPECT_EQ(table.CompletedCount(), 2);
  EXPECT_EQ(table.StarsCount(), 8);
  EXPECT_TRUE(table.ExistsInProgress());
  table.Set(9, Progress::LevelInfo());  // not Valid: leaves the table
  EXPECT_FALSE(table.Contains(9));
  EXPECT_FALSE(table.ExistsInProgress()) << "a record only at its start position is not in progress";
  // Listed by index, not in the order of the Set calls above (4, 9, 2, 7).
  EXPECT_EQ(table.ToString(), "Level count: 3. Levels: 2 4 7");
  Progress::LevelInfo copy = table.Get(4);
  EXPECT_TRUE(copy.Valid);
  copy.StarCount = 99;
  // The 99 written to the copy stays out of the table; a change has to go back through Set.
  EXPECT_EQ(table.Get(4).StarCount, 5);
  EXPECT_FALSE(table.Get(5).Valid);
  EXPECT_EQ(table.Get(5), Progress::LevelInfo());
}

TEST(LevelRecords, LevelForANewGame) {
  // Indices 0..19; `completed` and `inProgress` list the exceptions to "neither".
  auto table = [](std::vector<int> completed, std::vector<int> inProgress) {
    LevelsInformation t;
    for (int i = 0; i < 20; ++i) {
      const bool c = std::find(completed.begin(), completed.end(), i) != completed.end();
      const bool p = std::find(inProgress.begin(), inProgress.end(), i) != inProgress.end();
      t.Set(i, Record(c, p));
    }
    return t;
  };
  std::vector<int> all, allBut3, first10;
  for (int i = 0; i < 20; ++i) {
    all.push_back(i);
    if (i != 3) allBut3.push_back(i);
    if (i < 10) first10.push_back(i);
  }
  std::vector<int> allBut3And5 = allBut3;
  // Erases by value: level 5 goes, although it stands at position 4 in a list without 3.
  std::erase(allBut3And5, 5);
  // The cases fix the order of choice: a fresh level from the start point up, then a fresh one
  // before it, then one in progress, and at last the start point itself. With 3 begun, 5 fresh and
  // a start of 10, nothing is open in 10..19, so 5 comes back although 3 is lower.
  const struct {
    const char* name;
    LevelsInformation table;
    int from, expected;
  } cases[] = {
      {"the first not completed from the start point", table(first10, {12}), 10, 10},
      {"everything from the start point won: one in progress comes back", table(allBut3, {3}), 10, 3},
      {"a fresh level before one in progress", table(allBut3And5, {3}), 10, 5},
      {"nothing from the start point: the first not completed", table(allBut3, {3}), 25, 3},
      {"all won: the start point itself", table(all, {}), 20, 20},
      {"an empty table: the start point", LevelsInformation(), 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.table.GetLevelForNewGame(c.from), c.expected) << c.name;
}

}  // namespace
