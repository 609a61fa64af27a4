#pragma once
// The card collections service. This is its first form: the collections database is not read yet,
// so no card is known: a Card grant of the wallet finds no card to draw (and becomes a Hint), and
// every lookup of the friend features finds nothing. The collections work completes it in place.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "rewards/collections/CardInfo.h"

class WindowsManager;

namespace Collections {

// What the wallet's Card grants use of the collections service.
class ICardGrants {
 public:
  virtual ~ICardGrants() = default;
  virtual bool HasCard() const = 0;
  virtual std::shared_ptr<CardInfo> GetRandomCard() = 0;
  virtual void AddCard(const std::shared_ptr<CardInfo>& card) = 0;
  // Null for a card of no known collection.
  virtual const CollectionInfo* GetCollectionWithCard(const CardInfo& card) const = 0;
};

class CollectionManager : public ICardGrants {
 public:
  // The scene's window manager hands itself over when the scene starts; the collections open
  // their windows through it.
  WindowsManager* GetWindowsManager() const { return _windowsManager; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

  // Card grants: whether a card can still be drawn, the weighted draw, adding the card.
  bool HasCard() const override { return false; }
  std::shared_ptr<CardInfo> GetRandomCard() override { return nullptr; }
  void AddCard(const std::shared_ptr<CardInfo>&) override {}
  const CollectionInfo* GetCollectionWithCard(const CardInfo& card) const override;

  // The friend features: the first collection that holds the card, or null.
  CollectionInfo* GetCollectionWithCard(std::string_view cardKey);
  // The card of that key in its collection, or null.
  CardInfo* GetCard(std::string_view cardKey);
  // The player owns at least one copy.
  bool HasCard(std::string_view cardKey);

 protected:
  // Tests of the friend features fill it through a subclass.
  std::map<std::string, CollectionInfo, std::less<>> _collections;

 private:
  WindowsManager* _windowsManager = nullptr;
};

}  // namespace Collections
