/*
 * Connects the platform store with the game: it offers the catalogue, starts purchases and turns
 * completed ones into wallet contents. Initialize reads the remote offers, then gives the store
 * the catalogue and this object as listener. The store answers through the On... callbacks: prices
 * first, then for a purchase the grant and the end of the flow, which releases the interaction
 * lock. The result of OnPurchaseCompleted tells the store whether the purchase is finished or must
 * come back. Remembered transaction ids keep a returning purchase from being granted twice.
 */
#include "shop/store/StoreManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/config/StoreProducts.h"
#include "sdk/store/DesktopStoreService.h"
#include "shop/wallet/ShopContainer.h"

namespace Shop {

using json = nlohmann::json;

const char* ToString(PurchaseType type) {
  switch (type) {
    case PurchaseType::booster_pack: return "booster_pack";
    case PurchaseType::special_offer_pack: return "special_offer_pack";
    case PurchaseType::custom_offer_pack: return "custom_offer_pack";
  }
  return "unknown";
}

namespace {

// Accepts "4" and "4.99"; refuses "", ".99", "4.", "4,99" and anything with a currency sign.
// OnStoreInitialized adds a dollar sign only to texts that pass.
bool IsBareNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != '.') return false;
  const size_t point = ++i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > point && i == text.size();
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Level 0 still counts as offered; only a negative value withholds Switch.
bool SwitchOffered() {
  return RemoteConfigManager::GetInt(RemoteKey::booster_switch_lvl) >= 0;
}

}  // namespace

// The most recently built manager becomes the instance. The premium id and price read here serve
// as fallback while no custom offer provider is set.
StoreManager::StoreManager(Deps deps) : _d(deps) {
  _instance = this;
  const StoreProducts settings = StoreProducts::LoadFromResources();
  _premiumId = settings.customOffer.productId;
  _premiumPrice = settings.customOffer.defaultPrice;
}

StoreManager::~StoreManager() {
  Dispose();
  // A newer manager may have taken over the pointer, so it is cleared only if it still points
  // here.
  if (_instance == this) _instance = nullptr;
}

std::string StoreManager::DollarText(double price) {
  return "$" + sdk::DesktopStoreService::BarePrice(price);
}

void StoreManager::Initialize() {
  if (_initialized) return;
  _initialized = true;
  // Must run before AddCustomProducts, which takes the booster and special ids from the offers
  // read here.
  SaveOffersData();
  _d.store.Initialize(AddCustomProducts(_d.store.BuiltInCatalogue()), this);
}

void StoreManager::Dispose() {
  if (!_initialized) return;
  _initialized = false;
  // The listener is removed first, so no flow end will reach this object any more. The lock of a
  // running purchase must therefore be released here, or interactions would stay disabled.
  _d.store.SetListener(nullptr);
  if (_purchasing) {
    _purchasing = false;
    _d.lock.EnableInteractions();
  }
}

// Rebuilds the list from the current remote values. Pointers obtained from GetOfferProduct do not
// survive this call.
void StoreManager::SaveOffersData() {
  using K = RemoteKey;
  auto get = [](K key) { return RemoteConfigManager::GetInt(key); };
  _offerProducts.clear();
  OfferProduct booster;
  booster.ID = RemoteConfigManager::GetString(K::dificult_lvl_product);
  booster.Switch = get(K::dificult_lvl_switch);
  booster.Undos = get(K::dificult_lvl_undo);
  booster.Hints = get(K::dificult_lvl_hint);
  booster.Shuffles = get(K::dificult_lvl_shuffle);
  booster.Sale = RemoteConfigManager::GetBool(K::dificult_lvl_variant);
  OfferProduct special;
  special.ID = RemoteConfigManager::GetString(K::boosters_session_product);
  special.Switch = get(K::boosters_session_switch);
  special.Undos = get(K::boosters_session_undo);
  special.Hints = get(K::boosters_session_hint);
  special.Shuffles = get(K::boosters_session_shuffle);
  special.Tickets = get(K::boosters_session_tickets);
  // The order is fixed: GetProductId and GetOfferProduct expect the booster at index 0 and the
  // special offer at index 1.
  _offerProducts.push_back(std::move(booster));
  _offerProducts.push_back(std::move(special));
}

sdk::StoreCatalogItem StoreManager::GetCatalogItem(const std::string& id, sdk::StoreProductType type, double cost,
                                                   const std::string& description) {
  sdk::StoreCatalogItem item;
  item.id = id;
  item.type = type;
  item.price = cost;
  item.title = "Zendalo";
  item.description = description;
  return item;
}

// Extends the given catalogue and, as a side effect, replaces _dynamicProducts with the list in
// force.
std::vector<sdk::StoreCatalogItem> StoreManager::AddCustomProducts(std::vector<sdk::StoreCatalogItem> catalogue) {
  // The first entry with an id wins, so a built-in item keeps its price over an offer, and an
  // offer over a catalogue pack with the same id.
  auto add = [&](const std::string& id, double price, const std::string& description) {
    if (id.empty()) return;
    for (const sdk::StoreCatalogItem& item : catalogue)
      if (item.id == id) return;
    catalogue.push_back(GetCatalogItem(id, sdk::StoreProductType::Consumable, price, description));
  };
  const OfferProduct* booster = GetOfferProduct(PurchaseType::booster_pack);
  const OfferProduct* special = GetOfferProduct(PurchaseType::special_offer_pack);
  // The remote id is asked directly when the offers have not been read yet.
  add(booster ? booster->ID : RemoteConfigManager::GetString(RemoteKey::dificult_lvl_product), 0.99,
      "Special booster offer");
  add(special ? special->ID : RemoteConfigManager::GetString(RemoteKey::boosters_session_product), 0.99,
      "Special offer");
  const double premiumPrice =
      _customOffer ? _customOffer->DefaultPrice() : _premiumPrice;
  add(GetProductId(PurchaseType::custom_offer_pack), premiumPrice, "Premium offer");
  _dynamicProducts = DefaultProducts();
  for (const Product& p : _dynamicProducts) {
    if (p.IsRewarded()) continue;  // paid by a video, never by the store
    add(p.productId, p.defaultPrice, "Tickets x " + sdk::DesktopStoreService::BarePrice(p.tickets));
  }
  return catalogue;
}

// Gives an empty id while the offers are unread; callers treat that as nothing to sell. The throw
// is reached only by a value outside the enum.
std::string StoreManager::GetProductId(PurchaseType type) const {
  switch (type) {
    case PurchaseType::booster_pack:
      return _offerProducts.size() > 0 ? _offerProducts[0].ID : std::string();
    case PurchaseType::special_offer_pack:
      return _offerProducts.size() > 1 ? _offerProducts[1].ID : std::string();
    case PurchaseType::custom_offer_pack:
      return _customOffer ? _customOffer->InAppId() : _premiumId;
  }
  throw std::out_of_range("purchaseType");
}

const OfferProduct* StoreManager::GetOfferProduct(PurchaseType type) const {
  // Index 2 stands for a type without an entry in the list: the premium offer ends in the warning
  // and null.
  const size_t index = type == PurchaseType::booster_pack ? 0 : type == PurchaseType::special_offer_pack ? 1 : 2;
  if (index > 1) {
    DDebug::LogWarning(std::string(ToString(type)) + " - not correct offer type");
    return nullptr;
  }
  return index < _offerProducts.size() ? &_offerProducts[index] : nullptr;
}

// Tries the price from this session's store start, then the one saved by an earlier start, then
// the catalogue price in dollars. An unknown product gives an empty text.
std::string StoreManager::GetCost(const std::string& productId) const {
  if (productId.empty()) return {};
  if (const auto it = _costs.find(productId); it != _costs.end()) return it->second;
  const std::string key = LastPricePrefix + productId;
  if (engine::PlayerPrefs::HasKey(key)) return engine::PlayerPrefs::GetString(key);
  if (const auto price = GetConstNum(productId)) return DollarText(*price);
  DDebug::LogWarning("Default catalog: no item for " + productId);
  return {};
}

std::optional<float> StoreManager::GetConstNum(const std::string& productId) const {
  if (productId.empty()) return std::nullopt;
  // The fallback catalogue as the store was started with it.
  auto* self = const_cast<StoreManager*>(this);
  // Matches by ending, so "pack_a" also finds an item called "shop.pack_a"; the first match in
  // catalogue order wins. The call refreshes _dynamicProducts although this method is const, hence
  // the cast above.
  for (const sdk::StoreCatalogItem& item : self->AddCustomProducts(_d.store.BuiltInCatalogue()))
    if (EndsWith(item.id, productId)) return static_cast<float>(item.price);
  return std::nullopt;
}

int StoreManager::PurchasesCount() {
  return engine::PlayerPrefs::GetInt(PurchasedCountKey, 0);
}

void StoreManager::BuyProduct(PurchaseType type, const std::string& placement) {
  const std::string id = GetProductId(type);
  if (!id.empty()) BuyProduct(id, placement);
}

// Nothing is locked until all three checks have passed, so an early return leaves no state to
// undo.
void StoreManager::BuyProduct(const std::string& productId, const std::string& placement) {
  if (!IsConnected()) {
    if (_screens) _screens->ShowNoConnection("no_connection_purchase");
    return;
  }
  if (!_d.store.IsInitialized()) {
    DDebug::LogWarning("BuyProductID FAIL. Not initialized.");
    return;
  }
  if (_purchasing) {
    DDebug::LogWarning("BuyProductID FAIL. A purchase is running.");
    return;
  }
  _placement = placement;
  // The flag and the lock are set before the store is called. If the flow ended inside that call,
  // OnPurchaseFlowEnded would otherwise find no purchase to unlock, and the lock set afterwards
  // would remain.
  _purchasing = true;
  _d.lock.DisableInteractions();
  _d.store.BuyProduct(productId);
}

void StoreManager::OnPurchaseFlowEnded() {
  OnStoreStopPurchase.Invoke();
  // Unlocks only what BuyProduct locked, so a flow end without a purchase started here does not
  // upset the lock. Listeners above still run with interactions disabled.
  if (_purchasing) {
    _purchasing = false;
    _d.lock.EnableInteractions();
  }
  if (!IsConnected() && _screens) _screens->ShowNoConnection("no_connection_purchase");
}

// Only logs; the lock is released by OnPurchaseFlowEnded.
void StoreManager::OnPurchaseFailed(const std::string& productId, sdk::PurchaseFailure failure) {
  DDebug::Log("[Store] purchase of " + productId + " not made: " + sdk::ToString(failure));
}

void StoreManager::OnStoreInitialized(const std::vector<sdk::StoreProductInfo>& products) {
  for (const sdk::StoreProductInfo& p : products) {
    if (p.priceText.empty() || p.id.empty()) continue;
    // "4.99" becomes "$4.99", while a text that already carries a currency stays as the store
    // wrote it.
    const std::string text = IsBareNumber(p.priceText) ? "$" + p.priceText : p.priceText;
    _costs[p.id] = text;
    // Saved so that GetCost can show a real store price at a later start before the store has
    // answered.
    engine::PlayerPrefs::SetString(LastPricePrefix + p.id, text);
  }
  // Set before the event, so listeners already see the store as started.
  _inited = true;
  OnInited.Invoke();
}

void StoreManager::OnStoreInitializeFailed(const std::string& reason) {
  DDebug::LogWarning("[Store] the store did not start: " + reason);
}

bool StoreManager::WasGranted(const std::string& transactionId) const {
  const std::string text = engine::PlayerPrefs::GetString(GrantedTransactionsKey);
  if (text.empty() || text.size() > 64 * 1024) return false;
  // With exceptions turned off, broken text gives a discarded value, which is not an array and so
  // counts as no grants.
  const json list = json::parse(text, nullptr, false);
  if (!list.is_array()) return false;
  for (const json& id : list)
    if (id.is_string() && id.get<std::string>() == transactionId) return true;
  return false;
}

// New ids go to the end and the oldest leave from the front, so only the last
// RememberedTransactions ids are recognised as duplicates. Unreadable text is replaced by a fresh
// list.
void StoreManager::RememberGranted(const std::string& transactionId) {
  json list = json::parse(engine::PlayerPrefs::GetString(GrantedTransactionsKey, "[]"), nullptr, false);
  if (!list.is_array()) list = json::array();
  list.push_back(transactionId);
  while (list.size() > RememberedTransactions) list.erase(list.begin());
  engine::PlayerPrefs::SetString(GrantedTransactionsKey, list.dump());
}

// Counts of 0 or less add nothing. Coins are given only on request: Tickets 3 with a remote factor
// of 100 gives 300.
void StoreManager::GrantOffer(const OfferProduct& offer, bool withCoins) {
  auto grant = [&](CurrencyType type, int count) {
    if (count > 0) _d.wallet.AddCurrencyCount(type, count, false);
  };
  if (SwitchOffered()) grant(CurrencyType::Switch, offer.Switch);
  grant(CurrencyType::Back, offer.Undos);
  grant(CurrencyType::Hint, offer.Hints);
  grant(CurrencyType::Shuffle, offer.Shuffles);
  if (withCoins) grant(CurrencyType::Coin, CoinsOf(offer.Tickets, RemoteConfigManager::GetInt(RemoteKey::reward_delta_other)));
}

// Grants a catalogue pack. False means nothing was added to the wallet, and OnPurchaseCompleted
// then keeps the purchase pending.
bool StoreManager::AddRewardDynamic(const std::string& productId) {
  auto find = [&]() -> const Product* {
    for (const Product& p : _dynamicProducts)
      if (p.productId == productId) return &p;
    return nullptr;
  };
  const Product* found = find();
  if (!found) {
    _dynamicProducts = DefaultProducts();  // the catalogue in force may have it
    found = find();
  }
  if (!found || found->IsRewarded()) {
    DDebug::LogError("Dynamic product with id " + productId + " not found");
    return false;
  }
  // Copied because found points into _dynamicProducts, which a price query through GetConstNum
  // replaces. The copy stays valid whatever the calls below set off.
  const Product product = *found;
  const int coins = product.Coins(RemoteConfigManager::GetInt(RemoteKey::reward_delta_other));
  if (coins > 0) _d.wallet.AddCurrencyCount(CurrencyType::Coin, coins, false);
  const std::vector<ProductReward> rewards = product.RewardsToGrant(SwitchOffered());
  for (const ProductReward& r : rewards) _d.wallet.AddCurrencyCount(r.id, r.count, false);
  // Only packs with a limit are recorded, so the purchase counts of an unlimited pack do not grow
  // here.
  if (product.HasLimit()) PurchaseHistory::Save(product.productId);
  // Holds the id by value because the success screen may call this after the method has returned.
  // Without screens it runs at once.
  auto announce = [this, id = product.productId] { OnPurchaseDynamicProducts.Invoke(id); };
  if (_screens) _screens->ShowPurchaseSuccess(product, coins, rewards, announce);
  else announce();
  return true;
}

sdk::PurchaseProcessing StoreManager::OnPurchaseCompleted(const sdk::StorePurchase& purchase) {
  const std::string& id = purchase.productId;
  if (!_d.store.CheckReceipt(purchase)) {
    DDebug::LogError("[Store] the receipt of " + id + " did not check out: nothing granted");
    return sdk::PurchaseProcessing::Complete;
  }
  // A purchase the store delivers again is answered as complete without a second grant.
  if (WasGranted(purchase.transactionId)) {
    DDebug::LogWarning("[Store] " + purchase.transactionId + " was granted already");
    return sdk::PurchaseProcessing::Complete;
  }
  // Stays empty for catalogue packs, which are announced by OnPurchaseDynamicProducts and not by
  // OnPurchase.
  std::optional<PurchaseType> kind;
  const OfferProduct* booster = GetOfferProduct(PurchaseType::booster_pack);
  const OfferProduct* special = GetOfferProduct(PurchaseType::special_offer_pack);
  // The order decides when products share an id: booster, special, premium, then catalogue. The
  // tests for an empty ID keep an unset offer from matching.
  if (booster && !booster->ID.empty() && id == booster->ID) {
    GrantOffer(*booster, false);
    kind = PurchaseType::booster_pack;
  } else if (special && !special->ID.empty() && id == special->ID) {
    GrantOffer(*special, true);
    kind = PurchaseType::special_offer_pack;
  } else if (_customOffer ? _customOffer->IsCustomOfferProduct(id) : id == GetProductId(PurchaseType::custom_offer_pack)) {
    // Without a provider the premium id is still recognised, but there is nothing to grant from.
    // Pending keeps the paid purchase alive instead of passing it on to the catalogue.
    if (!_customOffer || !_customOffer->GrantPurchase(id)) {
      DDebug::LogWarning("[Store] the premium offer " + id + " cannot be granted now: kept pending");
      return sdk::PurchaseProcessing::Pending;
    }
    kind = PurchaseType::custom_offer_pack;
  } else if (!AddRewardDynamic(id)) {
    return sdk::PurchaseProcessing::Pending;  // the store brings it back at the next start
  }
  // Reached only after a grant. A pending purchase is not remembered, so it can still be granted
  // when it returns.
  RememberGranted(purchase.transactionId);
  // The count stops at 2147483647: taking the minimum before adding 1 keeps the sum from
  // overflowing.
  engine::PlayerPrefs::SetInt(PurchasedCountKey, std::min(PurchasesCount(), 2147483646) + 1);
  if (kind) OnPurchase.Invoke(*kind);
  return sdk::PurchaseProcessing::Complete;
}

}  // namespace Shop
