#include "shell/layout/BannerArea.h"

void BannerAreaHeight::ApplyBannerArea(float bottom) {
  engine::Node& rect = GetNode();
  // Added to the designed height, not to the last result: a second size change must not grow it.
  if (!_baseHeight) _baseHeight = rect.SizeDelta().y;
  rect.SetSizeDelta({rect.SizeDelta().x, *_baseHeight + bottom});
}

void BannerAreaOffset::ApplyBannerArea(float bottom) {
  engine::Node& rect = GetNode();
  if (!_baseY) _baseY = rect.AnchoredPosition().y;
  rect.SetAnchoredPosition({rect.AnchoredPosition().x, *_baseY + bottom});
}

void BannerAreaResizer::ApplyBannerArea(float bottom) {
  GetNode().SetOffsetMin({0, bottom});
}
