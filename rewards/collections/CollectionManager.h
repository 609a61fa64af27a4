#pragma once
// The collections service. So far it offers what a Card grant of the wallet needs: whether a card
// can still be drawn, the weighted draw, adding the card, and the collection a card belongs to.
// Until the collections exist no card can be drawn, so a Card grant becomes a Hint.
#include <memory>

#include "rewards/collections/CardInfo.h"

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

class WindowsManager;

class CollectionManager final : public ICardGrants {
 public:
  // The scene's window manager hands itself over when the scene starts; the collections open
  // their windows through it.
  WindowsManager* GetWindowsManager() const { return _windowsManager; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

  bool HasCard() const override { return false; }
  std::shared_ptr<CardInfo> GetRandomCard() override { return nullptr; }
  void AddCard(const std::shared_ptr<CardInfo>&) override {}
  const CollectionInfo* GetCollectionWithCard(const CardInfo&) const override { return nullptr; }

 private:
  WindowsManager* _windowsManager = nullptr;
};
