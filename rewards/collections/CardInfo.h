#pragma once
// One collectible card and one card collection. The collections database decides which exist,
// their titles, colours, pictures, order and rewards; the same objects hold what the player owns
// (copies, open gifts and requests, a taken reward), which lives only in the database's cache file.
// A newer server copy is merged in field by field without touching the player's part.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <cereal/cereal.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "foundation/types/CurrencyType.h"

namespace Collections {

class CollectionInfo;

// What the icon loader needs of a card or a collection.
class ICollectionsInfo {
 public:
  virtual ~ICollectionsInfo() = default;
  virtual const std::string& GetKey() const = 0;
  virtual void SetKey(std::string key) = 0;
  // The picture's storage path on the database host; empty when there is none.
  virtual std::string GetImagePath() const = 0;
};

class CardInfo : public ICollectionsInfo {
 public:
  static constexpr const char* DefaultTitle = "title";

  const std::string& GetKey() const override { return Key; }
  void SetKey(std::string key) override { Key = std::move(key); }
  std::string GetImagePath() const override { return "images.images." + Key + ".preview.file"; }

  // The card's own colour when set, else its collection's (white when it does not parse).
  engine::Color32 ColorCardShadow() const;
  engine::Color32 ColorCardBorder() const;
  engine::Color32 ColorCardInside() const;
  std::string GetTitle() const;
  const std::string& LocalizationTitle() const { return _localizationTitle; }

  void IncCount();
  // One copy less for an outgoing gift, at most once per gift id; nothing at count 0.
  void DecCount(const std::string& transactionId);
  // One copy less; false and no change at count 0.
  bool DecCount();
  // Takes the server's newer data (stamp, title, colours); false when the copy is not newer.
  bool Merge(const CardInfo& newInfo);

  bool operator==(const CardInfo& other) const { return Key == other.Key; }
  size_t Hash() const { return Key.empty() ? 0 : std::hash<std::string>{}(Key); }

  // "key", "lastupdate", "localization", "shadow", "border", "inside"; throws on a wrong type.
  void ReadJson(const nlohmann::ordered_json& doc);
  template <class A>
  void serialize(A& ar) {
    int64_t started = StartWaitingAsk.ToBinary();
    ar(Key, LastUpdated, _localizationTitle, _colorCardShadowString, _colorCardBorderString,
       _colorCardInsideString, Count, IsWaitingAsk, started, Transactions);
    if constexpr (A::is_loading::value) {
      auto date = engine::DateTime::FromBinary(started);
      if (!date) throw std::invalid_argument("card ask date outside the calendar");
      StartWaitingAsk = *date;
      if (Count < 0) throw std::invalid_argument("negative card count");
    }
  }

  std::string Key;
  int64_t LastUpdated = -1;
  int32_t Count = 0;  // copies owned; 0: not owned
  bool IsWaitingAsk = false;
  engine::DateTime StartWaitingAsk{};
  std::vector<std::string> Transactions;  // open outgoing gifts, oldest first
  engine::Event<> OnChangedCount;
  CollectionInfo* Collection = nullptr;  // set by CollectionInfo::Init

  std::string _localizationTitle = DefaultTitle;
  std::string _colorCardShadowString;
  std::string _colorCardBorderString;
  std::string _colorCardInsideString;
};

class CollectionInfo : public ICollectionsInfo {
 public:
  struct Reward {
    Reward() = default;
    Reward(CurrencyType type, int32_t count) : _currencyId(static_cast<int32_t>(type)), Count(count) {}
    CurrencyType Type() const { return static_cast<CurrencyType>(_currencyId); }
    int32_t _currencyId = 0;
    int32_t Count = 0;
    template <class A>
    void serialize(A& ar) {
      ar(_currencyId, Count);
    }
    bool operator==(const Reward&) const = default;
  };
  // Slot index to reward, in ascending slot order.
  using RewardMap = std::map<int32_t, Reward>;
  using CardList = std::vector<std::shared_ptr<CardInfo>>;

  const std::string& GetKey() const override { return Key; }
  void SetKey(std::string key) override { Key = std::move(key); }
  std::string GetImagePath() const override { return ImagePath; }

  engine::Color32 ColorCardShadow() const;
  engine::Color32 ColorCardBorder() const;
  engine::Color32 ColorCardInside() const;
  engine::Color32 ColorStatusBarProgress() const;
  engine::Color32 ColorStatusBarBg() const;
  std::string GetTitle() const;

  // Cards owned at least once; virtual so that tests of the wallet can stand in a count.
  virtual int GetProgress() const;
  bool IsFull() const;

  // Links every card to this collection.
  void Init();
  // Takes the server's newer data; the cards whose data changed. New cards of the copy are added
  // at count 0 and listed too.
  std::vector<CardInfo*> Merge(CollectionInfo& newInfo);

  // The card of that key, null when the collection has none.
  CardInfo* FindCard(std::string_view key) const;
  const std::shared_ptr<CardInfo>* FindCardPtr(std::string_view key) const;
  bool HasCardMap() const { return HasCards; }

  bool operator==(const CollectionInfo& other) const { return Key == other.Key; }
  size_t Hash() const { return Key.empty() ? 0 : std::hash<std::string>{}(Key); }

  void ReadJson(const nlohmann::ordered_json& doc);
  template <class A>
  void save(A& ar) const;
  template <class A>
  void load(A& ar);

  std::string Key;
  int64_t LastUpdated = 0;
  int32_t Priority = 0;
  std::string ImagePath;
  bool Rewarded = false;
  bool HasRewards = false;  // "rewards" was given (not null)
  RewardMap Rewards;
  bool HasCards = false;  // "cards" was given (not null)
  CardList Cards;         // in the document's order
  engine::Event<CollectionInfo&> OnPriorityChanged;

  std::string _colorCardBorderString;
  std::string _colorCardInsideString;
  std::string _colorStatusBarProgressString;
  std::string _colorStatusBarBgString;
  std::string _localizationTitle = CardInfo::DefaultTitle;
};

template <class A>
void CollectionInfo::save(A& ar) const {
  ar(Key, LastUpdated, Priority, ImagePath, Rewarded, HasRewards);
  ar(cereal::make_size_tag(static_cast<cereal::size_type>(Rewards.size())));
  for (const auto& [slot, reward] : Rewards) ar(slot, reward);
  ar(_colorCardBorderString, _colorCardInsideString, _colorStatusBarProgressString, _colorStatusBarBgString,
     _localizationTitle, HasCards);
  ar(cereal::make_size_tag(static_cast<cereal::size_type>(Cards.size())));
  for (const auto& card : Cards) ar(*card);
}

template <class A>
void CollectionInfo::load(A& ar) {
  ar(Key, LastUpdated, Priority, ImagePath, Rewarded, HasRewards);
  cereal::size_type count = 0;
  ar(cereal::make_size_tag(count));
  Rewards.clear();
  for (cereal::size_type i = 0; i < count; ++i) {
    int32_t slot = 0;
    Reward reward;
    ar(slot, reward);
    if (!Rewards.emplace(slot, reward).second) throw std::invalid_argument("reward slot stored twice");
  }
  ar(_colorCardBorderString, _colorCardInsideString, _colorStatusBarProgressString, _colorStatusBarBgString,
     _localizationTitle, HasCards);
  ar(cereal::make_size_tag(count));
  Cards.clear();
  std::unordered_set<std::string> seen;
  for (cereal::size_type i = 0; i < count; ++i) {
    auto card = std::make_shared<CardInfo>();
    ar(*card);
    if (!seen.insert(card->Key).second) throw std::invalid_argument("card stored twice");
    Cards.push_back(std::move(card));
  }
  Init();
}

}  // namespace Collections
