#pragma once
// What one grant of the wallet produced; the reward popup shows it through ToRewardInfo.
#include <memory>

#include "foundation/types/CurrencyType.h"
#include "rewards/chests/ChestInfo.h"
#include "rewards/collections/CardInfo.h"
#include "rewards/popup/RewardWindow.h"

struct CurrencyConsumeResult {
  // The type actually granted (Hint when a Card grant fell back).
  ::CurrencyType CurrencyType = ::CurrencyType::Back;
  // The amount actually granted, after doubling; 1 for Chest and Card grants.
  int RealCount = 0;
  // The grant took effect (for a chest: a slot took it).
  bool IsConsumed = false;
  std::shared_ptr<ChestInfo> GeneratedChest;
  std::shared_ptr<Collections::CardInfo> GeneratedCard;
  // The drawn card is the first owned card of its collection.
  bool IsNewCollection = false;
  bool IsX2Used = false;

  RewardWindow::RewardInfo ToRewardInfo() const;
};
