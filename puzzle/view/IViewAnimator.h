#pragma once
// A screen part that can be shown and hidden, animated (the tween is returned for the caller to
// play, append or join) or at once.
#include "engine/tween/Tween.h"

class IViewAnimator {
 public:
  virtual ~IViewAnimator() = default;
  virtual void HideFast() = 0;
  virtual void ShowFast() = 0;
  virtual engine::Tween Hide() = 0;
  virtual engine::Tween Show() = 0;
};
