/*
 * Finds a built-in text by name under one folder and reads it whole, after refusing names that
 * could lead out of that folder.
 */
#include "remote/server/ResourceText.h"

#include <mutex>

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"

namespace Server {
namespace {
std::mutex s_mutex;
std::string s_folder;

bool IsPlainRelative(std::string_view name) {
  if (name.empty()) return false;
  size_t start = 0;
  // The <= lets the loop see the empty part after a trailing slash: for "a/" start becomes 2,
  // equal to the size, and the name is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    // Resource names carry blanks ("Inbuild Levels"), so allow them inside a part.
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    start = end + 1;
  }
  return true;
}
}  // namespace

bool ResourceText::Load(std::string_view name, std::string& text) {
  if (!IsPlainRelative(name)) return false;
  std::string folder;
  {
    // The folder is copied under the lock so that the file is read without holding it.
    std::lock_guard lock(s_mutex);
    folder = s_folder;
  }
  if (folder.empty()) folder = engine::DataPaths::StreamingAssetsPath();
  const std::string base = engine::FileIO::Join(folder, name);
  for (const char* suffix : {".json", ".txt", ""}) {
    const std::string path = base + suffix;
    if (!engine::FileIO::IsFile(path)) continue;
    // The first file that exists decides; if it cannot be read, later suffixes are not tried.
    return static_cast<bool>(engine::FileIO::ReadAllText(path, text, MaxBytes));
  }
  return false;
}

void ResourceText::SetFolderOverride(std::string folder) {
  std::lock_guard lock(s_mutex);
  s_folder = std::move(folder);
}

}  // namespace Server
