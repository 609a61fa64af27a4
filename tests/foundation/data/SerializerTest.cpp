/*
 * Writes records, reads them back and damages files on purpose to pin down what the reader and
 * writer promise. Serialize and Deserialize are tested through files in a TempFolder, Encode and
 * Decode on bytes in memory. A read that fails in Deserialize must hand back the caller's default,
 * and a LogCapture shows whether an error line was logged. Failed writes are forced through the
 * fault hook of FileIO, one step at a time.
 */
#include "foundation/data/files/Serializer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "foundation/logging/DDebug.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {
// A record of plain numbers: cereal reads such arrays as one block.
struct Numbers {
  std::vector<int32_t> Values;
  template <class A>
  void serialize(A& ar) {
    ar(Values);
  }
};
}  // namespace

// A specialization has to stand in a namespace that encloses the template and before its first
// use, so the unnamed namespace closes above and opens again below.
template <>
struct DataFiles::RecordType<Numbers> {
  static constexpr uint32_t Tag = DataFiles::FourCC("NUMS");
  static constexpr uint16_t Schema = 1;
};

namespace {

using SampleRecords::ChestList;
using SampleRecords::LevelProgress;
using SampleRecords::MakeBoard;

// Gives each test a folder of its own: the process id and a random number keep runs side by side
// from sharing files. The destructor removes it through an error_code, because an exception thrown
// there would end the program.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    path = root / ("serializer-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return (path / name).string(); }
};

// Collects error lines for the length of a test.
class LogCapture {
 public:
  // The sink captures this and keeps only Error lines, so an empty lines means no errors, whatever
  // else was logged. Keep one capture alive at a time: a new one replaces the sink, and the
  // destructor clears it instead of putting the earlier one back.
  LogCapture() {
    _old = DDebug::LogLevelType();
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view, std::string_view text) {
      if (level == DDebug::LogLevel::Error) lines.emplace_back(text);
    });
  }
  ~LogCapture() {
    // Goes first, since the sink writes into lines, which is about to be destroyed.
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_old);
  }
  bool Has(std::string_view piece) const {
    for (const auto& l : lines) {
      if (l.find(piece) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  DDebug::LogLevel _old;
};

void WriteRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bytes that Serialize would put in a file for this board. A failed encoding marks the calling
// test as failed but still returns.
std::vector<uint8_t> Image(const LevelProgress& p) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Serializer::Encode(p, bytes, error)) << error;
  return bytes;
}

TEST(Serializer, RecordsRoundTripThroughFiles) {
  TempFolder dir;
  LogCapture log;
  const LevelProgress board = MakeBoard(200, 7);
  ASSERT_TRUE(Serializer::Serialize(dir.File("3.a"), board));
  EXPECT_EQ(Serializer::Deserialize(dir.File("3.a"), LevelProgress{}), board);
  EXPECT_FALSE(std::filesystem::exists(dir.File("3.a.tmp")));

  ChestList list;
  list.Chests = {{"wooden", 638000000000000000LL}, {"", -1}};
  list.Symbols = {"sun", "moon", ""};
  auto owned = std::make_unique<ChestList>(list);
  ASSERT_TRUE(Serializer::Serialize(dir.File("chests.info"), owned));
  auto back = Serializer::Deserialize(dir.File("chests.info"), std::unique_ptr<ChestList>());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, list);
  EXPECT_TRUE(log.lines.empty());
}

TEST(Serializer, EmptyAndFullArraysOfNumbersReadBack) {
  for (const std::vector<int32_t>& values : {std::vector<int32_t>{}, std::vector<int32_t>{3, -7, 0}}) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(Serializer::Encode(Numbers{values}, file, error)) << error;
    // Starts with an old value in it, so the empty case passes only if reading clears the target.
    Numbers back{{99}};
    ASSERT_TRUE(Serializer::Decode(std::span<const uint8_t>(file), back, error)) << error;
    EXPECT_EQ(back.Values, values);
  }
}

TEST(Serializer, AStoredEmptyObjectReadsAsNoneNotTheDefault) {
  TempFolder dir;
  // A null pointer is a valid record, so reading it succeeds; the default is for reads that fail.
  ASSERT_TRUE(Serializer::Serialize(dir.File("c"), std::unique_ptr<ChestList>()));
  auto fallback = std::make_unique<ChestList>();
  fallback->Symbols = {"default"};
  EXPECT_EQ(Serializer::Deserialize(dir.File("c"), std::move(fallback)), nullptr);
}

TEST(Serializer, MissingFileAnswersTheDefaultSilently) {
  TempFolder dir;
  LogCapture log;
  const LevelProgress fallback = MakeBoard(2, 1);
  EXPECT_EQ(Serializer::Deserialize(dir.File("none.a"), fallback), fallback);
  EXPECT_TRUE(log.lines.empty());
}

// Every way a file can be wrong answers the default and logs the read error.
TEST(Serializer, DamagedInputTableAnswersTheDefaultWithTheLogLine) {
  TempFolder dir;
  // Differs from the good board in tile count and seed (1 and 99 against 3 and 5), so a partly
  // read board cannot pass for the default.
  const LevelProgress fallback = MakeBoard(1, 99);
  const std::vector<uint8_t> good = Image(MakeBoard(3, 5));
  std::vector<uint8_t> chestImage;
  std::string error;
  ASSERT_TRUE(Serializer::Encode(std::make_unique<ChestList>(), chestImage, error));

  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"0 bytes", {}});
  for (size_t n = 1; n < good.size(); ++n) {
    cases.push_back(
        {"truncated to " + std::to_string(n), std::vector<uint8_t>(good.begin(), good.begin() + long(n))});
  }
  for (size_t i = 0; i < good.size(); ++i) {
    std::vector<uint8_t> flipped = good;
    flipped[i] ^= 0x10;
    cases.push_back({"byte " + std::to_string(i) + " flipped", flipped});
  }
  // Its envelope is intact, but the tag is CHST where a board needs LPRG.
  cases.push_back({"a chest file read as a board", chestImage});
  {
    std::vector<uint8_t> extra = good;
    extra.push_back(0);
    cases.push_back({"one byte too many", extra});
  }
  {
    std::vector<uint8_t> huge = good;
    huge[12] = huge[13] = huge[14] = huge[15] = 0xff;
    cases.push_back({"length field of 4 GB", huge});
  }
  cases.push_back({"text file", {'h', 'e', 'l', 'l', 'o', '\n'}});

  for (const Case& c : cases) {
    // Made anew for each case, so a line from an earlier case cannot satisfy the check.
    LogCapture log;
    WriteRaw(dir.File("1.a"), c.bytes);
    EXPECT_EQ(Serializer::Deserialize(dir.File("1.a"), fallback), fallback) << c.what;
    EXPECT_TRUE(log.Has("Serializer.Deserialize path:" + dir.File("1.a") + "; error:")) << c.what;
  }
}

// The checksum guards the payload; these inputs have a valid envelope around a bad payload, which
// the bounded reader itself must refuse without a large allocation.
TEST(Serializer, PayloadCountsAreBoundedByTheBytesThatRemain) {
  // Leaves room for the header, appends the payload and calls Seal last, when the bytes it covers
  // are in place. Tag and schema match LevelProgress, so Decode gets past the envelope to the
  // payload.
  auto seal = [](std::vector<uint8_t> payload) {
    std::vector<uint8_t> file(DataFiles::Envelope::HeaderSize);
    file.insert(file.end(), payload.begin(), payload.end());
    DataFiles::Envelope::Seal(file, DataFiles::RecordType<LevelProgress>::Tag, 1);
    return file;
  };
  // The payload starts with the byte-order mark, one byte for Valid and an eight-byte count, low
  // byte first. In the count bomb the fourth count byte is 4, so the count is 4 * 2^24 = 2^26,
  // with only four bytes left after it. In the last case the count is 0 and Progress, which needs
  // four bytes, finds two.
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    const char* reason;
  } cases[] = {
      // byte-order mark, Valid, then a count of 2^26 tiles (1.6 GB of them) in a handful of bytes
      {"count bomb", {1, 1, 0, 0, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}, "remaining bytes"},
      {"bool byte 2", {1, 2}, "bad bool"},
      {"byte-order mark 7", {7, 1}, "byte-order"},
      {"ends inside a number", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0}, "record ends"},
  };
  for (const Case& c : cases) {
    LevelProgress out = MakeBoard(1, 3);
    std::string error;
    EXPECT_FALSE(Serializer::Decode(std::span<const uint8_t>(seal(c.payload)), out, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(out, MakeBoard(1, 3)) << "a failed read leaves the target alone";
  }
}

TEST(Serializer, WritingIntoAMissingFolderFailsAndLeavesNothing) {
  TempFolder dir;
  LogCapture log;
  const std::string path = dir.File("no/such/folder/1.aa");
  engine::IoResult result = Serializer::Serialize(path, MakeBoard(2, 2));
  EXPECT_FALSE(result);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(log.Has("Serializer.Serialize path:" + path + "; error:"));
}

TEST(Serializer, ALongerLeftoverTemporaryLeavesNoOldBytes) {
  TempFolder dir;
  const std::string path = dir.File("5.wp");
  // Far longer than the record: if the writer opened it without cutting it to zero, old 0xAB bytes
  // would follow the new ones after the rename.
  WriteRaw(path + ".tmp", std::vector<uint8_t>(100000, 0xAB));
  ASSERT_TRUE(Serializer::Serialize(path, MakeBoard(2, 4)));
  EXPECT_EQ(std::filesystem::file_size(path), Image(MakeBoard(2, 4)).size());
  EXPECT_EQ(Serializer::Deserialize(path, LevelProgress{}), MakeBoard(2, 4));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(Serializer, WritingTwiceLeavesOneFileEqualToTheRecord) {
  TempFolder dir;
  const std::string path = dir.File("7.aa");
  ASSERT_TRUE(Serializer::Serialize(path, MakeBoard(4, 1)));
  ASSERT_TRUE(Serializer::Serialize(path, MakeBoard(4, 1)));
  EXPECT_EQ(Serializer::Deserialize(path, LevelProgress{}), MakeBoard(4, 1));
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++entries;
  EXPECT_EQ(entries, 1u);
}

// A save that fails at any step keeps the old record under the name and reports the failure.
TEST(Serializer, AFailedStepKeepsTheOldFileAndReportsFailure) {
  TempFolder dir;
  const std::string path = dir.File("9.a");
  ASSERT_TRUE(Serializer::Serialize(path, MakeBoard(3, 1)));
  // The first four steps fail before the new file has taken the name, so the old record is kept.
  // The folder sync comes after the rename: the new record is already under the name, yet the save
  // still reports failure.
  struct Case {
    const char* step;
    int err;
    const char* logLine;
    bool oldKept;
  } cases[] = {
      {"open", EACCES, "Serializer.Serialize path:", true},
      {"write", ENOSPC, "Serializer.Serialize path:", true},
      {"sync", EIO, "Serializer.Serialize path:", true},
      {"rename", EXDEV, "Serializer.Serialize 2 path:", true},
      {"sync-folder", EIO, "Serializer.Serialize 2 path:", false},
  };
  int seed = 2;
  for (const Case& c : cases) {
    LogCapture log;
    // Each case starts from the same old record, whatever the case before left under the name.
    ASSERT_TRUE(Serializer::Serialize(path, MakeBoard(3, 1)));
    // Returns the error number for the one step under test; 0 lets the others go ahead. The hook
    // refers to c, so it is removed as soon as the save returns.
    engine::FileIO::SetFaultHook(
        [&](std::string_view step, const std::string&) { return step == c.step ? c.err : 0; });
    engine::IoResult result = Serializer::Serialize(path, MakeBoard(3, seed++));
    engine::FileIO::SetFaultHook(nullptr);
    EXPECT_FALSE(result) << c.step;
    EXPECT_TRUE(log.Has(c.logLine)) << c.step;
    EXPECT_EQ(Serializer::Deserialize(path, LevelProgress{}) == MakeBoard(3, 1), c.oldKept) << c.step;
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp")) << c.step;
  }
}

}  // namespace
