/*
 * Turns a collection or card record into a load key and hands it to one Loader, which does the
 * loading, caching and cancelling. Key equality looks at the kind, the record's key and the asking
 * place but not at the path or address. Cancelling and removing therefore rebuild the key from the
 * record and step through the place numbers to reach its requests.
 */
#include "rewards/collections/CollectionIcons.h"

#include "foundation/data/files/IFileManager.h"

namespace Collections {

// The picture loader of the game, except that bytes which are no picture give none (the view then
// keeps its colours) instead of a blank texture.
class CollectionIcons::Loader final
    : public Server::RemoteLoader<LoadIconData, Server::TexturePtr, engine::RgbaImage> {
  using Base = Server::RemoteLoader<LoadIconData, Server::TexturePtr, engine::RgbaImage>;

 public:
  using Base::Base;
  bool IsPending(const LoadIconData& key) const { return Base::IsPending(key); }

 protected:
  // The decoder captures just the limits, by value, so it does not depend on this loader still
  // being there when it runs.
  Decoder MakeDecoder() const override {
    const engine::PictureLimits limits{Server::RemoteLoaderTexture<LoadIconData>::MaxSide,
                                       Server::RemoteLoaderTexture<LoadIconData>::MaxSide,
                                       Servers().GetLimits().MaxFileBytes};
    return [limits](const std::vector<uint8_t>& bytes) { return engine::DecodePicture(bytes, limits); };
  }
  Server::TexturePtr Make(std::optional<engine::RgbaImage> decoded) override {
    if (!decoded) return nullptr;
    return std::make_shared<Server::LoadedTexture>(std::move(*decoded));
  }
};

CollectionIcons::CollectionIcons(IFileManager& files, Server::ServerManager& server, engine::ThreadPool* pool)
    : _files(files), _loader(std::make_unique<Loader>(server, pool)) {}

// Defined here because the unique_ptr can delete Loader only where that class is complete.
CollectionIcons::~CollectionIcons() = default;

std::string CollectionIcons::GetLocalPath(const CollectionInfo& collection) const {
  return _files.GetCollectionIconPath(collection.Key);
}
std::string CollectionIcons::GetLocalPath(const CardInfo& card) const { return _files.GetCardIconPath(card.Key); }

CollectionIcons::LoadIconData CollectionIcons::Key(const CollectionInfo& collection, int whereUsing) const {
  return {Kind::Collection, collection.Key, whereUsing, GetLocalPath(collection), collection.GetImagePath()};
}
CollectionIcons::LoadIconData CollectionIcons::Key(const CardInfo& card, int whereUsing) const {
  return {Kind::Card, card.Key, whereUsing, GetLocalPath(card), card.GetImagePath()};
}

// whereUsing has to lie in 0 to MaxPlaces - 1, because cancelling and removing probe just those
// places.
void CollectionIcons::GetIconAsync(const CollectionInfo& collection, int whereUsing, Callback endCallback) {
  _loader->Get(Key(collection, whereUsing), std::move(endCallback));
}
void CollectionIcons::GetIconAsync(const CardInfo& card, int whereUsing, Callback endCallback) {
  _loader->Get(Key(card, whereUsing), std::move(endCallback));
}

// First means the lowest place number, not the earliest request: with requests pending at places 1
// and 2, place 1 is cancelled and place 2 goes on loading. The key is taken by value because the
// probe overwrites its place. With nothing pending the call does nothing.
void CollectionIcons::CancelFirst(LoadIconData key) {
  for (int place = 0; place < MaxPlaces; ++place) {
    key.WhereUsing = place;
    if (!_loader->IsPending(key)) continue;
    _loader->CancelLoadIcon(key);
    return;
  }
}

void CollectionIcons::CancelLoadIcon(const CollectionInfo& collection) { CancelFirst(Key(collection, 0)); }
void CollectionIcons::CancelLoadIcon(const CardInfo& card) { CancelFirst(Key(card, 0)); }

void CollectionIcons::RemoveLoadedIconCache(const CollectionInfo& collection) {
  LoadIconData key = Key(collection, 0);
  // The three keys share one cache path and differ in the place alone, so going through them
  // reaches the record's requests from each view.
  for (int place = 0; place < MaxPlaces; ++place) {
    key.WhereUsing = place;
    _loader->RemoveLoadedIconCache(key);
  }
}
void CollectionIcons::RemoveLoadedIconCache(const CardInfo& card) {
  LoadIconData key = Key(card, 0);
  for (int place = 0; place < MaxPlaces; ++place) {
    key.WhereUsing = place;
    _loader->RemoveLoadedIconCache(key);
  }
}

size_t CollectionIcons::PendingCount() const { return _loader->PendingCount(); }
size_t CollectionIcons::RunningLoads() const { return _loader->Host().RunningCount(); }
bool CollectionIcons::WaitForFileWork(double timeoutSeconds) const { return _loader->WaitForFileWork(timeoutSeconds); }

}  // namespace Collections
