#pragma once
// The currency wallet: one balance per currency type, kept as the stored local value of the
// type's remote key ("remote_" + key name), so the remote configuration gives a new player's
// starting balances. Nothing is cached: every read goes to the stored settings, so a direct write
// of a balance key (the coin revaluation) is seen at once. Every grant and every spend of the game
// passes through here; observers are told the type after each stored change.
//
// Counts below 0 are refused (logged, nothing stored); sums saturate at the 32-bit maximum.
// Main thread only.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "foundation/types/CurrencyType.h"
#include "foundation/utilities/Observer.h"
#include "remote/config/RemoteKey.h"
#include "rewards/chests/IChestGrants.h"
#include "rewards/collections/CollectionManager.h"
#include "shop/wallet/CurrencyConsumeResult.h"

class ShopContainer : public AObservable<CurrencyType> {
 public:
  ShopContainer(Collections::ICardGrants& collectionManager, IChestGrants& chestManager);
  ~ShopContainer() override;
  ShopContainer(const ShopContainer&) = delete;
  ShopContainer& operator=(const ShopContainer&) = delete;

  // Pins the balances once the remote configuration has saved its values (at once when it
  // already has in this run), and listens for later saves.
  void Initialize() override;

  // The balance; 0 for Chest and Card.
  int GetCurrencyCount(CurrencyType currencyType) const;
  bool CanUseCurrencyCount(CurrencyType currencyType, int count) const;
  // Spends count when the balance suffices; false and no change otherwise.
  bool UseCurrencyCount(CurrencyType currencyType, int count);
  // Grants count (doubled once for boosters and coins when isX2). Chest and Card make one chest
  // or draw one card instead; a Card grant with nothing left to draw becomes one Hint.
  CurrencyConsumeResult AddCurrencyCount(CurrencyType currencyType, int count, bool isX2);

  // The stored balance of one type (0 and an error log for a type without one).
  int GetPrefs(CurrencyType currencyType) const;
  // Stores the balance (a type without one is logged and dropped), then tells the observers.
  void SetPrefs(CurrencyType currencyType, int value);
  // Listener of the remote configuration's SaveDefaultConfig.
  void OnSaveDefaultConfig();

  engine::Event<CurrencyType, int> OnCurrencyUsed;   // type, new balance
  engine::Event<CurrencyType, int> OnCurrencyAdded;  // type, new balance

  // The remote key that holds a type's balance; none for Chest, Card and unknown values.
  static std::optional<RemoteKey> BalanceKey(CurrencyType currencyType);
  // "Back", "Hint", ...; the number for a value outside the set.
  static std::string TypeName(CurrencyType currencyType);

 private:
  CurrencyConsumeResult AddBalance(CurrencyType currencyType, int count, bool isX2);
  CurrencyConsumeResult AddCard(int count, bool isX2);
  CurrencyConsumeResult AddChest();

  Collections::ICardGrants& _collectionManager;
  IChestGrants& _chestManager;
  engine::Subscription _saveDefaultConfig;
};
