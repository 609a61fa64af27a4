// The splash's read of a cached theme background: whatever bytes the file holds, the read and the
// decode must not crash, and a picture they give must be within the caps and whole.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <unistd.h>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/AFileManager.h"
#include "level/themes/HUDLoader.h"
#include "level/themes/ScriptableHUD.h"

namespace {

void Check(const std::optional<engine::RgbaImage>& image) {
  if (!image) return;
  if (image->width <= 0 || image->height <= 0 || image->width > ScriptableHUD::MaxSide ||
      image->height > ScriptableHUD::MaxSide)
    std::abort();
  if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) std::abort();
}

struct Folder {
  std::string path;
  Folder() {
    path = (std::filesystem::temp_directory_path() / ("theme-cache-fuzz-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path);
    static engine::ScopedPrefsStore prefs;
    AFileManager::HudPath().Set(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  const std::span<const uint8_t> bytes(data, size);
  Check(HUDLoader::Convert(bytes));
  {
    std::ofstream out(folder.path + "/theme_7.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto cached = HUDLoader::GetLastLoadedFast(7);
  Check(cached);
  if (cached.has_value() != HUDLoader::Convert(bytes).has_value()) std::abort();
  return 0;
}
