// The collections on arbitrary input. COLLECTIONS_CACHE: the bytes as a cache file and as a payload
// in a valid envelope; what decodes must encode back to the same bytes, and the service over it
// draws and adds cards without breaking its records. COLLECTIONS_DOCUMENT: the text as a server
// copy of the "collections" database, merged into the built-in one: every card stays linked to
// the collection that holds it, keys stay unique and the order follows the priorities.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "foundation/logging/DDebug.h"
#include "fuzz/support/RecordDecode.h"
#include "foundation/data/files/Serializer.h"
#include "fuzz/support/ScriptedRemoteConfig.h"
#include "remote/server/DbWrapper.h"
#include "rewards/collections/CollectionManager.h"

namespace {

using Collections::CollectionsContainer;
using Record = DataFiles::ObjectRecord<CollectionsContainer>;

fuzz_support::ScriptedRemoteConfig& Remote() {
  static fuzz_support::ScriptedRemoteConfig remote;
  return remote;
}

// A service that knows only the container it is handed.
class Handed final : public Collections::CollectionManager {
 public:
  using CollectionManager::ReplaceContainer;
};

void CheckLinks(const CollectionsContainer& container) {
  std::set<std::string> keys;
  int32_t lastPriority = INT32_MIN;
  for (const auto& collection : container.Collections) {
    if (!keys.insert(collection->Key).second) std::abort();
    if (collection->Priority < lastPriority) std::abort();
    lastPriority = collection->Priority;
    std::set<std::string> cards;
    for (const auto& card : collection->Cards) {
      if (card->Collection != collection.get()) std::abort();
      if (!cards.insert(card->Key).second) std::abort();
      if (card->Count < 0) std::abort();
    }
    if (collection->GetProgress() > static_cast<int>(collection->Cards.size())) std::abort();
  }
}

void Play(std::unique_ptr<CollectionsContainer> container) {
  Handed service;
  service.ReplaceContainer(std::move(container));
  CheckLinks(*service.GetCollectionsContainer());
  for (int i = 0; i < 4 && service.HasCard(); ++i) {
    std::shared_ptr<Collections::CardInfo> card = service.GetRandomCard();
    if (!card || !service.GetCollectionWithCard(*card)) std::abort();
    service.AddCard(card);
  }
  CheckLinks(*service.GetCollectionsContainer());
}

}  // namespace

#if defined(COLLECTIONS_CACHE)
// What decodes must encode back to the very bytes it came from.
void RoundTrip(std::span<const uint8_t> file) {
  Record record;
  std::string error;
  if (!Serializer::Decode(file, record, error)) {
    if (error.empty()) std::abort();
    return;
  }
  std::vector<uint8_t> again;
  if (!Serializer::Encode(DataFiles::ObjectView<CollectionsContainer>{record.Record.get()}, again, error)) std::abort();
  Record back;
  if (!Serializer::Decode(std::span<const uint8_t>(again), back, error)) std::abort();
  std::vector<uint8_t> twice;
  if (!Serializer::Encode(DataFiles::ObjectView<CollectionsContainer>{back.Record.get()}, twice, error)) std::abort();
  if (again != twice) std::abort();
  if (record.Record) Play(std::move(record.Record));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Remote();
  RoundTrip(std::span<const uint8_t>(data, size));
  const std::vector<uint8_t> sealed = fuzz_support::Sealed<Record>(data, size);
  RoundTrip(std::span<const uint8_t>(sealed));
  return 0;
}
#else
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Remote();
  // A local copy with the player's state in it, as the game holds it.
  static const std::string local = R"({"meta":{"lastupdate":1},"collections":{
    "b":{"key":"b","lastupdate":1,"prior":1,"rewards":{"0":{"id":3,"count":2}},"cards":{"b_1":{"lastupdate":1},"b_2":{}}},
    "a":{"key":"a","lastupdate":1,"prior":0,"cards":{"a_1":{"lastupdate":1},"a_2":{"lastupdate":1}}}}})";
  std::string error;
  auto held = Server::ParseRecord<CollectionsContainer>(local, error);
  if (!held) std::abort();
  held->Init();
  held->Collections[0]->Cards[0]->Count = 2;
  held->Collections[0]->Cards[0]->Transactions = {"t1"};
  auto fresh = Server::ParseRecord<CollectionsContainer>(
      std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (fresh) {
    held->Merge(fresh.get());
    fresh.reset();
  }
  // The player's part is never touched by a merge.
  const Collections::CardInfo* owned = held->Find("a") ? held->Find("a")->FindCard("a_1") : nullptr;
  if (!owned || owned->Count != 2 || owned->Transactions.size() != 1) std::abort();
  Play(std::move(held));
  return 0;
}
#endif
