#pragma once
// The crash reporter's sink for handled exceptions. The game reports what it recovered from
// (bad remote values, broken files) so that the numbers reach the developers even when the
// player never notices. Desktop: JSON lines appended to a file in the data folder.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

class ICrashReporter {
 public:
  virtual ~ICrashReporter() = default;
  // type: the exception's class name; message: its text. Safe from any thread.
  virtual void RecordException(std::string_view type, std::string_view message) = 0;
};

// Appends {"time":..,"type":..,"message":..} lines to one file; the file is capped so a report
// storm cannot fill the disk (later reports are dropped once it is full).
class FileCrashReporter final : public ICrashReporter {
 public:
  static constexpr const char* FileName = "crash_reports.jsonl";
  static constexpr size_t DefaultMaxFileBytes = 4u * 1024u * 1024u;

  explicit FileCrashReporter(std::string filePath, size_t maxFileBytes = DefaultMaxFileBytes);
  // The file in the persistent data folder.
  static std::string DefaultPath();

  void RecordException(std::string_view type, std::string_view message) override;
  const std::string& FilePath() const { return _path; }

 private:
  std::mutex _mutex;
  std::string _path;
  size_t _maxFileBytes;
};

// Keeps every report in memory, for tests.
class RecordingCrashReporter final : public ICrashReporter {
 public:
  struct Report {
    std::string type;
    std::string message;
  };
  void RecordException(std::string_view type, std::string_view message) override;
  std::vector<Report> Reports() const;
  size_t Count() const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<Report> _reports;
};

}  // namespace sdk
