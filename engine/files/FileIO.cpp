/*
 * Reads whole files under a byte cap and replaces files by filling a temporary beside the target,
 * flushing it and renaming it. The text and copy calls are thin layers over the two byte calls, so
 * the cap and the order of steps are each kept in one place. System errors become an IoResult that
 * names the step, the path and the reason. A process-wide fault hook, guarded by a mutex, is asked
 * before the open, write, sync, rename and folder-flush steps and can supply an errno instead of
 * the real call.
 */
#include "engine/files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace engine {
namespace fs = std::filesystem;
namespace {

// Built on first use, so a hook can be set during static initialisation without depending on the
// order of source files.
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
FileIO::FaultHook& Hook() {
  static FileIO::FaultHook hook;
  return hook;
}

// Returns the injected errno for this step, 0 when none.
int Injected(std::string_view step, const std::string& path) {
  // The lock is held while the hook runs and the mutex is not recursive, so a hook must not call
  // SetFaultHook or start a FileIO write itself.
  std::lock_guard lock(HookMutex());
  return Hook() ? Hook()(step, path) : 0;
}

std::string Reason(int err) {
  return std::strerror(err);
}

// The errno value comes in as an argument, so it is read before the string building here can
// change it.
IoResult Failed(std::string_view what, const std::string& path, int err) {
  return IoResult::Fail(std::string(what) + " " + path + ": " + Reason(err));
}

// Owns one descriptor. Copying is deleted because two owners would close the same number twice,
// perhaps after the system had reused it.
class Fd {
 public:
  explicit Fd(int fd) : _fd(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return _fd; }
  // Returns the result of close for callers that must report it. Resetting to -1 makes a second
  // call, such as the destructor's, do nothing and return 0.
  int Close() {
    int rc = 0;
    if (_fd >= 0) rc = ::close(_fd);
    _fd = -1;
    return rc;
  }

 private:
  int _fd;
};

}  // namespace

void FileIO::SetFaultHook(FaultHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

// stat follows symbolic links, so a dangling link counts as absent. Other stat failures, such as a
// parent folder that may not be searched, also give false.
bool FileIO::Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool FileIO::IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileIO::IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty file gives 0, while a folder, a missing path or a failed stat gives no value.
std::optional<uint64_t> FileIO::FileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

// For a file of 10 bytes and a large cap, the buffer starts at 10 and the first read fills it. It
// then grows to 4096, the next read returns 0 and the final resize cuts it back to 10.
IoResult FileIO::ReadAllBytes(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  if (path.empty()) return IoResult::Fail("read: empty path");
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return Failed("open", path, errno);
  struct stat st {};
  // Asking the open descriptor rather than the path makes the type and size belong to the file
  // being read, even if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &st) != 0) return Failed("stat", path, errno);
  if (!S_ISREG(st.st_mode)) return IoResult::Fail("read " + path + ": not a file");
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    return IoResult::Fail("read " + path + ": file of " + std::to_string(st.st_size) +
                          " bytes is larger than " + std::to_string(maxBytes));
  }
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  // The size is only a hint: read until the end, within the cap.
  while (true) {
    if (done == out.size()) {
      // The buffer is full at the cap, so a single spare byte tells a file of exactly maxBytes
      // from one that is longer.
      if (out.size() >= maxBytes) {
        uint8_t probe;
        ssize_t n = ::read(fd.Get(), &probe, 1);
        if (n > 0) return IoResult::Fail("read " + path + ": file grew past " + std::to_string(maxBytes));
        break;
      }
      // Doubling alone could not grow an empty buffer, so the floor of 4096 serves files that
      // report size 0 yet have content.
      out.resize(std::min(maxBytes, std::max<size_t>(out.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd.Get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, since later calls may overwrite errno.
      int err = errno;
      out.clear();
      return Failed("read", path, err);
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return IoResult::Ok();
}

// The bytes are taken as they are, with no decoding or newline conversion. The old content of out
// is replaced on failure too.
IoResult FileIO::ReadAllText(const std::string& path, std::string& out, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  IoResult r = ReadAllBytes(path, bytes, maxBytes);
  out.assign(bytes.begin(), bytes.end());
  return r;
}

// Once the temporary is open, failures up to and including the rename go through the fail lambda,
// which removes it. A failed folder flush comes after the rename, when the temporary name is
// already gone.
IoResult FileIO::WriteAllBytesAtomic(const std::string& path, std::span<const uint8_t> bytes, Access access) {
  if (path.empty()) return IoResult::Fail("write: empty path");
  const std::string temp = TempPathFor(path);
  auto fail = [&](std::string_view what, const std::string& p, int err) {
    ::unlink(temp.c_str());  // never leave a half-written temporary behind
    return Failed(what, p, err);
  };

  const bool ownerOnly = access == Access::OwnerOnly;
  // A temporary left by an earlier run keeps its own mode when truncated: start a new one.
  if (ownerOnly) ::unlink(temp.c_str());
  int err = Injected("open", temp);
  // O_EXCL refuses a name that reappeared after the unlink above, so mode 0600 applies to a newly
  // created file. An injected error skips the real open and takes the same path as a failed one.
  Fd fd(err ? -1
            : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (ownerOnly ? O_EXCL : 0),
                     ownerOnly ? 0600 : 0644));
  if (fd.Get() < 0) {
    if (!err) err = errno;
    // A failed open created nothing we own, unless the name was already there; leave it.
    return Failed("open", temp, err);
  }

  size_t done = 0;
  // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call starts at offset
  // 4 with 6 left. Empty input skips the loop and produces an empty file.
  while (done < bytes.size()) {
    if ((err = Injected("write", temp)) != 0) return fail("write", temp, err);
    ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", temp, errno);
    }
    done += static_cast<size_t>(n);
  }
  // A failed flush means the bytes may never reach the disk: the save has failed.
  err = Injected("sync", temp);
  if (err || ::fsync(fd.Get()) != 0) return fail("flush", temp, err ? err : errno);
  // Closed by hand because the destructor would drop the result, and some file systems report a
  // late write error here.
  if (fd.Close() != 0) return fail("close", temp, errno);

  err = Injected("rename", path);
  if (err || ::rename(temp.c_str(), path.c_str()) != 0) {
    IoResult r = fail("rename", path, err ? err : errno);
    r.atReplace = true;
    return r;
  }
  IoResult flushed = FlushFolder(ParentOf(path));
  // A failure here leaves the new file under the name, so the caller must be able to tell it from
  // a failed write.
  flushed.atReplace = !flushed.ok;
  return flushed;
}

IoResult FileIO::WriteAllTextAtomic(const std::string& path, std::string_view text, Access access) {
  return WriteAllBytesAtomic(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             access);
}

// Holds the whole file in memory. A failed read returns before the target is touched, and the copy
// is made with Shared access rather than the source's mode.
IoResult FileIO::CopyFileAtomic(const std::string& from, const std::string& to, size_t maxBytes) {
  std::vector<uint8_t> bytes;
  if (IoResult r = ReadAllBytes(from, bytes, maxBytes); !r) return r;
  return WriteAllBytesAtomic(to, bytes);
}

IoResult FileIO::FlushFolder(const std::string& folder) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  int err = Injected("sync-folder", dir);
  if (err) return Failed("flush folder", dir, err);
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) return Failed("open folder", dir, errno);
  if (::fsync(fd.Get()) != 0) {
    // Some file systems cannot flush a folder; that is no failure of ours.
    if (errno != EINVAL && errno != ENOTSUP) return Failed("flush folder", dir, errno);
  }
  return IoResult::Ok();
}

IoResult FileIO::CreateDirectories(const std::string& folder) {
  if (folder.empty()) return IoResult::Fail("create folder: empty path");
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return IoResult::Fail("create folder " + folder + ": " + ec.message());
  if (!IsFolder(folder)) return IoResult::Fail("create folder " + folder + ": a file has that name");
  return IoResult::Ok();
}

IoResult FileIO::Delete(const std::string& path) {
  if (path.empty()) return IoResult::Fail("delete: empty path");
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Failed("delete", path, errno);
  return IoResult::Ok();
}

// A missing or unreadable folder gives an empty list, the same as a folder with no match.
std::vector<std::string> FileIO::ListFiles(const std::string& folder, std::string_view suffix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate error code lets an entry whose type cannot be read be skipped without ending the
    // outer loop.
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    std::string name = it->path().filename().string();
    // The size test keeps the subtraction from wrapping below zero for names shorter than the
    // suffix. An empty suffix matches any name.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      names.push_back(std::move(name));
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "data//" and "/a.txt" give "data/a.txt". If either part is empty, the other comes back
// unchanged.
std::string FileIO::Join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  out += '/';
  out += b;
  return out;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", so the result can be opened as a
// folder in each case.
std::string FileIO::ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Characters are compared as plain ASCII ranges, so the locale has no effect and bytes of accented
// UTF-8 letters are refused. With '/' refused too, a name cannot reach into another folder.
bool PathComponent::IsSafe(std::string_view name) {
  if (name.empty() || name.size() > MaxLength || name == "." || name == "..") return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

}  // namespace engine
