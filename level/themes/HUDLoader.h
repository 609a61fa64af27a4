#pragma once
// Downloads and caches the backgrounds of themes that do not ship with the game: "theme_{n}.png"
// in the theme folder of the file service, else the chapter's background address (or the storage
// path "chapters.chapters.{n}.bg.file") through the server data's picture loader, which checks
// sizes before decoding and decodes on a worker. One instance for the process; the chapters start
// it. Before Initialize every request answers null.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "level/themes/HudInfo.h"
#include "remote/server/RemoteLoaderTexture.h"

class IFileManager;

class HUDLoader {
 public:
  using Callback = std::function<void(Server::TexturePtr)>;
  // The download-and-cache step, replaceable in tests by a loader that completes on demand.
  struct Fetcher {
    virtual ~Fetcher() = default;
    virtual void Get(const HudInfo& info, Callback callback) = 0;
    virtual void CancelLoadIcon(const HudInfo& info) = 0;
    virtual void RemoveLoadedIconCache(const HudInfo& info) = 0;
    // Blocks until no file read, decode or write runs on a worker (tests); false on timeout.
    virtual bool WaitForFileWork(double) { return true; }
  };

  static HUDLoader& Instance();

  // `bgUrl` gives a chapter's background address (empty when the chapter has none). Applies the
  // chosen theme once ready (HUDController::UpdateView).
  void Initialize(Server::ServerManager& serverManager, IFileManager& fileManager,
                  std::function<std::string(int chapter)> bgUrl = {});
  // Tests: the same with another fetcher.
  void Initialize(std::unique_ptr<Fetcher> fetcher, IFileManager& fileManager,
                  std::function<std::string(int chapter)> bgUrl = {});
  // Back to the state before Initialize (tests, shutdown); a pending request answers null.
  void Reset();
  bool IsInitialized() const { return _fetcher != nullptr; }
  bool WaitForFileWork(double timeoutSeconds) const { return !_fetcher || _fetcher->WaitForFileWork(timeoutSeconds); }

  std::optional<HudInfo> GetInfo(int hudID) const;
  // One callback with the picture, or null when the theme has none (no cache file, the download
  // failed, the bytes are no usable picture, the load was cancelled).
  void Get(int hudID, Callback callback);
  // Get as one answer: `done` runs when the loader calls back (no polling, so a pending download
  // keeps no frames coming).
  void GetAsync(int hudID, Callback done) { Get(hudID, std::move(done)); }
  void CancelLoadIcon(int hudID);
  void RemoveLoadedIconCache(int hudID);
  // Downloads the background into the cache unless its file is there; nobody keeps the picture.
  void Prefetch(int hudID);

  // The splash's read of a cached background before any service exists: "theme_{n}.png" in the
  // folder kept in the stored setting of AFileManager::HudPath, read and decoded on the calling
  // thread with the loader's caps. None on any error.
  static std::optional<engine::RgbaImage> GetLastLoadedFast(int hudID);
  // Image bytes to pixels: the header is checked against the caps (4096 x 4096, 16 MiB) before
  // anything is decoded. None when they are no usable picture.
  static std::optional<engine::RgbaImage> Convert(std::span<const uint8_t> bytes);

  static std::string CacheFileName(int hudID);

 private:
  IFileManager* _fileManager = nullptr;
  std::function<std::string(int)> _bgUrl;
  std::unique_ptr<Fetcher> _fetcher;
};
