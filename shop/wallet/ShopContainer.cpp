/*
 * Routes every grant to a stored balance, a card draw or a chest slot, and reports what came of
 * it. Balances are read through GetPrefs and written through SetPrefs, which tells the observers;
 * the used or added event follows with the new balance. A card grant with nothing to draw joins
 * the balance route as a Hint, while a chest grant touches no balance and raises no wallet event.
 * Initialize ties the wallet to the remote configuration, whose saves fill in balances not yet
 * stored.
 */
#include "shop/wallet/ShopContainer.h"

#include <cstdint>
#include <limits>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/EnumExtensions.h"
#include "remote/config/RemoteConfigManager.h"

namespace {

// The types announced after a configuration save. Chest and Card are included although they have
// no balance key, so a new currency type belongs here whether or not it gets an entry in the key
// list below.
constexpr CurrencyType kAllTypes[] = {
    CurrencyType::Back,   CurrencyType::Hint,  CurrencyType::Shuffle, CurrencyType::Coin,
    CurrencyType::Wheel,  CurrencyType::Loto,  CurrencyType::Slot,    CurrencyType::Memo,
    CurrencyType::SlotX2, CurrencyType::Chest, CurrencyType::Card,    CurrencyType::Switch,
};

// The balance keys in the order they are pinned.
constexpr RemoteKey kBalanceKeys[] = {
    RemoteKey::booster_undo_count,   RemoteKey::booster_hint_count, RemoteKey::booster_shuffle_count,
    RemoteKey::currency_ticket,      RemoteKey::mgame_wheel_start,  RemoteKey::mgame_loto_start,
    RemoteKey::mgame_slot_start,     RemoteKey::mgame_memo_start,   RemoteKey::currency_slot_x2,
    RemoteKey::booster_switch_count,
};

// The 64-bit parameters keep the sum of two ints from overflowing before it is clamped:
// 2,147,483,647 plus 1 stays 2,147,483,647.
int SaturatingSum(int64_t a, int64_t b) {
  const int64_t sum = a + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(sum);
}

void LogNoBalance(CurrencyType type) {
  DDebug::LogError([&] { return "[Shop] Not exists currency type: " + ShopContainer::TypeName(type); });
}

void LogNegative(const char* what, CurrencyType type, int count) {
  DDebug::LogError([&] {
    return std::string("[Shop] ") + what + " refused: count " + std::to_string(count) + " of " +
           ShopContainer::TypeName(type) + " is below 0";
  });
}

}  // namespace

ShopContainer::ShopContainer(Collections::ICardGrants& collectionManager, IChestGrants& chestManager)
    : _collectionManager(collectionManager), _chestManager(chestManager) {}

ShopContainer::~ShopContainer() = default;

// Reads and writes both find their key here, so a type with a balance needs its case in this
// switch and its key in kBalanceKeys, or its starting value is not pinned.
std::optional<RemoteKey> ShopContainer::BalanceKey(CurrencyType type) {
  switch (type) {
    case CurrencyType::Back:
      return RemoteKey::booster_undo_count;
    case CurrencyType::Hint:
      return RemoteKey::booster_hint_count;
    case CurrencyType::Shuffle:
      return RemoteKey::booster_shuffle_count;
    case CurrencyType::Coin:
      return RemoteKey::currency_ticket;
    case CurrencyType::Wheel:
      return RemoteKey::mgame_wheel_start;
    case CurrencyType::Loto:
      return RemoteKey::mgame_loto_start;
    case CurrencyType::Slot:
      return RemoteKey::mgame_slot_start;
    case CurrencyType::Memo:
      return RemoteKey::mgame_memo_start;
    case CurrencyType::SlotX2:
      return RemoteKey::currency_slot_x2;
    case CurrencyType::Switch:
      return RemoteKey::booster_switch_count;
    case CurrencyType::Chest:
    case CurrencyType::Card:
      break;
  }
  return std::nullopt;
}

std::string ShopContainer::TypeName(CurrencyType type) {
  switch (type) {
    case CurrencyType::Back:
      return "Back";
    case CurrencyType::Hint:
      return "Hint";
    case CurrencyType::Shuffle:
      return "Shuffle";
    case CurrencyType::Coin:
      return "Coin";
    case CurrencyType::Wheel:
      return "Wheel";
    case CurrencyType::Loto:
      return "Loto";
    case CurrencyType::Slot:
      return "Slot";
    case CurrencyType::Memo:
      return "Memo";
    case CurrencyType::SlotX2:
      return "SlotX2";
    case CurrencyType::Chest:
      return "Chest";
    case CurrencyType::Card:
      return "Card";
    case CurrencyType::Switch:
      return "Switch";
  }
  return std::to_string(static_cast<int>(type));
}

void ShopContainer::Initialize() {
  AObservable<CurrencyType>::Initialize();
  // Covers a save made before this call, which the subscription below would not hear; without it
  // those balances would wait for the next save.
  if (RemoteConfigManager::SavedDefaultConfig()) OnSaveDefaultConfig();
  // Stays for the life of the wallet: a later save only tells the observers again.
  _saveDefaultConfig = RemoteConfigManager::SaveDefaultConfig.Subscribe([this] { OnSaveDefaultConfig(); });
}

void ShopContainer::OnSaveDefaultConfig() {
  // A balance never written takes the fetched starting value; a stored one is never replaced.
  for (RemoteKey key : kBalanceKeys) RemoteConfigManager::SaveIfNotSaved(key);
  // The loop above bypasses SetPrefs and so sends no notice itself. Every type is announced,
  // whether or not its value was just stored.
  for (CurrencyType type : kAllTypes) UpdateObservers(type);
}

int ShopContainer::GetPrefs(CurrencyType type) const {
  const std::optional<RemoteKey> key = BalanceKey(type);
  if (!key) {
    LogNoBalance(type);
    return 0;
  }
  return RemoteConfigManager::GetLocalInt(*key);
}

void ShopContainer::SetPrefs(CurrencyType type, int value) {
  if (const std::optional<RemoteKey> key = BalanceKey(type)) {
    RemoteConfigManager::SetLocalInt(*key, value);
  } else {
    LogNoBalance(type);
  }
  // Reached for a type without a balance too, so a notice does not prove that something was
  // stored.
  UpdateObservers(type);
}

int ShopContainer::GetCurrencyCount(CurrencyType type) const {
  // Answered before GetPrefs, which would log an error for these two types.
  if (type == CurrencyType::Chest || type == CurrencyType::Card) return 0;
  return GetPrefs(type);
}

bool ShopContainer::CanUseCurrencyCount(CurrencyType type, int count) const {
  if (count < 0) {
    LogNegative("CanUseCurrencyCount", type, count);
    return false;
  }
  // Chest and Card read as 0 here, with an error log, so any count above 0 fails for them.
  return GetPrefs(type) >= count;
}

bool ShopContainer::UseCurrencyCount(CurrencyType type, int count) {
  if (count < 0) {
    LogNegative("UseCurrencyCount", type, count);
    return false;
  }
  const int balance = GetPrefs(type);
  if (balance < count) return false;
  // With a balance of 5, spending 3 stores 2, tells the observers and then raises OnCurrencyUsed
  // with 2; spending 6 has already returned without storing or raising anything.
  SetPrefs(type, balance - count);
  OnCurrencyUsed.Invoke(type, balance - count);
  return true;
}

CurrencyConsumeResult ShopContainer::AddCurrencyCount(CurrencyType type, int count, bool isX2) {
  if (count < 0) {
    LogNegative("AddCurrencyCount", type, count);
    // A refusal names the requested type and keeps the defaults: RealCount 0 and IsConsumed false.
    CurrencyConsumeResult refused;
    refused.CurrencyType = type;
    return refused;
  }
  // Both types must leave before AddBalance, which would find no key to store under yet still
  // report the grant as consumed.
  if (type == CurrencyType::Card) return AddCard(count, isX2);
  if (type == CurrencyType::Chest) return AddChest();
  return AddBalance(type, count, isX2);
}

CurrencyConsumeResult ShopContainer::AddBalance(CurrencyType type, int count, bool isX2) {
  CurrencyConsumeResult result;
  result.CurrencyType = type;
  // Doubling comes before the sum: 5 doubled on a balance of 10 stores 20 and reports RealCount
  // 10. For other types the flag is ignored and IsX2Used stays false.
  if (isX2 && EnumExtensions::IsBoosterOrMoney(type)) {
    count = SaturatingSum(count, count);
    result.IsX2Used = true;
  }
  const int balance = SaturatingSum(GetPrefs(type), count);
  SetPrefs(type, balance);
  OnCurrencyAdded.Invoke(type, balance);
  result.RealCount = count;
  result.IsConsumed = true;
  return result;
}

CurrencyConsumeResult ShopContainer::AddCard(int count, bool isX2) {
  (void)count;  // one card per grant, whatever the count
  // No card available and an empty draw end the same way, in one Hint. isX2 is handed on because
  // the Hint goes through the balance rules, whereas a drawn card is never doubled.
  if (!_collectionManager.HasCard()) return AddBalance(CurrencyType::Hint, 1, isX2);
  std::shared_ptr<Collections::CardInfo> card = _collectionManager.GetRandomCard();
  if (!card) return AddBalance(CurrencyType::Hint, 1, isX2);
  const Collections::CollectionInfo* collection = _collectionManager.GetCollectionWithCard(*card);
  // Taken before AddCard so that the progress does not yet include this card. A card without a
  // collection counts as not new.
  const bool isNewCollection = collection && collection->GetProgress() < 1;
  _collectionManager.AddCard(card);

  CurrencyConsumeResult result;
  result.CurrencyType = CurrencyType::Card;
  result.RealCount = 1;
  result.IsConsumed = true;
  result.GeneratedCard = std::move(card);
  result.IsNewCollection = isNewCollection;
  return result;
}

// RealCount is 1 even when no slot took the chest, so a caller must look at IsConsumed to learn
// whether it was placed. TryAddChest has the final word after HasPlace.
CurrencyConsumeResult ShopContainer::AddChest() {
  CurrencyConsumeResult result;
  result.CurrencyType = CurrencyType::Chest;
  result.RealCount = 1;
  result.GeneratedChest = _chestManager.GenerateChest();
  // A chest that no slot took is handed back to the caller unconsumed.
  if (result.GeneratedChest && _chestManager.HasPlace())
    result.IsConsumed = _chestManager.TryAddChest(result.GeneratedChest);
  return result;
}
