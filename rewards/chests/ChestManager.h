#pragma once
// The timed-chest service. So far it offers what a Chest grant of the wallet needs: make a chest,
// tell whether a slot is free, take the chest into a slot. Until the chest slots exist there is no
// free slot, so a Chest grant hands its chest back unconsumed.
#include <memory>

#include "rewards/chests/ChestInfo.h"

// What the wallet's Chest grants use of the chest service.
class IChestGrants {
 public:
  virtual ~IChestGrants() = default;
  virtual std::shared_ptr<ChestInfo> GenerateChest() = 0;
  virtual bool HasPlace() const = 0;
  // True when the chest took a slot.
  virtual bool TryAddChest(std::shared_ptr<ChestInfo> chest) = 0;
};

class ChestManager final : public IChestGrants {
 public:
  std::shared_ptr<ChestInfo> GenerateChest() override { return std::make_shared<ChestInfo>(); }
  bool HasPlace() const override { return false; }
  bool TryAddChest(std::shared_ptr<ChestInfo>) override { return false; }
};
