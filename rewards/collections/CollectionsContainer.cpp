/*
 * Reads the collections document, keeps its records in priority order and merges newer server data
 * into them. Reading does not sort, so Init has to follow it. A merge updates local records in
 * place, adopts unknown ones and reports both through OnChanged.
 */
#include "rewards/collections/CollectionsContainer.h"

#include <algorithm>
#include <unordered_set>

#include "rewards/collections/CollectionsJson.h"

namespace Collections {

CollectionInfo* CollectionsContainer::Find(std::string_view key) const {
  for (const auto& collection : Collections) {
    if (collection->Key == key) return collection.get();
  }
  return nullptr;
}

void CollectionsContainer::Init() {
  for (const auto& collection : Collections) collection->Init();
  Sort();
}

// Equal priorities keep their present order: A, B, C with priorities 2, 1, 2 become B, A, C. The
// manager's draw favours earlier collections, so this order affects the odds.
void CollectionsContainer::Sort() {
  std::stable_sort(Collections.begin(), Collections.end(),
                   [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
}

void CollectionsContainer::MergeInternal(Server::AInfoFromServer* newData) {
  auto* fresh = dynamic_cast<CollectionsContainer*>(newData);
  if (!fresh) return;
  std::vector<CollectionInfo*> changedCollections;
  std::vector<CardInfo*> changedCards;
  for (const auto& incoming : fresh->Collections) {
    if (CollectionInfo* local = Find(incoming->Key)) {
      // Just a strictly newer record is merged, so receiving the same document twice changes
      // nothing. Local collections absent from the new data stay.
      if (local->LastUpdated < incoming->LastUpdated) {
        std::vector<CardInfo*> cards = local->Merge(*incoming);
        changedCards.insert(changedCards.end(), cards.begin(), cards.end());
        local->Init();
        changedCollections.push_back(local);
      }
      continue;
    }
    // A collection the server added arrives as the document has it: nothing owned.
    Collections.push_back(incoming);
    incoming->Init();
    changedCollections.push_back(incoming.get());
  }
  Sort();
  // The plain pointers survive the sort, which moves only the shared_ptrs. The event is raised
  // even when both lists are empty.
  OnChanged.Invoke(changedCollections, changedCards);
}

void CollectionsContainer::ReadOrderedJson(const nlohmann::ordered_json& doc) {
  if (!doc.is_object()) throw std::invalid_argument("the collections document is not an object");
  if (auto meta = doc.find("meta"); meta != doc.end()) {
    nlohmann::json base = nlohmann::json::object();
    base["meta"] = nlohmann::json(*meta);
    ReadBaseJson(base);
  }
  Collections.clear();
  const nlohmann::ordered_json* list = json_read::Member(doc, "collections");
  if (!list) return;
  json_read::RequireObject(*list, "\"collections\"");
  if (list->size() > json_read::MaxCollections) throw std::invalid_argument("too many collections");
  std::unordered_set<std::string> seen;
  for (auto entry = list->begin(); entry != list->end(); ++entry) {
    auto collection = std::make_shared<CollectionInfo>();
    collection->ReadJson(entry.value());
    collection->Key = entry.key();
    // For a repeated key the first entry stays and later ones are dropped, since Find could never
    // reach them.
    if (!seen.insert(collection->Key).second) continue;
    Collections.push_back(std::move(collection));
  }
}

}  // namespace Collections
