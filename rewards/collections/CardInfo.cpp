/*
 * Keeps the player's copies of each card and merges newer server data into the collections without
 * losing them. A server copy is read from JSON and handed to the collection's merge, which runs
 * the card merge for known keys and takes over the cards it lacks. Stamps decide: an equal or
 * older one changes nothing. Cards point back at their collection for colours they do not set, so
 * after reading JSON, Init must run before those colours are asked for.
 */
#include "rewards/collections/CardInfo.h"

#include <limits>
#include <unordered_set>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "rewards/collections/CollectionsJson.h"

namespace Collections {

namespace {

// The fallback stands in for an empty text only; a text that is set goes to ToColor32 even when it
// does not parse.
engine::Color32 ColorOr(const std::string& text, engine::Color32 fallback) {
  return text.empty() ? fallback : StringExtensions::ToColor32(text);
}

}  // namespace

// --- CardInfo ---

engine::Color32 CardInfo::ColorCardShadow() const {
  // Without a collection the card's own text is parsed even when empty, so the null pointer is not
  // followed.
  if (!_colorCardShadowString.empty() || !Collection) return StringExtensions::ToColor32(_colorCardShadowString);
  return Collection->ColorCardShadow();
}
engine::Color32 CardInfo::ColorCardBorder() const {
  if (!_colorCardBorderString.empty() || !Collection) return StringExtensions::ToColor32(_colorCardBorderString);
  return Collection->ColorCardBorder();
}
engine::Color32 CardInfo::ColorCardInside() const {
  if (!_colorCardInsideString.empty() || !Collection) return StringExtensions::ToColor32(_colorCardInsideString);
  return Collection->ColorCardInside();
}

std::string CardInfo::GetTitle() const { return StringExtensions::Translate(_localizationTitle, false); }

// At 2147483647 the count stays put, since a wrap to a negative number would make the cache refuse
// the card on loading; listeners are told even then.
void CardInfo::IncCount() {
  if (Count < std::numeric_limits<int32_t>::max()) ++Count;
  OnChangedCount.Invoke();
}

// An id already in Transactions marks a gift whose copy has left. With Count 2, two calls for one
// id leave 1, while calls for two ids leave 0. At count 0 the id is not recorded either.
void CardInfo::DecCount(const std::string& transactionId) {
  for (const std::string& id : Transactions) {
    if (id == transactionId) return;
  }
  if (Count <= 0) return;
  --Count;
  OnChangedCount.Invoke();
  Transactions.push_back(transactionId);
}

bool CardInfo::DecCount() {
  if (Count <= 0) return false;
  --Count;
  OnChangedCount.Invoke();
  return true;
}

bool CardInfo::Merge(const CardInfo& newInfo) {
  // Equal stamps count as not newer. A card without a stamp holds -1, so a server stamp of 0
  // already wins.
  if (LastUpdated >= newInfo.LastUpdated) return false;
  LastUpdated = newInfo.LastUpdated;
  _localizationTitle = newInfo._localizationTitle;
  _colorCardShadowString = newInfo._colorCardShadowString;
  _colorCardBorderString = newInfo._colorCardBorderString;
  _colorCardInsideString = newInfo._colorCardInsideString;
  return true;
}

void CardInfo::ReadJson(const nlohmann::ordered_json& doc) {
  using namespace json_read;
  RequireObject(doc, "card");
  ReadText(doc, "key", Key);
  ReadInt(doc, "lastupdate", LastUpdated);
  ReadText(doc, "localization", _localizationTitle);
  ReadText(doc, "shadow", _colorCardShadowString);
  ReadText(doc, "border", _colorCardBorderString);
  ReadText(doc, "inside", _colorCardInsideString);
}

// --- CollectionInfo ---

engine::Color32 CollectionInfo::ColorCardShadow() const {
  // There is no shadow text for a collection; the status bar background serves, with the same
  // fallback colour.
  return ColorOr(_colorStatusBarBgString, engine::Color32(255, 198, 118, 255));
}
engine::Color32 CollectionInfo::ColorCardBorder() const {
  return ColorOr(_colorCardBorderString, engine::Color32(255, 198, 118, 255));
}
engine::Color32 CollectionInfo::ColorCardInside() const {
  return ColorOr(_colorCardInsideString, engine::Color32(255, 231, 146, 255));
}
engine::Color32 CollectionInfo::ColorStatusBarProgress() const {
  return ColorOr(_colorStatusBarProgressString, engine::Color32(255, 156, 82, 255));
}
engine::Color32 CollectionInfo::ColorStatusBarBg() const {
  return ColorOr(_colorStatusBarBgString, engine::Color32(255, 198, 118, 255));
}

std::string CollectionInfo::GetTitle() const { return StringExtensions::Translate(_localizationTitle, false); }

int CollectionInfo::GetProgress() const {
  int owned = 0;
  for (const auto& card : Cards) {
    if (card->Count > 0) ++owned;
  }
  return owned;
}

bool CollectionInfo::IsFull() const {
  // An empty collection would otherwise be full as 0 of 0. Three cards with counts 2, 0 and 1 give
  // progress 2, not full.
  return !Cards.empty() && GetProgress() >= static_cast<int>(Cards.size());
}

// The back pointer does not own: a collection that was copied or moved needs this again, or its
// cards point at the old object.
void CollectionInfo::Init() {
  for (const auto& card : Cards) card->Collection = this;
}

CardInfo* CollectionInfo::FindCard(std::string_view key) const {
  const std::shared_ptr<CardInfo>* card = FindCardPtr(key);
  return card ? card->get() : nullptr;
}

// The result points into Cards, so adding a card there can leave it dangling; copy the shared_ptr
// to keep the card.
const std::shared_ptr<CardInfo>* CollectionInfo::FindCardPtr(std::string_view key) const {
  for (const auto& card : Cards) {
    if (card->Key == key) return &card;
  }
  return nullptr;
}

std::vector<CardInfo*> CollectionInfo::Merge(CollectionInfo& newInfo) {
  std::vector<CardInfo*> changed;
  // The collection's stamp gates its cards too: a newer card inside a copy whose collection stamp
  // is not newer is not looked at.
  if (LastUpdated >= newInfo.LastUpdated) return changed;
  _colorCardBorderString = newInfo._colorCardBorderString;
  _colorCardInsideString = newInfo._colorCardInsideString;
  _colorStatusBarProgressString = newInfo._colorStatusBarProgressString;
  _colorStatusBarBgString = newInfo._colorStatusBarBgString;
  _localizationTitle = newInfo._localizationTitle;
  if (Priority != newInfo.Priority) {
    Priority = newInfo.Priority;
    // Listeners run in the middle of the merge: Priority, colours and title are new, while the
    // picture path, the rewards and the cards are still the old ones.
    OnPriorityChanged.Invoke(*this);
  }
  ImagePath = newInfo.ImagePath;
  Rewards = newInfo.Rewards;
  HasRewards = newInfo.HasRewards;
  LastUpdated = newInfo.LastUpdated;
  for (const auto& card : Cards) {
    if (CardInfo* fresh = newInfo.FindCard(card->Key); fresh && card->Merge(*fresh)) changed.push_back(card.get());
  }
  // Cards the server added to a known collection join at count 0, after the known ones, so that
  // a grown collection can be completed; they count as changed (their pictures are new).
  for (const auto& fresh : newInfo.Cards) {
    if (FindCard(fresh->Key)) continue;
    // The server's copy is thrown away after the merge, so its card record can be taken over.
    fresh->Count = 0;
    fresh->Collection = this;
    Cards.push_back(fresh);
    HasCards = true;
    changed.push_back(fresh.get());
  }
  return changed;
}

void CollectionInfo::ReadJson(const nlohmann::ordered_json& doc) {
  using namespace json_read;
  RequireObject(doc, "collection");
  ReadText(doc, "key", Key);
  ReadInt(doc, "lastupdate", LastUpdated);
  ReadInt(doc, "prior", Priority);
  ReadText(doc, "image", ImagePath);
  ReadBool(doc, "rewarded", Rewarded);
  ReadText(doc, "color_card_border", _colorCardBorderString);
  ReadText(doc, "color_card_inside", _colorCardInsideString);
  ReadText(doc, "color_status_bar_progress", _colorStatusBarProgressString);
  ReadText(doc, "color_status_bar_bg", _colorStatusBarBgString);
  ReadText(doc, "localization", _localizationTitle);

  Rewards.clear();
  HasRewards = false;
  // A missing or null entry leaves HasRewards false, while an empty object sets it with no reward
  // in the map.
  if (auto it = doc.find("rewards"); it != doc.end() && !it->is_null()) {
    RequireObject(*it, "\"rewards\"");
    HasRewards = true;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
      const std::optional<int32_t> slot = ParseSlot(entry.key());
      if (!slot) {
        DDebug::LogWarning("[Collections] reward slot \"" + entry.key() + "\" of " + Key + " is no number, skipped");
        continue;
      }
      RequireObject(entry.value(), "reward");
      Reward reward;
      ReadInt(entry.value(), "id", reward._currencyId);
      ReadInt(entry.value(), "count", reward.Count);
      Rewards[*slot] = reward;
    }
  }

  Cards.clear();
  HasCards = false;
  if (auto it = doc.find("cards"); it != doc.end() && !it->is_null()) {
    RequireObject(*it, "\"cards\"");
    HasCards = true;
    if (it->size() > MaxCards) throw std::invalid_argument("collection " + Key + " holds too many cards");
    std::unordered_set<std::string> seen;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
      auto card = std::make_shared<CardInfo>();
      card->ReadJson(entry.value());
      // Cards are looked up by their key in the map, which therefore names the card.
      card->Key = entry.key();
      if (!seen.insert(card->Key).second) continue;
      Cards.push_back(std::move(card));
    }
  }
}

}  // namespace Collections
