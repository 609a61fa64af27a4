#pragma once
// Collections a test, a fuzz target or a benchmark fills by hand, for the friend features that
// ask which collection holds a card and how many copies the player owns.
#include <string>

#include "rewards/collections/CollectionManager.h"

namespace test_support {

class ScriptedCollections final : public Collections::CollectionManager {
 public:
  void Add(const std::string& collection, const std::string& card, int count) {
    Collections::CollectionInfo& info = _collections[collection];
    info.Key = collection;
    Collections::CardInfo& c = info.Cards[card];
    c.Key = card;
    c.Count = count;
    c.Collection = &info;
  }
};

}  // namespace test_support
