#pragma once
// One collectible card and one card collection. The records (pictures, colours, weights, rewards,
// share and ask state) come with the collections database; until then they carry what the wallet
// and the friend features read: a key, the copies owned and the collection a card belongs to.
#include <cstdint>
#include <map>
#include <string>

namespace Collections {

class CollectionInfo;

class CardInfo {
 public:
  virtual ~CardInfo() = default;
  std::string Key;
  int32_t Count = 0;  // copies owned; 0: not owned
  CollectionInfo* Collection = nullptr;
};

class CollectionInfo {
 public:
  virtual ~CollectionInfo() = default;
  std::string Key;
  std::map<std::string, CardInfo, std::less<>> Cards;
  // Cards of the collection the player owns.
  virtual int GetProgress() const { return 0; }
};

}  // namespace Collections
