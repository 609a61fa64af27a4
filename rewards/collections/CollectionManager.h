#pragma once
// The card collections as the friend features see them: which collection holds a card, and how
// many copies of it the player owns. This is the service's first form: the collections database
// is not read yet, so no card is known and every lookup finds nothing. The collections work
// completes it in place.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Collections {

class CollectionInfo;

class CardInfo {
 public:
  std::string Key;
  int32_t Count = 0;  // copies owned; 0: not owned
  CollectionInfo* Collection = nullptr;
};

class CollectionInfo {
 public:
  std::string Key;
  std::map<std::string, CardInfo, std::less<>> Cards;
};

class CollectionManager {
 public:
  virtual ~CollectionManager() = default;
  // The first collection that holds the card, or null.
  CollectionInfo* GetCollectionWithCard(std::string_view cardKey);
  // The card of that key in its collection, or null.
  CardInfo* GetCard(std::string_view cardKey);
  // The player owns at least one copy.
  bool HasCard(std::string_view cardKey);

 protected:
  // Tests of the friend features fill it through a subclass.
  std::map<std::string, CollectionInfo, std::less<>> _collections;
};

}  // namespace Collections
