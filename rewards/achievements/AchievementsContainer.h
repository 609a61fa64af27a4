#pragma once
// Every achievement by key, kept in ascending order of its first milestone chapter (equal ones in
// their earlier order): the server database "achievs", cached as "Achievements.dat" with the
// report flags. A newer server copy replaces the records with a greater stamp and adds new keys;
// OnChanged lists them after every merge, also when none changed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/files/Serializer.h"
#include "remote/server/AInfoFromServer.h"
#include "rewards/achievements/AchievementInfo.h"

class AchievementsContainer final : public Server::AInfoFromServer {
 public:
  using Record = std::shared_ptr<AchievementInfo>;
  using List = std::vector<Record>;
  // A document or cache file with more records than this is refused.
  static constexpr size_t MaxAchievements = 1000;

  std::string DbUrl() const override { return "achievs"; }
  void MergeInternal(Server::AInfoFromServer* newData) override;

  // The map from key to record, in order.
  const List& Achieves() const { return _achieves; }
  AchievementInfo* Find(std::string_view key) const;
  void Add(Record record);
  void Sort();

  void ReadJson(const nlohmann::json& doc);
  nlohmann::json ToJson() const;

  template <class A>
  void save(A& ar) const {
    const_cast<AchievementsContainer*>(this)->SerializeBase(ar);
    ar(static_cast<uint32_t>(_achieves.size()));
    for (const auto& achieve : _achieves) ar(*achieve);
  }
  template <class A>
  void load(A& ar) {
    SerializeBase(ar);
    uint32_t count = 0;
    ar(count);
    if (count > MaxAchievements) throw cereal::Exception("too many achievements");
    List achieves;
    std::unordered_set<std::string> seen;
    for (uint32_t i = 0; i < count; ++i) {
      auto achieve = std::make_shared<AchievementInfo>();
      ar(*achieve);
      if (!seen.insert(achieve->Key).second) throw cereal::Exception("achievement stored twice");
      achieves.push_back(std::move(achieve));
    }
    _achieves = std::move(achieves);
    Sort();
  }

  // The records a merge added or replaced (the live ones).
  engine::Event<const std::vector<AchievementInfo*>&> OnChanged;

 private:
  List _achieves;
};

template <>
struct DataFiles::RecordType<AchievementsContainer> {
  static constexpr uint32_t Tag = DataFiles::FourCC("ACHV");
  static constexpr uint16_t Schema = 1;
};
