#pragma once
// Writes one data file's newest image on a worker, so that the main thread only makes the bytes
// (a flushed write can stall for many milliseconds on a busy disk). An image handed over while an
// earlier one is still being written replaces the one waiting behind it: the file ends with the
// latest image, never with an older one after a newer, and writes of the file never overlap.
// Without a pool (or once the pool has shut down) the image is written at once on the caller's
// thread. Failed writes are logged; the next image tries again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ThreadPool;
}

class LatestFileWriter {
 public:
  LatestFileWriter(std::string path, engine::ThreadPool* pool);
  // Waits until the image in flight and the one waiting are on the disk.
  ~LatestFileWriter();
  LatestFileWriter(const LatestFileWriter&) = delete;
  LatestFileWriter& operator=(const LatestFileWriter&) = delete;

  // Hands over the file's new image. Written at once: whether it reached the disk; queued: true.
  bool Write(std::vector<uint8_t> bytes);
  // Blocks until no image waits or is being written; false when the timeout (negative: none) ran out.
  bool Flush(double timeoutSeconds = -1.0) const;
  // Whether the last write that ended reached the disk (true before any).
  bool LastWriteOk() const;
  // Images written to the disk so far (replaced images are never written).
  int WrittenCount() const;
  const std::string& Path() const;

 private:
  struct State;
  static void Drain(const std::shared_ptr<State>& state);
  std::shared_ptr<State> _state;
  engine::ThreadPool* _pool;
};
