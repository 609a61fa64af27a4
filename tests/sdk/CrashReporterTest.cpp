/*
 * Writes reports through FileCrashReporter and reads the file back, checking the line format and
 * then the size cap. Both tests delete their file before building the reporter, because leftovers
 * from an earlier run would change the line count or the size.
 */
#include "sdk/crash/CrashReporter.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/files/FileIO.h"

namespace {

std::string TestPath(const char* name) {
  const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR");
  return engine::FileIO::Join(dir ? dir : "/tmp", name);
}

TEST(FileCrashReporter, AppendsOneJsonLinePerReport) {
  const std::string path = TestPath("crash_test/reports.jsonl");
  (void)engine::FileIO::Delete(path);
  sdk::FileCrashReporter reporter(path);
  reporter.RecordException("RemoteConfigInvalidException", "Invalid price_delta, return to default");
  // The byte 0xff never occurs in valid UTF-8 and a raw newline would split the record, so parsing
  // each line below shows both were dealt with.
  reporter.RecordException("Other", std::string("bad \xff utf-8 \"quoted\"\n"));
  std::string text;
  ASSERT_TRUE(engine::FileIO::ReadAllText(path, text));
  std::istringstream lines(text);
  std::vector<nlohmann::json> docs;
  for (std::string line; std::getline(lines, line);) docs.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0]["type"], "RemoteConfigInvalidException");
  EXPECT_EQ(docs[0]["message"], "Invalid price_delta, return to default");
  EXPECT_FALSE(docs[0]["time"].get<std::string>().empty());
  EXPECT_NE(docs[1]["message"].get<std::string>().find("\"quoted\""), std::string::npos);
}

TEST(FileCrashReporter, StopsWritingAtTheSizeCap) {
  const std::string path = TestPath("crash_test/capped.jsonl");
  (void)engine::FileIO::Delete(path);
  sdk::FileCrashReporter reporter(path, 300);
  // Fifty messages of 16 or 17 characters come to 840 bytes before any JSON around them, so the
  // 300-byte cap must be reached.
  for (int i = 0; i < 50; ++i) reporter.RecordException("T", "message number " + std::to_string(i));
  const auto size = engine::FileIO::FileSize(path);
  ASSERT_TRUE(size.has_value());
  EXPECT_LE(*size, 300u);
  EXPECT_GT(*size, 0u);
}

}  // namespace
