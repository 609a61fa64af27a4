#pragma once
// The places a bottom banner would take on a screen: each area moves, grows or insets its
// rectangle by the banner's height in canvas units, one frame after it starts and again at the
// canvas's next size change. No banner is ever shown, so that height is 0: the heights and
// positions stay as the template made them and the resizer pins its lower-left offset to (0, 0).
#include <optional>

#include "shell/layout/SafeArea.h"

// Grows the height of its size delta by the banner's height; the height it had at the first
// application is the base however often it is applied again.
class BannerAreaHeight : public ABannerArea {
 public:
  void ApplyBannerArea(float bottom) override;

 private:
  std::optional<float> _baseHeight;
};

// Raises its anchored position by the banner's height, from the position it had at the first
// application.
class BannerAreaOffset : public ABannerArea {
 public:
  void ApplyBannerArea(float bottom) override;

 private:
  std::optional<float> _baseY;
};

// Sets its lower-left offset to (0, banner height).
class BannerAreaResizer : public ABannerArea {
 public:
  void ApplyBannerArea(float bottom) override;
};
