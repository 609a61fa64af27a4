#pragma once
// The lookups the cloud side of card gifts and requests makes before it acts on a link.
#include <string_view>

#include "rewards/collections/CardInfo.h"

namespace Collections {

class ICardLookup {
 public:
  virtual ~ICardLookup() = default;
  // The first collection, in the game's order, that holds the card; null when none does.
  virtual CollectionInfo* GetCollectionWithCard(std::string_view cardKey) = 0;
  // The player owns at least one copy.
  virtual bool HasCard(std::string_view cardKey) = 0;
};

}  // namespace Collections
