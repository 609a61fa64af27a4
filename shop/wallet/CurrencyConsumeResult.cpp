/*
 * Turns the outcome of a wallet grant into the reward popup's record, passing IsConsumed on as
 * IsChestTaken.
 */
#include "shop/wallet/CurrencyConsumeResult.h"

RewardWindow::RewardInfo CurrencyConsumeResult::ToRewardInfo() const {
  RewardWindow::RewardInfo info(CurrencyType, RealCount);
  info.CardInfo = GeneratedCard;
  info.ChestInfo = GeneratedChest;
  info.IsChestTaken = IsConsumed;
  info.IsNewCollection = IsNewCollection;
  info.IsX2Used = IsX2Used;
  return info;
}
