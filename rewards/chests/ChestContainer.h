#pragma once
// Every chest the player holds, the whole of the chests file "chests.info": the slots in order
// (list position = slot) and one chest kept outside them. Written whole by the chest service after
// every change; read once at start.
#include <cereal/cereal.hpp>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/data/files/Serializer.h"
#include "rewards/chests/ChestInfo.h"

class ChestContainer {
 public:
  static constexpr int MAX_COUNT = 6;

  std::vector<std::shared_ptr<ChestInfo>> Chests;
  std::shared_ptr<ChestInfo> AdditionalChest;

  template <class Archive>
  void save(Archive& ar) const {
    // The slots never hold an empty entry (the chest service refuses one).
    uint64_t count = 0;
    for (const auto& chest : Chests) count += chest ? 1 : 0;
    ar(cereal::make_size_tag(count));
    for (const auto& chest : Chests) {
      if (chest) ar(*chest);
    }
    ar(static_cast<uint8_t>(AdditionalChest ? 1 : 0));
    if (AdditionalChest) ar(*AdditionalChest);
  }
  template <class Archive>
  void load(Archive& ar) {
    uint64_t count = 0;
    ar(cereal::make_size_tag(count));
    // We never write more than the slots; a longer list is not one of our files.
    if (count > static_cast<uint64_t>(MAX_COUNT)) throw cereal::Exception("more chests than slots");
    Chests.clear();
    for (uint64_t i = 0; i < count; ++i) {
      auto chest = std::make_shared<ChestInfo>();
      ar(*chest);
      Chests.push_back(std::move(chest));
    }
    uint8_t hasAdditional = 0;
    ar(hasAdditional);
    if (hasAdditional > 1) throw cereal::Exception("bad additional-chest flag");
    AdditionalChest.reset();
    if (hasAdditional) {
      AdditionalChest = std::make_shared<ChestInfo>();
      ar(*AdditionalChest);
    }
  }
};

template <>
struct DataFiles::RecordType<ChestContainer> {
  static constexpr uint32_t Tag = DataFiles::FourCC("TCHS");
  static constexpr uint16_t Schema = 1;
};
