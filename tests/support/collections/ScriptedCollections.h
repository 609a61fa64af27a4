#pragma once
// Collections a test, a fuzz target or a benchmark fills by hand, for the friend features that
// ask which collection holds a card and how many copies the player owns.
#include <memory>
#include <string>
#include <string_view>

#include "rewards/collections/CollectionsContainer.h"
#include "rewards/collections/ICardLookup.h"

namespace test_support {

class ScriptedCollections final : public Collections::ICardLookup {
 public:
  void Add(const std::string& collection, const std::string& card, int count) {
    Collections::CollectionInfo* info = _container.Find(collection);
    if (!info) {
      auto fresh = std::make_shared<Collections::CollectionInfo>();
      fresh->Key = collection;
      fresh->HasCards = true;
      info = fresh.get();
      _container.Collections.push_back(std::move(fresh));
    }
    Collections::CardInfo* c = info->FindCard(card);
    if (!c) {
      auto fresh = std::make_shared<Collections::CardInfo>();
      fresh->Key = card;
      c = fresh.get();
      info->Cards.push_back(std::move(fresh));
    }
    c->Count = count;
    info->Init();
  }
  Collections::CollectionInfo* GetCollectionWithCard(std::string_view cardKey) override {
    for (const auto& collection : _container.Collections) {
      if (collection->FindCard(cardKey)) return collection.get();
    }
    return nullptr;
  }
  bool HasCard(std::string_view cardKey) override {
    Collections::CollectionInfo* collection = GetCollectionWithCard(cardKey);
    return collection && collection->FindCard(cardKey)->Count > 0;
  }

 private:
  Collections::CollectionsContainer _container;
};

}  // namespace test_support
