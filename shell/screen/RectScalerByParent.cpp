/*
 * Scales the target by the ratio of the two heights: 200 own, 100 target and a factor of 1.5 give
 * 3.
 */
#include "shell/screen/RectScalerByParent.h"

#include <cmath>

void RectScalerByParent::Apply() {
  if (!_rectTransform) return;
  const float height = _rectTransform->RectSize().y;
  if (!(height > 0)) return;
  const float own = GetNode().RectSize().y;
  const float s = own / height * _multiplayer;
  if (!std::isfinite(s)) return;
  _rectTransform->SetLocalScale({s, s, s});
  _appliedHeight = own;
}
