/*
 * Keeps one file up to date from a worker, with at most one image being written and one waiting.
 * Write puts the image in a shared State and starts a drain unless one is running; Drain then
 * writes until nothing waits. Flush sleeps on the condition variable that the ending drain
 * signals, and the destructor calls it without a time limit.
 */
#include "foundation/data/files/LatestFileWriter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "engine/core/ThreadPool.h"
#include "foundation/data/files/Serializer.h"

// The mutex guards waiting, writing, lastOk and written; path is const and needs no lock.
struct LatestFileWriter::State {
  explicit State(std::string p) : path(std::move(p)) {}
  const std::string path;
  mutable std::mutex mutex;
  mutable std::condition_variable idle;
  std::optional<std::vector<uint8_t>> waiting;
  bool writing = false;  // a drain runs (on a worker or the caller's thread)
  bool lastOk = true;
  int written = 0;
};

LatestFileWriter::LatestFileWriter(std::string path, engine::ThreadPool* pool)
    : _state(std::make_shared<State>(std::move(path))), _pool(pool) {}

LatestFileWriter::~LatestFileWriter() { Flush(); }

const std::string& LatestFileWriter::Path() const { return _state->path; }

// Holds the State by shared pointer, so the mutex outlives a writer destroyed as soon as Flush
// wakes.
void LatestFileWriter::Drain(const std::shared_ptr<State>& state) {
  for (;;) {
    std::vector<uint8_t> bytes;
    {
      std::lock_guard lock(state->mutex);
      if (!state->waiting) {
        // Cleared under the same lock that found nothing waiting; otherwise a Write in between
        // could leave an image that no drain takes.
        state->writing = false;
        state->idle.notify_all();
        return;
      }
      bytes = std::move(*state->waiting);
      state->waiting.reset();
    }
    // Written without the lock, so that Write never waits for the disk here.
    const bool ok = static_cast<bool>(DataFiles::detail::WriteRecordFile(state->path, bytes));
    std::lock_guard lock(state->mutex);
    state->lastOk = ok;
    if (ok) ++state->written;
  }
}

bool LatestFileWriter::Write(std::vector<uint8_t> bytes) {
  {
    std::lock_guard lock(_state->mutex);
    // With A being written and B waiting, C replaces B: two files are written, A and C.
    _state->waiting = std::move(bytes);
    if (_state->writing) return true;  // the running drain takes this image next
    _state->writing = true;
  }
  if (_pool) {
    engine::Task task = _pool->Run([state = _state] { Drain(state); });
    // A pool that has shut down ran nothing: write here instead.
    if (!(task.IsDone() && task.IsFaulted())) return true;
  }
  // The writing flag is still set from above, so a concurrent Write leaves its image to this
  // drain.
  Drain(_state);
  return LastWriteOk();
}

// A timeout of 0 tests the state once and returns without sleeping.
bool LatestFileWriter::Flush(double timeoutSeconds) const {
  std::unique_lock lock(_state->mutex);
  auto done = [&] { return !_state->writing && !_state->waiting; };
  if (timeoutSeconds < 0) {
    _state->idle.wait(lock, done);
    return true;
  }
  return _state->idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), done);
}

bool LatestFileWriter::LastWriteOk() const {
  std::lock_guard lock(_state->mutex);
  return _state->lastOk;
}

int LatestFileWriter::WrittenCount() const {
  std::lock_guard lock(_state->mutex);
  return _state->written;
}
