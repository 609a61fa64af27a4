/*
 * Works out the persistent and resources folders afresh on each request. An override set in code
 * or by ApplyCommandLine comes first, then the game's own environment variable, then a default.
 * One mutex guards both overrides, and the paths are returned as copies, so callers hold no
 * reference to shared text.
 */
#include "engine/files/DataPaths.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace engine {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex m;
  return m;
}
std::string& PersistentOverride() {
  static std::string s;
  return s;
}
std::string& StreamingOverride() {
  static std::string s;
  return s;
}

std::string FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Stops at one character so that the root folder "/" is kept.
std::string StripTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string DataPaths::PersistentDataPath() {
  {
    std::lock_guard lock(OverrideMutex());
    if (!PersistentOverride().empty()) return PersistentOverride();
  }
  if (std::string dir = FromEnv("ZENDALO_DATA_DIR"); !dir.empty()) return StripTrailingSlash(dir);
  std::string base = FromEnv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (base.empty() || base.front() != '/') {
    std::string home = FromEnv("HOME");
    // HOME=/home/u/ gives /home/u/.local/share, to which the game folder is added below; without
    // HOME the base is /tmp/.local/share.
    base = (home.empty() ? std::string("/tmp") : StripTrailingSlash(home)) + "/.local/share";
  }
  return StripTrailingSlash(base) + "/" + GameFolderName;
}

std::string DataPaths::StreamingAssetsPath() {
  {
    std::lock_guard lock(OverrideMutex());
    if (!StreamingOverride().empty()) return StreamingOverride();
  }
  if (std::string dir = FromEnv("ZENDALO_RESOURCES_DIR"); !dir.empty()) return StripTrailingSlash(dir);
#ifdef ZENDALO_RESOURCES_DIR
  return StripTrailingSlash(ZENDALO_RESOURCES_DIR);
#else
  // Relative, so it resolves against the working directory of the process.
  return "resources";
#endif
}

void DataPaths::SetPersistentDataPathOverride(std::string folder) {
  std::lock_guard lock(OverrideMutex());
  // Stored already stripped, so the getter can return it as it stands; empty means no override.
  PersistentOverride() = folder.empty() ? std::string() : StripTrailingSlash(std::move(folder));
}

void DataPaths::SetStreamingAssetsPathOverride(std::string folder) {
  std::lock_guard lock(OverrideMutex());
  StreamingOverride() = folder.empty() ? std::string() : StripTrailingSlash(std::move(folder));
}

void DataPaths::ApplyCommandLine(int argc, char** argv) {
  constexpr std::string_view flag = "--data-dir=";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    // A flag with nothing after it is skipped and leaves any earlier override in place; of several
    // with a value, the last wins.
    if (arg.substr(0, flag.size()) == flag && arg.size() > flag.size()) {
      SetPersistentDataPathOverride(std::string(arg.substr(flag.size())));
    }
  }
}

}  // namespace engine
