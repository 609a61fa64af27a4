/*
 * Lets a wallet test decide how chests and cards respond, then read back what the wallet asked of
 * them. A test sets the public fields or the deck size, runs the wallet and compares the counters
 * and vectors afterwards. By default there is no free chest slot and the deck is empty, so a test
 * of a successful grant has to change that first. Adding a card raises the owned count of the one
 * collection, which reports it as its progress.
 */
#pragma once
// Small stand-ins of the chest and collection services and an observer that records what it was told.
#include <memory>
#include <vector>

#include "foundation/types/CurrencyType.h"
#include "foundation/utilities/Observer.h"
#include "rewards/chests/IChestGrants.h"
#include "rewards/collections/CollectionManager.h"

struct RecordingObserver : IObserver<CurrencyType> {
  std::vector<CurrencyType> seen;
  void UpdateView(CurrencyType type) override { seen.push_back(type); }
};

class FakeChests final : public IChestGrants {
 public:
  std::shared_ptr<ChestInfo> GenerateChest() override {
    ++generated;
    return std::make_shared<ChestInfo>();
  }
  bool HasPlace() const override { return freeSlots > 0; }
  bool TryAddChest(std::shared_ptr<ChestInfo> chest) override {
    // Counted before the checks, so refused attempts show too. With failAdd set and a slot free,
    // HasPlace still says yes while the add fails.
    ++tries;
    if (failAdd || freeSlots == 0) return false;
    --freeSlots;
    held.push_back(std::move(chest));
    return true;
  }
  int freeSlots = 0;
  bool failAdd = false;
  int generated = 0;
  int tries = 0;
  std::vector<std::shared_ptr<ChestInfo>> held;
};

class FakeCollection final : public Collections::CollectionInfo {
 public:
  int GetProgress() const override { return owned; }
  int owned = 0;
};

// One collection of `cards` cards; every draw is its next card.
class FakeCollections final : public Collections::ICardGrants {
 public:
  explicit FakeCollections(int cards = 0) {
    for (int i = 0; i < cards; ++i) _deck.push_back(std::make_shared<Collections::CardInfo>());
  }
  bool HasCard() const override { return _next < _deck.size(); }
  std::shared_ptr<Collections::CardInfo> GetRandomCard() override {
    // A draw from an exhausted deck is counted as well and returns null.
    ++draws;
    return _next < _deck.size() ? _deck[_next++] : nullptr;
  }
  void AddCard(const std::shared_ptr<Collections::CardInfo>& card) override {
    added.push_back(card);
    ++collection.owned;
  }
  const Collections::CollectionInfo* GetCollectionWithCard(const Collections::CardInfo&) const override { return &collection; }

  FakeCollection collection;
  int draws = 0;
  std::vector<std::shared_ptr<Collections::CardInfo>> added;

 private:
  std::vector<std::shared_ptr<Collections::CardInfo>> _deck;
  size_t _next = 0;
};
