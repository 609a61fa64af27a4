/*
 * Turns a theme index into a cache path and a server reference and hands both to a replaceable
 * fetcher. GetInfo is the gate for the requests: without a fetcher, a file manager or a valid
 * index it gives nothing, and the request ends there. GetLastLoadedFast stands apart, reading the
 * cached file directly without the instance, so it works before Initialize.
 */
#include "level/themes/HUDLoader.h"

#include "engine/core/CompositeFormat.h"
#include "engine/files/FileIO.h"
#include "engine/render/PictureDecoder.h"
#include "foundation/data/files/AFileManager.h"
#include "foundation/data/files/IFileManager.h"
#include "level/themes/HUDController.h"
#include "level/themes/ScriptableHUD.h"

namespace {

// The server data's picture loader. A refused or undecodable picture comes back from it as a
// 1 x 1 placeholder; a theme background that small is no background, so it answers null.
class TextureFetcher final : public HUDLoader::Fetcher {
 public:
  explicit TextureFetcher(Server::ServerManager& server) : _loader(server) {}
  void Get(const HudInfo& info, HUDLoader::Callback callback) override {
    _loader.Get(info, [callback = std::move(callback)](Server::TexturePtr texture) {
      // Both sides must be at most 1; a picture of 1 x 200 passes.
      if (texture && texture->Width() <= 1 && texture->Height() <= 1) texture = nullptr;
      // Prefetch passes no callback, so it has to be tested here.
      if (callback) callback(std::move(texture));
    });
  }
  void CancelLoadIcon(const HudInfo& info) override { _loader.CancelLoadIcon(info); }
  void RemoveLoadedIconCache(const HudInfo& info) override { _loader.RemoveLoadedIconCache(info); }
  bool WaitForFileWork(double timeoutSeconds) override { return _loader.WaitForFileWork(timeoutSeconds); }

 private:
  Server::RemoteLoaderTexture<HudInfo> _loader;
};

}  // namespace

HUDLoader& HUDLoader::Instance() {
  static HUDLoader instance;
  return instance;
}

std::string HUDLoader::CacheFileName(int hudID) {
  return engine::Format("theme_{0}.png", hudID);
}

void HUDLoader::Initialize(Server::ServerManager& serverManager, IFileManager& fileManager,
                           std::function<std::string(int)> bgUrl) {
  Initialize(std::make_unique<TextureFetcher>(serverManager), fileManager, std::move(bgUrl));
}

void HUDLoader::Initialize(std::unique_ptr<Fetcher> fetcher, IFileManager& fileManager,
                           std::function<std::string(int)> bgUrl) {
  Reset();
  _fileManager = &fileManager;
  _bgUrl = std::move(bgUrl);
  _fetcher = std::move(fetcher);
  // Must come last: it can start a download at once, which needs all three members set.
  HUDController::UpdateView();
}

void HUDLoader::Reset() {
  _fetcher.reset();
  _fileManager = nullptr;
  _bgUrl = nullptr;
}

std::optional<HudInfo> HUDLoader::GetInfo(int hudID) const {
  if (!_fetcher || !_fileManager || hudID < 0) return std::nullopt;
  std::string url = _bgUrl ? _bgUrl(hudID) : std::string();
  // Without an address, theme 3 is asked for as "chapters.chapters.3.bg.file".
  if (url.empty()) url = engine::Format("chapters.chapters.{0}.bg.file", hudID);
  return HudInfo(hudID, _fileManager->GetThemeHudPath(CacheFileName(hudID)), std::move(url));
}

void HUDLoader::Get(int hudID, Callback callback) {
  const auto info = GetInfo(hudID);
  if (!info) {
    // Answers before returning, so a caller must be ready for its callback inside the call.
    if (callback) callback(nullptr);
    return;
  }
  _fetcher->Get(*info, std::move(callback));
}

void HUDLoader::CancelLoadIcon(int hudID) {
  // An info exists only while a fetcher does, so the pointer needs no test of its own.
  if (const auto info = GetInfo(hudID)) _fetcher->CancelLoadIcon(*info);
}

void HUDLoader::RemoveLoadedIconCache(int hudID) {
  if (const auto info = GetInfo(hudID)) _fetcher->RemoveLoadedIconCache(*info);
}

void HUDLoader::Prefetch(int hudID) {
  const auto info = GetInfo(hudID);
  // The file's presence is enough; its contents are not checked. With an empty cache path the
  // download is started anyway.
  if (!info || (!info->Path().empty() && engine::FileIO::IsFile(info->Path()))) return;
  _fetcher->Get(*info, nullptr);
}

std::optional<engine::RgbaImage> HUDLoader::GetLastLoadedFast(int hudID) {
  if (hudID < 0) return std::nullopt;
  const std::string folder = AFileManager::HudPath().Value();
  if (folder.empty()) return std::nullopt;
  // The name must come from CacheFileName, as in GetInfo, or the splash would miss what the loader
  // saved.
  const std::string path = folder + "/" + CacheFileName(hudID);
  if (!engine::FileIO::IsFile(path)) return std::nullopt;
  std::vector<uint8_t> bytes;
  // The size cap applies while reading, so an oversized file is given up before decoding.
  if (!engine::FileIO::ReadAllBytes(path, bytes, ScriptableHUD::MaxFileBytes)) return std::nullopt;
  return Convert(bytes);
}

std::optional<engine::RgbaImage> HUDLoader::Convert(std::span<const uint8_t> bytes) {
  // A background that is no more than a pixel is what a refused download leaves: not a theme.
  auto image = engine::DecodePicture(
      bytes, engine::PictureLimits{ScriptableHUD::MaxSide, ScriptableHUD::MaxSide, ScriptableHUD::MaxFileBytes});
  // Undecodable bytes leave `image` empty and pass through as none below.
  if (image && image->width <= 1 && image->height <= 1) return std::nullopt;
  return image;
}
