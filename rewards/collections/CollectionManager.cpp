/*
 * Holds the player's collections in one container, which the draw, the card lookups and the server
 * merge all work on. Initialize loads it, then hooks up the listeners, registers it for server
 * updates and starts the first gift check; SetFriends has to come before that, since the friend
 * events are subscribed there. A merge comes back through CollectionsContainerOnChanged, while
 * copies change through AddCard and RemoveCard, which save straight away. Without Deps the
 * container stays empty and Save returns false.
 */
#include "rewards/collections/CollectionManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "engine/core/FrameLoop.h"
#include "engine/files/FileIO.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IdChecks.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ServerManager.h"
#include "rewards/collections/CollectionIcons.h"
#include "sdk/social/ShareSheet.h"

namespace Collections {

namespace {

// Seeded once, at the first draw that needs it, and then shared by the managers that were given no
// random function.
std::mt19937& DefaultEngine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

CollectionManager::CollectionManager() = default;

CollectionManager::CollectionManager(Deps deps) : _deps(std::move(deps)) {
  _host = std::make_unique<engine::RoutineHost>(_deps->loop);
}

CollectionManager::~CollectionManager() { Dispose(); }

void CollectionManager::SetIcons(std::unique_ptr<CollectionIcons> icons) { _icons = std::move(icons); }

// Reads the file just to see whether it parses, and discards the result. A missing file, as on a
// first start, is no damage and is not logged.
void CollectionManager::SetAsideDamagedCache(const std::string& path) {
  if (!engine::FileIO::Exists(path)) return;
  if (Server::ReadCache<CollectionsContainer>(path)) return;
  // The built-in copy is saved over an unreadable file at the next change; keep what was there.
  const std::string aside = path + ".damaged";
  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    DDebug::LogError("[Collections] " + path + " does not read; set aside as " + aside);
  } else {
    DDebug::LogError("[Collections] " + path + " does not read and could not be set aside");
  }
}

void CollectionManager::Initialize() {
  if (!_deps || _initialized) return;
  _initialized = true;
  _path = _deps->files.CollectionsDbPath();
  SetAsideDamagedCache(_path);
  // The container has to be replaced before the lines below, because they subscribe to its event
  // and register its address. When nothing loads, the empty container made with the manager stays
  // in use.
  std::unique_ptr<CollectionsContainer> loaded =
      _deps->server.LoadDb<CollectionsContainer>(_path, EmbeddedPath, true);
  if (loaded) _container = std::move(loaded);
  _container->Init();
  _subscriptions.push_back(_container->OnChanged.Subscribe(
      [this](const std::vector<CollectionInfo*>& collections, const std::vector<CardInfo*>& cards) {
        CollectionsContainerOnChanged(collections, cards);
      }));
  _deps->server.SetForUpdate(_container.get(), _path);
  if (_friends.share) {
    _subscriptions.push_back(_friends.share->OnGetCardCallback().Subscribe(
        [this](const std::optional<CardGift>& gift, GetCardResult result) { OnGetCardFromServer(gift, result); }));
  }
  if (_deps->analytics) {
    _subscriptions.push_back(_deps->analytics->OnNewSession().Subscribe([this] { CheckMyTransactions(); }));
  }
  CheckMyTransactions();
  if (_friends.ask) {
    _subscriptions.push_back(_friends.ask->OnCardAsked().Subscribe(
        [this](const std::string& owner, const std::string& card) { OnCardAsked(owner, card); }));
  }
  if (_deps->analytics) {
    _subscriptions.push_back(_deps->analytics->OnNewSession().Subscribe([this] { CheckAskedCards(); }));
  }
  ArmAskedCheck();
}

// The listeners capture this, so they go first, before the routines are stopped. The host is null
// in a manager made without Deps.
void CollectionManager::Dispose() {
  _subscriptions.clear();
  _waitingForWindows.clear();
  _pendingWindowActions.clear();
  if (_host) _host->StopAll();
  _lifetime.End();
}

bool CollectionManager::Save() {
  if (!_deps) return false;
  return _deps->server.SaveDbLocal(_container.get(), _path);
}

// --- drops and copies ---

namespace {

// A collection with 9 cards can give one at progress 8 but not at 9.
bool CanGiveCard(const CollectionInfo& collection) {
  return collection.HasCards && !collection.Cards.empty() &&
         collection.GetProgress() < static_cast<int>(collection.Cards.size());
}

}  // namespace

bool CollectionManager::HasCard() const {
  for (const auto& collection : _container->Collections) {
    if (CanGiveCard(*collection)) return true;
  }
  DDebug::LogWarning("[Collections] All collections are full!");
  return false;
}

// Adds in the same order as WeightedPick, so a draw equal to the total still meets the upper end
// of the last interval.
float CollectionManager::Total(const std::vector<float>& weights) {
  float total = 0;
  for (float w : weights) total += w;
  return total;
}

// Each item owns the interval from the sum before it, excluded, to that sum plus its weight,
// included. With weights 5, 4 and 3, r = 5 gives item 0, r = 5.5 gives item 1 and r = 12 gives
// item 2. r = 0 lies in no interval and falls to item 0, and a weight of 0 is passed over.
size_t CollectionManager::WeightedPick(const std::vector<float>& weights, float r) {
  float lo = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const float hi = lo + weights[i];
    if (lo < r && r <= hi) return i;
    lo = hi;
  }
  return 0;
}

float CollectionManager::Draw(float min, float max) {
  if (_deps && _deps->random) return _deps->random(min, max);
  if (!(max > min)) return min;
  // The distribution excludes its upper bound, so the bound is moved to the next float to make max
  // reachable; std::min then caps the result at max.
  std::uniform_real_distribution<float> range(min, std::nextafter(max, std::numeric_limits<float>::infinity()));
  return std::min(range(DefaultEngine()), max);
}

std::shared_ptr<CardInfo> CollectionManager::GetRandomCard() {
  const int coefX = RemoteConfigManager::GetInt(RemoteKey::collections_coef_x);
  const int coefY = RemoteConfigManager::GetInt(RemoteKey::collections_coef_y);
  std::vector<CollectionInfo*> candidates;
  for (const auto& collection : _container->Collections) {
    if (CanGiveCard(*collection)) candidates.push_back(collection.get());
    if (static_cast<int>(candidates.size()) == USE_COLLECTIONS_COUNT) break;  // later ones weigh nothing
  }
  if (candidates.empty()) return nullptr;
  std::vector<float> collectionWeights;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // The weight falls with the place in priority order: five candidates weigh 5, 4, 3, 2 and 1,
    // so the first is drawn 5 times in 15. Two candidates weigh 5 and 4.
    collectionWeights.push_back(static_cast<float>(USE_COLLECTIONS_COUNT - static_cast<int>(i)));
  }
  CollectionInfo& picked = *candidates[WeightedPick(collectionWeights, Draw(0, Total(collectionWeights)))];

  const int64_t p = picked.GetProgress();
  const int64_t n = static_cast<int64_t>(picked.Cards.size());
  std::vector<float> cardWeights;
  cardWeights.reserve(picked.Cards.size());
  for (const auto& card : picked.Cards) {
    int64_t weight = 1;
    // Below progress 2 all cards weigh 1. From there owned and missing cards weigh differently:
    // with n = 9, p = 4, coefX = 2 and coefY = 1, an owned card weighs 9 - 4 = 5 and a missing one
    // 4 * 2 = 8. The products are taken in 64 bits.
    if (p >= 2) weight = card->Count >= 1 ? int64_t{coefY} * n - p : p * int64_t{coefX};
    cardWeights.push_back(static_cast<float>(weight));
  }
  return picked.Cards[WeightedPick(cardWeights, Draw(0, Total(cardWeights)))];
}

void CollectionManager::AddCard(const std::shared_ptr<CardInfo>& card) {
  if (card) AddCard(*card);
}

// The count rises before the save, the event and the analytics call, so all three see the new
// number.
void CollectionManager::AddCard(CardInfo& card) {
  card.IncCount();
  Save();
  _onCollectionsChanged.Invoke();
  if (_deps && _deps->analytics) {
    _deps->analytics->SendOnGotCard(card.Collection ? card.Collection->Key : std::string(), card.Key, card.Count);
  }
}

void CollectionManager::AddCard(const std::string& cardId) {
  CardInfo* card = GetCard(cardId);
  if (!card) {
    _container->AddErrorFriendCard(cardId);
    return;
  }
  AddCard(*card);
}

// Saves even when the card is unknown, and unlike AddCard raises no change event.
void CollectionManager::RemoveCard(const std::string& cardId, const std::string& transactionId) {
  if (CardInfo* card = GetCard(cardId)) card->DecCount(transactionId);
  Save();
}

void CollectionManager::RemoveCard(const std::string& cardId) {
  if (CardInfo* card = GetCard(cardId)) card->DecCount();
  Save();
}

const CollectionInfo* CollectionManager::GetCollectionWithCard(const CardInfo& card) const {
  if (card.Collection) return card.Collection;
  for (const auto& collection : _container->Collections) {
    if (collection->FindCard(card.Key)) return collection.get();
  }
  return nullptr;
}

// If two collections hold the same card key, the first in the container's order wins.
CollectionInfo* CollectionManager::GetCollectionWithCard(std::string_view cardKey) {
  for (const auto& collection : _container->Collections) {
    if (collection->HasCards && collection->FindCard(cardKey)) return collection.get();
  }
  return nullptr;
}

CardInfo* CollectionManager::GetCard(std::string_view cardKey) {
  CollectionInfo* collection = GetCollectionWithCard(cardKey);
  return collection ? collection->FindCard(cardKey) : nullptr;
}

// Shares ownership, so the caller's card outlives its removal from the collection, unlike the
// plain pointer from GetCard.
std::shared_ptr<CardInfo> CollectionManager::GetCardPtr(std::string_view cardKey) {
  CollectionInfo* collection = GetCollectionWithCard(cardKey);
  if (!collection) return nullptr;
  const std::shared_ptr<CardInfo>* card = collection->FindCardPtr(cardKey);
  return card ? *card : nullptr;
}

bool CollectionManager::HasCard(std::string_view cardKey) {
  const CardInfo* card = GetCard(cardKey);
  return card && card->Count > 0;
}

void CollectionManager::CollectionsContainerOnChanged(const std::vector<CollectionInfo*>& collections,
                                                      const std::vector<CardInfo*>& cards) {
  // The old pictures go before the event, so a listener that asks for one again does not get the
  // outdated file.
  if (_icons) {
    for (CollectionInfo* collection : collections) _icons->RemoveLoadedIconCache(*collection);
    for (CardInfo* card : cards) _icons->RemoveLoadedIconCache(*card);
  }
  _onCollectionsChanged.Invoke();
}

}  // namespace Collections
