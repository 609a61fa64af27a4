#pragma once
// What the wallet's Chest grants use of the timed-chest service: make a chest, tell whether a
// slot is free, take the chest into a slot.
#include <memory>

#include "rewards/chests/ChestInfo.h"

class IChestGrants {
 public:
  virtual ~IChestGrants() = default;
  virtual std::shared_ptr<ChestInfo> GenerateChest() = 0;
  virtual bool HasPlace() const = 0;
  // True when the chest took a slot.
  virtual bool TryAddChest(std::shared_ptr<ChestInfo> chest) = 0;
};
