#pragma once
// The loader of theme preview pictures: one instance for the process, started by the chapters.
// A preview comes from its cache file "theme_{index}_preview.png" in the previews folder, else from
// the server (the chapter's preview address, or the storage path "chapters.chapters.{index}.icon.file"),
// through the server-data layer's picture loader. Before Initialize every request answers null.
#include <functional>
#include <memory>
#include <string>

#include "remote/server/RemoteLoaderTexture.h"

class IFileManager;
class ChapterManager;

class ThemePreviewLoader {
 public:
  class ThemePreviewInfo {
   public:
    ThemePreviewInfo(int hudIndex, std::string path, std::string url)
        : hudIndex(hudIndex), _path(std::move(path)), _url(std::move(url)) {}
    const std::string& Path() const { return _path; }
    const std::string& Url() const { return _url; }
    friend bool operator==(const ThemePreviewInfo& a, const ThemePreviewInfo& b) { return a.hudIndex == b.hudIndex; }
    const int hudIndex;

   private:
    std::string _path;
    std::string _url;
  };
  using PictureCallback = std::function<void(Server::TexturePtr)>;

  static ThemePreviewLoader& Instance();

  // `previewUrl` gives a chapter's preview address (empty when it has none).
  void Initialize(Server::ServerManager& serverManager, IFileManager& fileManager,
                  std::function<std::string(int chapter)> previewUrl = {});
  // Back to the state before Initialize (tests, shutdown): waiting callbacks get null.
  void Reset();
  bool IsInitialized() const { return _remoteLoader != nullptr; }

  ThemePreviewInfo GetInfo(int hudID) const;
  // The picture, or null when it cannot be read or downloaded, or the load was cancelled.
  void Get(int hudID, PictureCallback callback);
  // Get as a single answer: `done` runs once, on the loader's own callback (no polling).
  void GetAsync(int hudID, PictureCallback done) { Get(hudID, std::move(done)); }
  void CancelLoadIcon(int hudID);
  void RemoveLoadedIconCache(int hudID);

 private:
  IFileManager* _fileManager = nullptr;
  std::function<std::string(int)> _previewUrl;
  std::unique_ptr<Server::RemoteLoaderTexture<ThemePreviewInfo>> _remoteLoader;
};
