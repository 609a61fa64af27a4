/*
 * Exercises the binary level layout from raw bytes to a centred board and back. Read feeds a byte
 * vector through BinaryReader and LoadBinaryFieldGenerator, while Bytes builds such vectors field
 * by field in the order the format expects: floor count, then for each floor a tile count and its
 * coordinate pairs, then the settings. Tests on damaged input expect a null board and a log entry
 * rather than an exception. The LoadFileFieldGenerator tests write real files first, each in a
 * folder that TestFolder empties beforehand, and then load them by level id.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "puzzle/levels/LayoutLimits.h"
#include "puzzle/levels/LevelLayoutFile.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "tests/puzzle/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

// One floor with tiles at (0,0), (1,0), (2,0); typeCount 1, gameTime 60, reserved 0.
const std::vector<uint8_t> kGolden = {
    0x01, 0x00, 0x00, 0x00,                                                  // floors
    0x03, 0x00, 0x00, 0x00,                                                  // tiles of floor 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // (0, 0)
    0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00,                          // (1, 0)
    0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,                          // (2, 0)
    0x01, 0x00, 0x00, 0x00, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // types, time, reserved
};

// The generator is given a pointer to the reader, so the reader is declared first and is destroyed
// last. Returns null when the bytes are rejected.
std::unique_ptr<Field> Read(const std::vector<uint8_t>& bytes) {
  BinaryReader reader(bytes);
  LoadBinaryFieldGenerator generator;
  generator.Initialize(&reader);
  return generator.GenerateField();
}

// Chained writer for test layouts. It does no checking, which lets the tests write counts that
// contradict the data that follows.
class Bytes {
 public:
  Bytes& I(int32_t v) {
    // Emits the low byte first, whatever the byte order of the host. The cast to unsigned makes
    // the shift of a negative value well defined: -3 becomes FD FF FF FF.
    for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& F(float v) {
    // Copying the bits through memcpy avoids the undefined behaviour of a pointer cast and keeps
    // NaN and infinity as they are.
    int32_t raw;
    std::memcpy(&raw, &v, 4);
    return I(raw);
  }
  // Closes a layout with its 12 bytes of settings; the third integer is the reserved zero.
  Bytes& Tail(int32_t types = 1, int32_t time = 60) { return I(types).I(time).I(0); }
  std::vector<uint8_t> data;
};

// Gives an empty folder for one test. Each call deletes what the folder held, so tests need
// different names to keep from wiping each other's files.
fs::path TestFolder(const char* name) {
  const char* root = std::getenv("ZENDALO_TEST_DATA_DIR");
  // The temporary path lives until the end of this full expression, long enough for its characters
  // to be copied into the new path.
  fs::path folder = fs::path(root ? root : fs::temp_directory_path().c_str()) / "puzzle_layouts" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(LevelLayoutFile, GoldenFileReadsAndWritesTheSame) {
  // 4 bytes of floor count, 4 of tile count, 3 pairs of 8 bytes and 12 bytes of settings make 44.
  ASSERT_EQ(kGolden.size(), 44u);
  auto field = Read(kGolden);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->FloorCount(), 1u);
  const Floor& floor = field->GetFloor(0);
  ASSERT_EQ(floor.CellCount(), 3u);
  // Reading recentres the board: x runs from 0 to 2, so the centre is 1 and the first tile moves
  // from 0 to -1.
  EXPECT_EQ(floor.GetCell(0).place, Place(-1, 0));
  EXPECT_EQ(floor.GetCell(1).place, Place(0, 0));
  EXPECT_EQ(floor.GetCell(2).place, Place(1, 0));
  for (const auto& cell : floor.Cells()) {
    EXPECT_EQ(cell->space, Cell::Space::Nowhere);
    EXPECT_EQ(cell->Id, 0);
    EXPECT_EQ(cell->side, TileHandPanelSide::Bottom);
  }
  EXPECT_EQ(field->TypeCount, 1);
  EXPECT_EQ(field->Default2StarsSeconds, 60);
  // Three stars take three quarters of the two-star time: 60 * 0.75 = 45.
  EXPECT_EQ(field->Default3StarsSeconds, 45);
  EXPECT_FALSE(field->Valid);

  LevelLayout layout;
  // The writer gets the stored coordinates, not the recentred ones from the board above, because
  // the bytes must match the file exactly.
  layout.floors = {{{0, 0}, {1, 0}, {2, 0}}};
  layout.typeCount = 1;
  layout.gameTime = 60;
  EXPECT_EQ(LevelLayoutFile::Write(layout), kGolden);
}

TEST(LevelLayoutFile, UnusualButWellFormedFiles) {
  auto extra = kGolden;
  // Bytes after the settings are ignored, so a longer file still loads with the same tiles.
  extra.insert(extra.end(), {1, 2, 3, 4, 5});
  auto field = Read(extra);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->CellCount(), 3u);

  // Floor counts 0 and 2: an empty bottom floor, two tiles above.
  field = Read(Bytes().I(2).I(0).I(2).F(0).F(0).F(1).F(0).Tail().data);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->FloorCount(), 2u);
  // The empty floor keeps its index. Dropping it would move the two tiles down to floor 0.
  EXPECT_EQ(field->GetFloor(0).CellCount(), 0u);
  EXPECT_EQ(field->GetFloor(1).CellCount(), 2u);

  // A negative tile count is an empty floor too.
  field = Read(Bytes().I(2).I(-3).I(1).F(5).F(5).Tail().data);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->GetFloor(0).CellCount(), 0u);
  EXPECT_EQ(field->GetFloor(1).CellCount(), 1u);
}

TEST(LevelLayoutFile, DamagedFilesGiveNoBoard) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // 20 bytes end after the x of the second tile: 8 bytes of counts, one whole pair and half of the
  // next.
  std::vector<uint8_t> cutInPairs(kGolden.begin(), kGolden.begin() + 20);
  // Leaves two bytes of the reserved integer, so even a field whose value is not needed must be
  // complete.
  std::vector<uint8_t> cutInTail(kGolden.begin(), kGolden.end() - 2);
  Bytes tooManyTiles;
  tooManyTiles.I(1).I(LayoutLimits::kMaxTiles + 1);
  // The inclusive bound writes kMaxTiles + 1 pairs, matching the count above. The data is
  // therefore complete and the limit alone is the reason to refuse it.
  for (int i = 0; i <= LayoutLimits::kMaxTiles; ++i) tooManyTiles.F(0).F(0);
  tooManyTiles.Tail();
  // The count cases must fail without trusting the number: 0x10000000 tiles of 8 bytes come to
  // 2^31 bytes, which no longer fits a signed 32-bit size. The coordinate cases put the bad value
  // in the second tile and keep its neighbours valid, so a check of the first tile alone would
  // miss it.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"three bytes", {1, 0, 0}},
      {"no floors", Bytes().I(0).Tail().data},
      {"negative floor count", Bytes().I(-1).Tail().data},
      {"too many floors", Bytes().I(LayoutLimits::kMaxFloors + 1).data},
      {"floor count beyond the data", Bytes().I(10).I(1).F(0).F(0).Tail().data},
      {"tile count beyond the data", Bytes().I(1).I(0x10000000).F(0).F(0).Tail().data},
      {"cut inside the tile pairs", cutInPairs},
      {"cut inside the settings", cutInTail},
      {"too many tiles", tooManyTiles.data},
      {"NaN coordinate", Bytes().I(1).I(3).F(0).F(0).F(nan).F(0).F(2).F(0).Tail().data},
      {"infinite coordinate", Bytes().I(1).I(3).F(0).F(0).F(1).F(-inf).F(2).F(0).Tail().data},
      {"far coordinate", Bytes().I(1).I(3).F(0).F(0).F(1e7f).F(0).F(2).F(0).Tail().data},
      {"zero picture types", Bytes().I(1).I(3).F(0).F(0).F(1).F(0).F(2).F(0).Tail(0).data},
      {"negative picture types", Bytes().I(1).I(3).F(0).F(0).F(1).F(0).F(2).F(0).Tail(-7).data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps an error logged by one case from satisfying the check of
    // the next.
    LogCapture log;
    EXPECT_EQ(Read(c.bytes), nullptr);
    EXPECT_TRUE(log.AnyAt(DDebug::LogLevel::Error));
  }
}

TEST(LoadBinaryFieldGenerator, WithoutReaderLogsAndGivesNothing) {
  LogCapture log;
  // Initialize is left out on purpose, so the generator has no reader when asked for a board.
  LoadBinaryFieldGenerator generator;
  EXPECT_EQ(generator.GenerateField(), nullptr);
  EXPECT_TRUE(log.Has(DDebug::LogLevel::Error, "LoadBinaryFieldGenerator Error: BinaryReader is NULL!"));
}

TEST(LoadFileFieldGenerator, TwoStarTimeFromTheLevelRecord) {
  // Places that floats do not hold exactly: recentring this board a second time shifts it by a
  // rounding step, so a loader that recentred again would show.
  const std::vector<uint8_t> bytes = Bytes().I(1).I(2).F(0.1f).F(0.3f).F(0.7f).F(1.1f).Tail().data;
  auto once = Read(bytes);
  ASSERT_NE(once, nullptr);
  auto twice = Read(bytes);
  // Read has already centred this board, so this is the second recentring.
  ASSERT_TRUE(twice->RecalculateToTheCenter());
  // Guards the test itself: if a second recentring changed nothing for these numbers, the place
  // comparison in the loop below would prove nothing.
  ASSERT_NE(twice->GetFloor(0).GetCell(0).place, once->GetFloor(0).GetCell(0).place)
      << "the board would move";

  fs::path folder = TestFolder("seconds");
  ASSERT_TRUE(LevelLayoutFile::WriteFileAtomically(folder / "5.fm", bytes));
  // Captures the folder by reference, so the folder must outlive each generator that uses the
  // lambda.
  auto path = [&](int32_t id) { return folder / (std::to_string(id) + ".fm"); };
  // A positive time from the level record replaces the one in the file: 100 gives 100 and 75. Zero
  // or a negative value falls back to the file's 60, which gives 45.
  const struct { int32_t seconds2, two, three; } cases[] = {{100, 100, 75}, {0, 60, 45}, {-3, 60, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds2);
    LoadFileFieldGenerator generator(5, c.seconds2, path);
    auto field = generator.GenerateField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Default2StarsSeconds, c.two);
    EXPECT_EQ(field->Default3StarsSeconds, c.three);
    for (size_t i = 0; i < 2; ++i)  // not moved twice
      EXPECT_EQ(field->GetFloor(0).GetCell(i).place, once->GetFloor(0).GetCell(i).place) << i;
  }
}

TEST(LoadFileFieldGenerator, BadIdAndMissingFileAreLogged) {
  fs::path folder = TestFolder("missing");
  auto path = [&](int32_t id) { return folder / (std::to_string(id) + ".fm"); };
  {
    LogCapture log;
    // A negative id is refused with its own message, even though the lambda could build a path for
    // it.
    LoadFileFieldGenerator generator(-1, 0, path);
    EXPECT_EQ(generator.GenerateField(), nullptr);
    EXPECT_TRUE(log.Has(DDebug::LogLevel::Error, "LoadFileFieldGenerator Error: _level < 0 (-1)!"));
  }
  {
    LogCapture log;
    LoadFileFieldGenerator generator(7, 0, path);
    EXPECT_EQ(generator.GenerateField(), nullptr);
    // A missing file is logged as a warning, not an error, yet the result is still null. The
    // message carries the full path that the lambda returned.
    EXPECT_TRUE(log.Has(DDebug::LogLevel::Warning,
                        "LoadFileFieldGenerator Error: File not found by path = \"" +
                            (folder / "7.fm").string() + "\"! Will try to copy from streaming..."));
  }
}

TEST(LoadFileFieldGenerator, ReadOnlyFileIsMadeWritableAndRead) {
  fs::path folder = TestFolder("readonly");
  fs::path file = folder / "3.fm";
  ASSERT_TRUE(LevelLayoutFile::WriteFileAtomically(file, kGolden));
  // Replacing the whole permission set removes the owner's write bit, which makes the file
  // read-only.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
  LogCapture log;
  // The lambda ignores the id, so the 3 in the expected warning comes from the generator's
  // argument or the file name, not from a path built here.
  LoadFileFieldGenerator generator(3, 0, [&](int32_t) { return file; });
  auto field = generator.GenerateField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->CellCount(), 3u);
  EXPECT_TRUE(log.Has(DDebug::LogLevel::Warning,
                      "LoadFileFieldGenerator Error: File \"3\" is not FileAttributes.Normal!"));
  // The load changes the file on disk: the owner's write bit is still set afterwards.
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
}

}  // namespace
