#include "rewards/collections/CollectionManager.h"

namespace Collections {

const CollectionInfo* CollectionManager::GetCollectionWithCard(const CardInfo& card) const {
  for (const auto& [key, collection] : _collections) {
    if (collection.Cards.find(card.Key) != collection.Cards.end()) return &collection;
  }
  return nullptr;
}

CollectionInfo* CollectionManager::GetCollectionWithCard(std::string_view cardKey) {
  for (auto& [key, collection] : _collections) {
    if (collection.Cards.find(cardKey) != collection.Cards.end()) return &collection;
  }
  return nullptr;
}

CardInfo* CollectionManager::GetCard(std::string_view cardKey) {
  CollectionInfo* collection = GetCollectionWithCard(cardKey);
  if (!collection) return nullptr;
  return &collection->Cards.find(cardKey)->second;
}

bool CollectionManager::HasCard(std::string_view cardKey) {
  const CardInfo* card = GetCard(cardKey);
  return card && card->Count > 0;
}

}  // namespace Collections
