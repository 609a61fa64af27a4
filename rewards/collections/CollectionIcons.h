#pragma once
// The pictures of collections and cards: from the record's cache file when there is one, else
// downloaded from the database host (which fills the cache). Requests for the same record from
// the same place share one load; loads run one at a time in request order. A picture the server
// changed is dropped from the cache so that the next request downloads it again. Bytes that are
// no picture are neither shown nor cached.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "remote/server/RemoteLoaderTexture.h"
#include "rewards/collections/CardInfo.h"

class IFileManager;

namespace Collections {

class CollectionIcons {
 public:
  using Callback = std::function<void(Server::TexturePtr)>;
  enum class Kind : uint8_t { Collection = 0, Card = 1 };

  // One pending request's identity: the record and the place that asked.
  struct LoadIconData {
    Kind kind = Kind::Collection;
    std::string key;
    int WhereUsing = 0;
    std::string path;  // the cache file; empty for a key that is no safe file name
    std::string url;   // the picture on the database host; empty when the record has none
    std::string Path() const { return path; }
    std::string Url() const { return url; }
    bool operator==(const LoadIconData& other) const {
      return kind == other.kind && key == other.key && WhereUsing == other.WhereUsing;
    }
  };

  // Places that ask (the views' place numbers; only separate requests).
  static constexpr int MaxPlaces = 3;

  CollectionIcons(IFileManager& files, Server::ServerManager& server, engine::ThreadPool* pool = nullptr);
  ~CollectionIcons();

  // endCallback once, on the main thread, with the picture or none.
  void GetIconAsync(const CollectionInfo& collection, int whereUsing, Callback endCallback);
  void GetIconAsync(const CardInfo& card, int whereUsing, Callback endCallback);
  // Drops the record's first pending request, whatever its place; its callers get none.
  void CancelLoadIcon(const CollectionInfo& collection);
  void CancelLoadIcon(const CardInfo& card);
  // Drops every pending request of the record and deletes its cache file.
  void RemoveLoadedIconCache(const CollectionInfo& collection);
  void RemoveLoadedIconCache(const CardInfo& card);

  std::string GetLocalPath(const CollectionInfo& collection) const;
  std::string GetLocalPath(const CardInfo& card) const;
  size_t PendingCount() const;
  // Loading routines still running (a dropped request's download may still be ending).
  size_t RunningLoads() const;
  bool WaitForFileWork(double timeoutSeconds) const;

 private:
  class Loader;
  LoadIconData Key(const CollectionInfo& collection, int whereUsing) const;
  LoadIconData Key(const CardInfo& card, int whereUsing) const;
  void CancelFirst(LoadIconData key);

  IFileManager& _files;
  std::unique_ptr<Loader> _loader;
};

}  // namespace Collections
