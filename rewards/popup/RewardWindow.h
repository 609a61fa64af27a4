#pragma once
// The one reward popup of every grant. So far its reward line: what one grant gave, as the popup
// shows it (the wallet's grant results turn into these).
#include <memory>

#include "foundation/types/CurrencyType.h"
#include "rewards/chests/ChestInfo.h"
#include "rewards/collections/CardInfo.h"

class RewardWindow {
 public:
  struct RewardInfo {
    RewardInfo(::CurrencyType type, int count) : CurrencyType(type), Count(count) {}

    ::CurrencyType CurrencyType;
    int Count;
    std::shared_ptr<Collections::CardInfo> CardInfo;
    bool IsNewCollection = false;
    std::shared_ptr<::ChestInfo> ChestInfo;
    bool IsChestTaken = false;
    bool IsX2Used = false;
  };
};
