#pragma once
// The level catalogue: every level id whose layout file the game has, with the time of the
// layout's last change. It is a server database ("levels"); a newer server copy is not taken
// over wholesale: the merge only reports which entries are new or newer, and an entry joins the
// catalogue once its layout has been downloaded (LevelsManager).
//
// The map is written by the download's worker group and read on the main thread (queries, the
// cache file), so every access takes the container's lock.
#include <cstdint>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>

#include <cereal/types/map.hpp>

#include "engine/core/Event.h"
#include "foundation/data/files/Serializer.h"
#include "remote/server/AInfoFromServer.h"

namespace Levels {

// One catalogue entry: the level id (it names the layout file "{id}.fm") and its change time.
struct LevelInfo {
  int32_t Key = 0;          // JSON "key"
  int64_t LastUpdated = 0;  // JSON "lastupdate"

  bool operator==(const LevelInfo& other) const { return Key == other.Key && LastUpdated == other.LastUpdated; }
  size_t Hash() const {
    return std::hash<int64_t>{}(LastUpdated) ^ static_cast<size_t>(static_cast<int64_t>(Key) * 397);
  }
  template <class A>
  void serialize(A& ar) {
    ar(Key, LastUpdated);
  }
  // Throws on anything but an object with whole numbers in range.
  void ReadJson(const nlohmann::json& doc);
};

struct LevelInfoHash {
  size_t operator()(const LevelInfo& info) const { return info.Hash(); }
};

}  // namespace Levels

class LevelsContainer final : public Server::AInfoFromServer {
 public:
  using Map = std::map<int32_t, Levels::LevelInfo>;

  LevelsContainer() = default;

  std::string DbUrl() const override { return "levels"; }
  // Reports the entries of a newer catalogue that are new or newer than ours (an empty report
  // too); ours stay as they are.
  void MergeInternal(Server::AInfoFromServer* newData) override;
  // The catalogue raises no update of its own: its downloads say when it has changed.
  void InvokeOnUpdated() override {}

  // Files the entry under its Key, unless an entry as new or newer is there.
  void MergeLevelInfo(const Levels::LevelInfo& levelInfo);
  bool Contains(int32_t key) const;
  Map LevelInfos() const;
  size_t Count() const;

  // "meta" and "levels" (an object whose member names are the decimal ids). A member name that is
  // no decimal number, or an entry that does not read, refuses the whole document.
  void ReadJson(const nlohmann::json& doc);

  template <class A>
  void serialize(A& ar) {
    SerializeBase(ar);
    std::lock_guard lock(_mutex);
    ar(_levelInfos);
  }

  // The entries the last server merge found new or newer; main thread.
  engine::Event<const Map&> OnLevelUpdated;

 private:
  mutable std::mutex _mutex;
  Map _levelInfos;
};

template <>
struct DataFiles::RecordType<LevelsContainer> {
  static constexpr uint32_t Tag = DataFiles::FourCC("LVLS");
  static constexpr uint16_t Schema = 1;
};
