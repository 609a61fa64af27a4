#pragma once
// The custom premium offer's window. Its design arrives with the offer itself; so far other
// screens only ask whether it is open (a hard-level offer never shows over it).
#include "shell/windows/AnimatedWindows.h"

namespace Windows::Custom {

class CustomOfferWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "CustomOfferWindow";
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
};

}  // namespace Windows::Custom
