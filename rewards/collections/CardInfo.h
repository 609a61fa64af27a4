#pragma once
// One collectible card and one card collection. The records (keys, pictures, weights, share and
// ask state) come with the collections; until then the wallet only hands cards on.
class CardInfo {
 public:
  virtual ~CardInfo() = default;
};

class CollectionInfo {
 public:
  virtual ~CollectionInfo() = default;
  // Cards of the collection the player owns.
  virtual int GetProgress() const { return 0; }
};
