#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/logging/DDebug.h"

namespace {

// Workers log while the main thread changes the level: every line arrives whole, none is lost
// while the level is on, and nothing is written once it is off.
TEST(DDebugThreads, WorkersLogWhileTheLevelChanges) {
  std::vector<std::string> lines;  // guarded by the logger's own lock around the sink
  DDebug::SetSink(
      [&](DDebug::LogLevel, std::string_view, std::string_view text) { lines.emplace_back(text); });
  DDebug::SetLogLevelType(DDebug::LogLevel::Warning);

  constexpr int kThreads = 4;
  constexpr int kLines = 500;
  std::atomic<int> ready{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([t, &ready] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kLines; ++i) {
        DDebug::LogWarning([&] { return "[Worker] " + std::to_string(t) + " line " + std::to_string(i); });
        DDebug::Log("debug lines are off");
        DDebug::LogErrorFormat("{0}/{1}", t, i);
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    DDebug::SetLogLevelType(i % 2 ? DDebug::LogLevel::Error : DDebug::LogLevel::Warning);
  }
  DDebug::SetLogLevelType(DDebug::LogLevel::Warning);
  for (std::thread& worker : workers) worker.join();

  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  DDebug::LogError("after");
  DDebug::SetSink(nullptr);

  int warnings = 0, errors = 0;
  for (const std::string& line : lines) {
    ASSERT_NE(line, "debug lines are off");
    ASSERT_NE(line, "after");
    if (line.rfind("[Worker] ", 0) == 0) ++warnings;
    if (line.rfind("[Zendalo] ", 0) == 0) ++errors;
  }
  EXPECT_EQ(errors, kThreads * kLines);  // the level never went above Error
  EXPECT_LE(warnings, kThreads * kLines);
  EXPECT_EQ(static_cast<int>(lines.size()), warnings + errors);
}

}  // namespace
