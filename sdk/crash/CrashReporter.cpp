/*
 * Two sinks for handled exceptions: one appends a JSON line per report to a capped file, the other
 * collects reports in a vector. Each guards its state with its own mutex. The file sink keeps no
 * handle between reports: it opens, appends and closes each time.
 */
#include "sdk/crash/CrashReporter.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/DateTime.h"
#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"

namespace sdk {

FileCrashReporter::FileCrashReporter(std::string filePath, size_t maxFileBytes)
    : _path(std::move(filePath)), _maxFileBytes(maxFileBytes) {}

std::string FileCrashReporter::DefaultPath() {
  return engine::FileIO::Join(engine::DataPaths::PersistentDataPath(), FileName);
}

void FileCrashReporter::RecordException(std::string_view type, std::string_view message) {
  nlohmann::json line = {{"time", engine::DateTime::UtcNow().ToString()},
                         {"type", std::string(type)},
                         {"message", std::string(message)}};
  // Replace invalid UTF-8 rather than throw: the message may carry remote text.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  // The line is built before locking. The size check and the append share the lock, so two threads
  // cannot both pass the check and together overrun the cap.
  std::lock_guard lock(_mutex);
  const auto size = engine::FileIO::FileSize(_path);
  // The new line counts too: with a cap of 100 and 90 bytes on disk, 10 more fit and 11 are
  // dropped.
  if (size && *size + text.size() > _maxFileBytes) return;
  (void)engine::FileIO::CreateDirectories(engine::FileIO::ParentOf(_path));
  // An append log: a torn last line after a crash is acceptable and easy to skip when read.
  if (FILE* f = std::fopen(_path.c_str(), "ab")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

void RecordingCrashReporter::RecordException(std::string_view type, std::string_view message) {
  std::lock_guard lock(_mutex);
  _reports.push_back({std::string(type), std::string(message)});
}

std::vector<RecordingCrashReporter::Report> RecordingCrashReporter::Reports() const {
  std::lock_guard lock(_mutex);
  return _reports;
}

size_t RecordingCrashReporter::Count() const {
  std::lock_guard lock(_mutex);
  return _reports.size();
}

void RecordingCrashReporter::Clear() {
  std::lock_guard lock(_mutex);
  _reports.clear();
}

}  // namespace sdk
