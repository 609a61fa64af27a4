/*
 * Turns a theme index into a cache path and a server address and hands both to a remote picture
 * loader shared by the whole process. Until Initialize, and again after Reset, Get answers null at
 * once while cancelling and cache removal do nothing.
 */
#include "rewards/themes/ThemePreviewLoader.h"

#include "engine/core/CompositeFormat.h"
#include "foundation/data/files/IFileManager.h"

ThemePreviewLoader& ThemePreviewLoader::Instance() {
  static ThemePreviewLoader instance;
  return instance;
}

void ThemePreviewLoader::Initialize(Server::ServerManager& serverManager, IFileManager& fileManager,
                                    std::function<std::string(int)> previewUrl) {
  // The old loader goes before the new file manager and address source are stored.
  Reset();
  _fileManager = &fileManager;
  _previewUrl = std::move(previewUrl);
  _remoteLoader = std::make_unique<Server::RemoteLoaderTexture<ThemePreviewInfo>>(serverManager);
}

void ThemePreviewLoader::Reset() {
  _remoteLoader.reset();
  _fileManager = nullptr;
  _previewUrl = nullptr;
}

// With no address for index 3, the url becomes "chapters.chapters.3.icon.file" and the file name
// "theme_3_preview.png". Cancel and remove build a new info each time, which equals the earlier
// one because infos compare by index alone.
ThemePreviewLoader::ThemePreviewInfo ThemePreviewLoader::GetInfo(int hudID) const {
  std::string url = _previewUrl ? _previewUrl(hudID) : std::string();
  if (url.empty()) url = engine::Format("chapters.chapters.{0}.icon.file", hudID);
  const std::string name = engine::Format("theme_{0}_preview.png", hudID);
  std::string path = _fileManager ? _fileManager->GetThemePreviewPath(name) : std::string();
  return ThemePreviewInfo(hudID, std::move(path), std::move(url));
}

void ThemePreviewLoader::Get(int hudID, PictureCallback callback) {
  if (!_remoteLoader) {
    if (callback) callback(nullptr);
    return;
  }
  _remoteLoader->Get(GetInfo(hudID), std::move(callback));
}

void ThemePreviewLoader::CancelLoadIcon(int hudID) {
  if (_remoteLoader) _remoteLoader->CancelLoadIcon(GetInfo(hudID));
}

void ThemePreviewLoader::RemoveLoadedIconCache(int hudID) {
  if (_remoteLoader) _remoteLoader->RemoveLoadedIconCache(GetInfo(hudID));
}
