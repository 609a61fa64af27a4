#pragma once
// What a lesson asks of the booster bar: a highlighted button and a help bubble over it.
#include <string>

#include "foundation/types/CurrencyType.h"

class ITutorialBoosters {
 public:
  virtual ~ITutorialBoosters() = default;
  virtual void Select(CurrencyType type, bool active) = 0;
  virtual void OpenPopup(CurrencyType type, const std::string& descriptionKey, bool isFast) = 0;
  virtual void ClosePopup(bool isFast) = 0;
};
