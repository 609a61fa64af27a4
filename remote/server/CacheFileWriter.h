#pragma once
// Writes the cache files of server records from any thread, newest first: every write of a path
// takes a ticket on the main thread when its bytes are made, and a write whose ticket is older
// than one already on disk is skipped, so a slow background write can never replace a newer
// copy. Writes of one path never overlap (they share the temporary name).
#include <cstdint>
#include <span>
#include <string>

#include "engine/files/FileIO.h"

namespace Server {

class CacheFileWriter {
 public:
  // A ticket for the next write of path (take it when the bytes are made).
  static uint64_t Issue(const std::string& path);
  // Writes unless a newer ticket of the path has been written already (then Ok, nothing done).
  static engine::IoResult Write(const std::string& path, uint64_t ticket, std::span<const uint8_t> bytes);
};

}  // namespace Server
