#pragma once
// Whole-file reads and writes for the game's data files. Every write goes to "<path>.tmp", is
// flushed to disk, renamed over the old file and the folder is flushed, so a crash at any moment
// leaves either the old or the new file under the name, never a mix or nothing. Failures come
// back as results; nothing here throws.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct IoResult {
  bool ok = true;
  std::string error;  // what failed, with the system's reason
  // The new bytes were complete on disk when the rename (the old file is still under the name)
  // or the folder flush (the new one is, but may not outlive a power cut) failed.
  bool atReplace = false;

  static IoResult Ok() { return {}; }
  static IoResult Fail(std::string message, bool atReplace = false) {
    return {false, std::move(message), atReplace};
  }
  explicit operator bool() const { return ok; }
};

class FileIO {
 public:
  // Data files are small; anything larger than this is not one of ours.
  static constexpr size_t DefaultMaxReadBytes = 64u * 1024u * 1024u;

  static bool Exists(const std::string& path);
  static bool IsFile(const std::string& path);
  static bool IsFolder(const std::string& path);
  static std::optional<uint64_t> FileSize(const std::string& path);

  static IoResult ReadAllBytes(const std::string& path, std::vector<uint8_t>& out,
                               size_t maxBytes = DefaultMaxReadBytes);
  static IoResult ReadAllText(const std::string& path, std::string& out,
                              size_t maxBytes = DefaultMaxReadBytes);

  // Atomic replace (see above). The temporary name is TempPathFor(path); two writes of the same
  // path must not overlap, as they share it.
  // OwnerOnly files (credentials) are readable and writable by this user alone, from the moment
  // the temporary file exists.
  enum class Access { Shared, OwnerOnly };
  static IoResult WriteAllBytesAtomic(const std::string& path, std::span<const uint8_t> bytes,
                                      Access access = Access::Shared);
  static IoResult WriteAllTextAtomic(const std::string& path, std::string_view text,
                                     Access access = Access::Shared);
  // Copies through a temporary name beside the target; the target changes only on success.
  static IoResult CopyFileAtomic(const std::string& from, const std::string& to,
                                 size_t maxBytes = DefaultMaxReadBytes);

  static IoResult FlushFolder(const std::string& folder);
  // Creates the folder and its missing parents; an existing folder is fine.
  static IoResult CreateDirectories(const std::string& folder);
  // Deletes a file; a missing file is fine.
  static IoResult Delete(const std::string& path);
  // Names (not paths) of the regular files in folder whose names end with suffix, sorted.
  static std::vector<std::string> ListFiles(const std::string& folder, std::string_view suffix = {});

  static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }
  // One separator between the parts.
  static std::string Join(std::string_view a, std::string_view b);
  static std::string ParentOf(const std::string& path);

  // Test hook: called before each step of a write; a non-zero errno makes that step fail as if
  // the system had answered it. Steps: "open", "write", "sync", "rename", "sync-folder".
  using FaultHook = std::function<int(std::string_view step, const std::string& path)>;
  static void SetFaultHook(FaultHook hook);
};

// Text from servers or remote configuration (icon keys, theme and language names, design ids)
// becomes a file name only when it is one plain path component.
class PathComponent {
 public:
  static constexpr size_t MaxLength = 120;
  // Letters, digits, '_', '-', '.'; not empty, not "." or "..", at most MaxLength characters.
  static bool IsSafe(std::string_view name);
};

}  // namespace engine
