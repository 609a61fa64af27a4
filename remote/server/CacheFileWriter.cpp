/*
 * Orders the writes of each path by a ticket counter kept for the life of the process. The map
 * mutex guards the map and issued, while the path's own mutex guards written and the disk write,
 * so issuing a ticket does not wait for the disk.
 */
#include "remote/server/CacheFileWriter.h"

#include <map>
#include <memory>
#include <mutex>

#include "foundation/logging/DDebug.h"

namespace Server {
namespace {
struct PathState {
  std::mutex write;  // held while the path is written
  uint64_t issued = 0;
  uint64_t written = 0;
};
std::mutex s_mapMutex;
std::map<std::string, std::shared_ptr<PathState>> s_paths;

std::shared_ptr<PathState> StateOf(const std::string& path) {
  std::lock_guard lock(s_mapMutex);
  auto& state = s_paths[path];
  if (!state) state = std::make_shared<PathState>();
  return state;
}
}  // namespace

uint64_t CacheFileWriter::Issue(const std::string& path) {
  auto state = StateOf(path);
  std::lock_guard lock(s_mapMutex);
  return ++state->issued;
}

engine::IoResult CacheFileWriter::Write(const std::string& path, uint64_t ticket, std::span<const uint8_t> bytes) {
  auto state = StateOf(path);
  std::lock_guard lock(state->write);
  // With tickets 1 and 2 issued and 2 written first, 1 is below 2 and is dropped.
  if (ticket < state->written) return engine::IoResult::Ok();  // a newer copy is on disk
  engine::IoResult result = engine::FileIO::WriteAllBytesAtomic(path, bytes);
  // A failed write leaves written as it was, so an older ticket may still be stored.
  if (result) {
    state->written = ticket;
  } else {
    DDebug::LogError([&] { return "Server cache " + path + " was not written: " + result.error; });
  }
  return result;
}

}  // namespace Server
