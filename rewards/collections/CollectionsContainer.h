#pragma once
// Every collection, in the order the page and the drops use (ascending priority, ties in their
// earlier order: on the first load the document's). It is the server database "collections" and,
// with the player's state, the content of its cache file "Collections.dat".
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <cereal/cereal.hpp>

#include "foundation/data/files/Serializer.h"
#include "remote/server/AInfoFromServer.h"
#include "rewards/collections/CardInfo.h"

namespace Collections {

class CollectionsContainer final : public Server::AInfoFromServer {
 public:
  using CollectionList = std::vector<std::shared_ptr<CollectionInfo>>;

  std::string DbUrl() const override { return "collections"; }
  void MergeInternal(Server::AInfoFromServer* newData) override;

  // Links the cards and sorts.
  void Init();
  void Sort();
  void AddErrorFriendCard(const std::string& cardId) { _savedErrorFriendsCards.push_back(cardId); }
  const std::vector<std::string>& SavedErrorFriendsCards() const { return _savedErrorFriendsCards; }

  CollectionInfo* Find(std::string_view key) const;

  // The server layer hands a key-sorted document; the order of "collections" and "cards" is the
  // order of the game, so the parser gives this record the document as written.
  void ReadOrderedJson(const nlohmann::ordered_json& doc);

  template <class A>
  void save(A& ar) const {
    const_cast<CollectionsContainer*>(this)->SerializeBase(ar);
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(Collections.size())));
    for (const auto& collection : Collections) ar(*collection);
    ar(_savedErrorFriendsCards);
  }
  template <class A>
  void load(A& ar);

  CollectionList Collections;
  // (changed collections, changed cards), raised at the end of every merge.
  engine::Event<const std::vector<CollectionInfo*>&, const std::vector<CardInfo*>&> OnChanged;

 private:
  std::vector<std::string> _savedErrorFriendsCards;
};

template <class A>
void CollectionsContainer::load(A& ar) {
  SerializeBase(ar);
  cereal::size_type count = 0;
  ar(cereal::make_size_tag(count));
  Collections.clear();
  std::unordered_set<std::string> seen;
  for (cereal::size_type i = 0; i < count; ++i) {
    auto collection = std::make_shared<CollectionInfo>();
    ar(*collection);
    if (!seen.insert(collection->Key).second) throw std::invalid_argument("collection stored twice");
    Collections.push_back(std::move(collection));
  }
  ar(_savedErrorFriendsCards);
}

}  // namespace Collections

template <>
struct DataFiles::RecordType<Collections::CollectionsContainer> {
  static constexpr uint32_t Tag = DataFiles::FourCC("CLCT");
  static constexpr uint16_t Schema = 1;
};
