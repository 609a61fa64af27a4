#include "shell/screen/ScreenWidthControlScale.h"

void ScreenWidthControlScale::Apply() {
  if (!_lookAtTransform) return;
  engine::Node& own = SafeRectTransform();
  const float width = own.RectSize().x;
  if (!(width > 0)) return;  // an empty rectangle would give an endless scale
  const float s = _lookAtTransform->RectSize().x / width;
  own.SetLocalScale({s, s, 1});
}
